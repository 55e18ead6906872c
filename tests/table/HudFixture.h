#pragma once
// The table's HUD from its template over a table: the seats manager with its four seats, the
// pot and the user's panel, with a table context that answers the seat questions from the real
// seats manager and panel, and a game connection to a scripted server on demand.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/Resources.h"
#include "engine/timer/ManualTimers.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/BankController.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/SlotsManager.h"
#include "table/UIController.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/table/LinkFixture.h"

namespace tabletest {

class HudContext : public FakeTableContext {
public:
    int UserSlot() const override {
        auto* s = slots.Get();
        return s ? s->UserSlot() : -1;
    }
    int GetSlotPosition(int slot) const override {
        auto* s = slots.Get();
        return s ? s->GetSlotPosition(slot) : slot;
    }
    bool PanelStatus() const override {
        auto* p = panel.Get();
        return p && p->Status();
    }
    engine::Weak<SlotsManager> slots;
    engine::Weak<PanelController> panel;
};

inline Json SeatData(std::int64_t id, int mode = 0, int score = 0, int tiles = 0) {
    Json data = Json::Object();
    data.Set("id", id).Set("s", score).Set("o", true).Set("m", mode);
    if (tiles > 0)
        data.Set("h", tiles);
    return data;
}

inline Json UserData(int mode = 0, int score = 0) {
    Json data = Json::Object();
    data.Set("m", mode).Set("s", score).Set("h", Json::Array());
    return data;
}

class HudTest : public LinkedTableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        auto made = std::make_shared<HudContext>();
        hudContext = made.get();
        context = made;
        RegisterLoaderTemplate(ui.Engine().resources());
        RegisterPopupTemplate(ui.Engine().resources());
        table = MakeTable(1400, 700);
        engine::GameObject* object = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(UIController::TEMPLATE), canvas);
        hud = object->GetComponent<UIController>();
        hud->Deck = engine::Weak<DeckController>(table->GetDeckController());
        hud->SetContext(context);
        hud->SetTable(engine::Weak<TableController>(table));
        slots = hud->GetSlotsManager();
        panel = hud->Panel();
        slots->SetRandomSeed(3);
        hudContext->slots = engine::Weak<SlotsManager>(slots);
        hudContext->panel = engine::Weak<PanelController>(panel);
        context->bank = engine::Weak<BankController>(hud->Bank());
        context->table = engine::Weak<TableController>(table);
        context->state.GameScore = 365;
    }

    // The table's "GI": seats built and placed for that many players.
    void StartTable(int players, GameState state = GameState::STATE_OPEN) {
        slots->Clear();
        context->state.PlayersCount = players;
        context->state.SetState(state);
        slots->Init();
        panel->Init();
        slots->SetPlayersSlots();
        context->userHand = engine::Weak<UserHandController>(panel->Hand());
    }

    // A table with the user at userSlot and other players on the other seats (ids 100 + seat).
    void SeatEveryone(int players, int userSlot, GameState state = GameState::STATE_OPEN) {
        recorder->finished.clear();
        StartTable(players, state);
        for (int i = 0; i < players; ++i)
            if (i != userSlot)
                slots->AddPlayer(i, SeatData(100 + i));
        if (userSlot >= 0) {
            slots->AddUser(userSlot, UserData());
            // At a running table the seat is released a moment later.
            ReleaseTime("PS");
        }
        recorder->finished.clear();
    }

    bool Finished(const std::string& name) const {
        return std::count(recorder->finished.begin(), recorder->finished.end(), name) > 0;
    }

    // Seconds until the command is released, stepping frames; -1 when not within limit.
    float ReleaseTime(const std::string& name, float limit = 4) {
        float t = 0;
        while (!Finished(name)) {
            if (t > limit)
                return -1;
            ui.Step();
            t += uitest::UiHarness::FRAME;
        }
        return t;
    }

    std::string Text(DataBindContext* bind, const std::string& key) const {
        return bind && bind->ContainsKey(key) ? bind->Get(key).ToText() : "<none>";
    }

    HudContext* hudContext = nullptr;
    TableController* table = nullptr;
    UIController* hud = nullptr;
    SlotsManager* slots = nullptr;
    PanelController* panel = nullptr;
};

}  // namespace tabletest
