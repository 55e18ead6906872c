#pragma once
// The whole client under injected faults: every connection runs on a manual clock, so a stall
// or a late answer is passed by moving that clock (a second a frame) instead of waiting; socket
// answers are waited for only by stepping frames within the shared margin. At a table the
// user's turns are played whenever the client offers them, as often as the server asks (a
// refused or lost request is played again).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Storage.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Settings.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "tests/e2e/GameFixture.h"

namespace e2e {

// One fault at one step of a script.
struct FaultCase {
    LineServer::Fault fault;
    std::size_t step;
    std::string Name() const {
        return std::string(LineServer::FaultName(fault)) + " at step " + std::to_string(step);
    }
};

// Every fault at every step where it means something: at a push the link may drop, the server
// stall or send replies nobody asked for; at an awaited request every fault applies.
inline std::vector<FaultCase> FaultsOver(const testsupport::TableScript& script) {
    using F = LineServer::Fault;
    std::vector<FaultCase> cases;
    for (std::size_t i = 0; i < script.Steps.size(); ++i) {
        const auto kind = script.Steps[i].What;
        if (kind == testsupport::TableStep::Kind::Await) {
            for (F f : {F::Drop, F::Stall, F::Error, F::Twice, F::Late, F::Stray})
                cases.push_back({f, i});
        } else if (kind == testsupport::TableStep::Kind::Push) {
            for (F f : {F::Drop, F::Stall, F::Stray})
                cases.push_back({f, i});
        }
    }
    return cases;
}

class FaultFixture : public GameFixture {
protected:
    static constexpr int RPC_TIMEOUT_MS = 30000;  // the loopback config's

    // Preferences of each kind, stored before the faults: none may be lost.
    void StoreProbes() {
        Settings::Save("fault.probe.text", std::string("kept"));
        Settings::Save("fault.probe.int", 4711);
        Settings::Save("fault.probe.float", 2.5f);
        StepSeconds(0.1f);
    }
    void ExpectProbesKept() {
        StepSeconds(0.1f);
        // Read from the file, as the next start would.
        engine::Preferences stored(app->Engine().preferences().file());
        EXPECT_EQ(stored.GetString("fault.probe.text"), "kept");
        EXPECT_EQ(stored.GetInt("fault.probe.int"), 4711);
        EXPECT_EQ(stored.GetFloat("fault.probe.float"), 2.5f);
    }

    // Every connection runs on the manual clock (call before LaunchToMenu). The clock moves
    // with the frames, and a second a frame while a server stalls or holds a late answer; a
    // held answer goes out once the client's time-out is behind it.
    void UseManualClock() {
        beforeStart = [this] { engine::Services::Get<Connector>()->SetTimers(clock); };
        beforeStep = [this] {
            bool hurry = false;
            for (LineServer* line : {&lobby, tables ? &tables->Line() : nullptr}) {
                if (!line)
                    continue;
                if (line->HoldsLate()) {
                    hurry = true;
                    if ((lateMs += 1000) > RPC_TIMEOUT_MS + 2000) {
                        line->ReleaseLate();
                        lateMs = 0;
                    }
                } else if (line->Stalled()) {
                    hurry = true;
                }
            }
            const auto frame = std::chrono::milliseconds(static_cast<int>(App::FRAME_TIME * 1000));
            clock->Advance(hurry ? std::chrono::milliseconds(1000) : frame);
        };
    }

    static Connection* GameLink() {
        return engine::Services::Get<Connector>()->Use(Connector::GAME);
    }
    static std::size_t Pending() { return GameLink()->Commander().PendingCount(); }

    // The user's turn has come through the queue with the table the server holds.
    bool UserTurn(PlayerModeState mode) {
        GameManager* manager = engine::Services::Get<Game>()->Manager();
        if (!manager || !manager->IsUserStep() || manager->UserMode() != mode || !QueueIdle())
            return false;
        testsupport::TableModel model = Table().Model();
        if (model.UserSlot < 0)
            return false;
        std::vector<int> hand = model.Seats[model.UserSlot].Hand;
        std::sort(hand.begin(), hand.end());
        return ChainValues() == model.Chain && Hand() == hand;
    }

    // Answers a dialog the faults brought up with its last button (an error's "OK", the
    // reconnect dialog's "Reconnect").
    void AnswerDialogs() {
        engine::GameObject* dialog = engine::Services::Get<Popup>()->DialogObject();
        if (!dialog || !dialog->activeInHierarchy()) {
            dialogAnswered = false;
            return;
        }
        if (dialogAnswered && ++dialogFrames < 60)
            return;  // on its way out, or one more came up in its place
        dialogAnswered = true;
        dialogFrames = 0;
        engine::GameObject* last = nullptr;
        for (int i = 0; i < 4; ++i)
            for (auto* label : dialog->GetComponentsInChildren<engine::Label>(false))
                if (label->gameObject()->parent() &&
                    label->gameObject()->parent()->name() == "Button" + std::to_string(i))
                    last = label->gameObject()->parent();
        dialogs.push_back(DialogText());
        if (last)
            Pointer()->SendClick(last);
    }

    // Plays the user's awaited turn when the client offers it; true when it acted.
    bool ActForUser() {
        const testsupport::TableStep* step = Table().Awaiting();
        if (!step || Pending() > 0)
            return false;
        const std::string& code = step->Line.Code;
        if (code == "t") {
            const int value = step->Line.Fields[0].AsInt();
            const int end = step->Line.Fields[1].AsInt();
            if (!UserTurn(PlayerModeState::STEP) || !InHand(value))
                return false;
            TileController* tile = InHand(value);
            TileController* chosen = Panel()->SelectedTile.Get();
            if (!chosen || chosen != tile) {
                if (!Uncovered(tile))
                    return false;
                Pointer()->Tap(tile->gameObject());
                return true;
            }
            auto* zone = Find<TableController>()->GetDropZone(end);
            if (!zone || !zone->gameObject()->activeInHierarchy())
                return false;
            Pointer()->SendClick(zone->gameObject());
            return true;
        }
        if (code == "ta") {
            auto* deck = Find<DeckController>();
            if (!UserTurn(PlayerModeState::TAKE) || !deck || !deck->CanTake())
                return false;
            return DrawFromBoneyard();
        }
        if (code == "p") {
            auto* hud = Find<UIController>();
            if (!hud || !hud->IsSkipCounting())
                return false;
            if (engine::GameObject* button = hud->gameObject()->Find("Buttons/SkipButton")) {
                Pointer()->SendClick(button);
                return true;
            }
        }
        return false;
    }

    // Steps until the script has run out and the table has come to rest, moving the manual
    // clock while the server stalls or holds a late answer, and passing the held answer on once
    // the client's time-out is behind it.
    ::testing::AssertionResult DriveToEnd() {
        int idle = 0, quiet = 0;
        const auto deadline = std::chrono::steady_clock::now() + testsupport::PATIENCE;
        while (idle <= 30) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "hangs: " << Describe();
            Step();
            AnswerDialogs();
            if (++quiet > 5 && ActForUser())
                quiet = 0;
            idle = Table().Done() && QueueIdle() && Pending() == 0 ? idle + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // polling pace only
        }
        StepSeconds(3);
        return ::testing::AssertionSuccess();
    }

    std::shared_ptr<engine::ManualTimers> clock = std::make_shared<engine::ManualTimers>();
    std::vector<std::string> dialogs;  // texts of the dialogs answered
    bool dialogAnswered = false;
    int dialogFrames = 0;  // since the answer
    int lateMs = 0;        // clock passed while an answer is held
};

}  // namespace e2e
