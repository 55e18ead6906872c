/*
 * Gives table tests a scene they can drive without the real table manager. SetUp registers the
 * templates, creates the canvas and subscribes the recorder; MakeTable then builds a table that
 * uses FakeTableContext as its context. The fake keeps its state in public fields that tests set
 * and read, and it forwards hand and tile operations to real controllers once a test has assigned
 * them. One context serves all tables made by MakeTable in a test, so state set for one is seen by
 * the others.
 */
#pragma once
// A table on a 1920x1080 canvas with the tile template, a faked table context and a record of
// the commands the table finished on the signal bus.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Weak.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "table/BankController.h"
#include "table/DeckController.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TilePlayer.h"
#include "table/TileUtils.h"
#include "table/UserHandController.h"
#include "tests/support/UiHarness.h"
#include "ui/DataBindContext.h"

namespace tabletest {

// The manager's side of the seam. The panel's hand operations go to a real UserHandController
// when the test gives one; the selected tile's throw and release run its TilePlayer, as the
// panel does.
class FakeTableContext : public ITableContext {
public:
    TableState& State() override { return state; }
    bool IsTablet() const override { return tablet; }
    void Restore() override { ++restores; }
    void Exit() override { ++exits; }
    int UserSlot() const override { return userSlot; }
    int GetSlotPosition(int slot) const override {
        auto found = placeholders.find(slot);
        return found == placeholders.end() ? slot : found->second;
    }
    int GetMaxLevelTable() const override { return maxTable; }
    int GetMaxLevelBone() const override { return maxBone; }
    // With a userHand the values are read from its tiles and empty places are left out. Without
    // one the plain hand list is returned as it is, -1 entries included.
    std::vector<int> UserHandValues() const override {
        auto* h = userHand.Get();
        if (!h)
            return hand;
        std::vector<int> values;
        for (auto* tile : h->Controllers())
            if (tile)
                values.push_back(tile->Value());
        return values;
    }
    void ShowRows(int rows) override { shownRows.push_back(rows); }
    // The end is recorded even when no tile is selected. The drop zone is set before ThrowTile,
    // because that call takes no end of its own. Without a selected player the result is the
    // selected flag, so a test can choose either answer.
    bool ThrowSelectedTile(int end) override {
        thrown.push_back(end);
        if (auto* player = SelectedPlayer()) {
            player->SetDropZone(end);
            player->ThrowTile();
            return true;
        }
        return selected;
    }
    void ReleaseSelectedTile(int value) override {
        released.push_back(value);
        auto* tile = selectedTile.Get();
        // The tile may have been turned to fit the chain, so 6:2 also answers to 2:6. A value of
        // some other tile leaves the selection alone.
        if (tile && (tile->Value() == value || tile->Value() == TileUtils::Reverse(value)))
            if (auto* player = SelectedPlayer())
                player->ReleaseSelected();
    }
    TileController* SelectedTile() const override { return selectedTile.Get(); }
    void SetSelectedTile(TileController* tile) override {
        selectedTile = engine::Weak<TileController>(tile);
    }
    engine::Vector3 PreviousSelectedPosition() const override { return previousPosition; }
    void SetPreviousSelectedPosition(engine::Vector3 position) override {
        previousPosition = position;
    }
    float PanelTop() const override { return panelTop; }
    bool PanelStatus() const override { return panelUp; }
    float GetTimerPercent() const override { return timerPercent; }
    engine::Vector3 GetHandPosition() const override {
        auto* h = userHand.Get();
        return h ? h->Position() : engine::Vector3{};
    }
    void RefreshHand() override {
        ++handRefreshes;
        if (auto* h = userHand.Get())
            h->Refresh();
    }
    void ReverseTile(int value, bool isReverseBack) override {
        if (auto* h = userHand.Get())
            isReverseBack ? h->ReverseBack(value) : h->Reverse(value);
    }
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value) override {
        auto* h = userHand.Get();
        return h ? h->Play(position, rotation, value) : nullptr;
    }
    // A null tile asks for one from the pool of the assigned table; with no table either, nothing
    // is added. A test that deals this way must therefore set both userHand and table first.
    void AddToHand(int value, TileController* tile) override {
        auto* h = userHand.Get();
        if (!h)
            return;
        if (!tile)
            if (auto* t = table.Get())
                tile = t->GetTile();
        if (tile)
            h->Add(*tile->gameObject(), value);
    }
    void SwitchRefreshWaiter(bool value) override {
        if (auto* h = userHand.Get())
            h->SwitchRefreshWaiter(value);
    }
    void ApplyTable(std::shared_ptr<engine::Sprite>, std::shared_ptr<engine::Sprite>,
                    bool animated) override {
        appliedTables.push_back(animated);
    }
    BankController* Bank() override { return bank.Get(); }

    // Null when nothing is selected or the tile carries no TilePlayer, so callers cover both cases
    // with one check.
    TilePlayer* SelectedPlayer() const {
        auto* tile = selectedTile.Get();
        return tile ? tile->GetComponent<TilePlayer>() : nullptr;
    }

    TableState state;
    bool tablet = false;
    int userSlot = 0;
    std::map<int, int> placeholders;  // seat -> placeholder; a seat stands at its own number
    int maxTable = 1;
    int maxBone = 1;
    bool selected = true;
    std::vector<int> hand;  // the hand's values while no userHand is given
    std::vector<int> shownRows;
    std::vector<int> thrown;
    std::vector<int> released;
    std::vector<bool> appliedTables;
    int restores = 0;
    int exits = 0;
    int handRefreshes = 0;
    float panelTop = 0;
    bool panelUp = false;
    float timerPercent = 0;
    engine::Vector3 previousPosition;
    // These stay unset until a test assigns them, so the methods above read them with Get and
    // allow for null.
    engine::Weak<TileController> selectedTile;
    engine::Weak<UserHandController> userHand;
    engine::Weak<TableController> table;
    engine::Weak<BankController> bank;
};

// Records the queue's finished commands and the local entries put into it.
class FinishRecorder : public engine::Component, public IQueueAction {
public:
    void Finish(const std::string& name) override { finished.push_back(name); }
    void Add(const std::string& name, Json) override { added.push_back(name); }
    // In order of arrival with repeats kept: tests compare the whole list or count one name in it.
    std::vector<std::string> finished;
    std::vector<std::string> added;
};

class TableTest : public ::testing::Test {
protected:
    // The templates are registered first, as MakeTable loads the boneyard's from the resources.
    // The recorder is subscribed before a table exists, so it misses no command that a table
    // finishes.
    void SetUp() override {
        RegisterTableTemplates(ui.Engine().resources());
        canvas = engine::CreateCanvas("Canvas");
        recorder = canvas->AddComponent<FinishRecorder>();
        Signals::Subscribe(recorder);
    }

    // A table of that size at the canvas's centre, with its boneyard to the right.
    TableController* MakeTable(float width, float height, const std::string& name = "Table") {
        engine::GameObject* object = engine::CreateUIObject(name, canvas);
        auto& rect = *object->TransformAs<engine::RectTransform>();
        rect.SetSizeDelta({width, height});
        engine::GameObject* deck = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(DeckController::TEMPLATE), object);
        deck->SetName(name + "Deck");
        // StartTable goes last, when view, deck, tile template, context and seed are in place. The
        // fixed seed keeps the random choices the same from run to run.
        auto* table = object->AddComponent<TableController>();
        table->TableView = engine::Weak<engine::GameObject>(object);
        table->Deck = engine::Weak<engine::GameObject>(deck);
        table->Tile = TileController::TEMPLATE;
        table->SetContext(context);
        table->SetRandomSeed(7);
        table->StartTable();
        return table;
    }

    // What the boneyard's counter shows: -1 while hidden.
    int DeckCount(TableController& table) const {
        auto* bind = table.GetDeckController()->GetComponent<DataBindContext>();
        // A missing key and a cleared flag both count as hidden; the number is read only after
        // that check.
        if (!bind->ContainsKey("counter") || !bind->Get("counter").AsFlag())
            return -1;
        return std::stoi(bind->Get("count").AsText());
    }

    // From head to tail, each value as the tile lies, so a 5:3 that was turned shows up as 3:5.
    std::vector<int> ChainValues(const TableController& table) const {
        std::vector<int> values;
        for (auto* tile : table.TilesOnTable())
            values.push_back(tile->Value());
        return values;
    }

    // Declared first, so the harness is built before the other members of this fixture and
    // destroyed after them. canvas and recorder are plain pointers into its scene and are not
    // deleted here.
    uitest::UiHarness ui;
    std::shared_ptr<FakeTableContext> context = std::make_shared<FakeTableContext>();
    engine::GameObject* canvas = nullptr;
    FinishRecorder* recorder = nullptr;
};

}  // namespace tabletest
