/*
 * Follows the table's session from the first connect to the return to the menu: refused logins,
 * failed connects, the server's alerts and its end push, the back key, and a restore in the middle
 * of a game. Two things are tracked apart, the scene on show and the configured server, whose port
 * turns to -1 as soon as the table is being left. The link's timers move only when a test advances
 * them, while animations move with the frames. The restore tests rely on this to bring the link
 * back while old animations are still pending.
 */
#include "table/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stack>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/GameConsts.h"
#include "table/SlotController.h"
#include "table/TilePlayer.h"
#include "tests/table/GameFixture.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;

TEST_F(GameTest, AnAlertShowsTheServersTextAsItIs) {
    Enter();
    for (std::string text : {"Restart in 5 minutes", "<b>bold</b> [x](y) \\n", ""}) {
        SCOPED_TRACE(text);
        std::string field;
        // Pushed fields are raw JSON, so the text is quoted and escaped first. The label then has
        // to show it with its markup escaped, so that the tags in the second text appear as plain
        // characters.
        AppendJsonString(field, text);
        server.Push("AL", {field});
        Delivered();
        ui.Step(2);
        EXPECT_EQ(DialogText(), engine::EscapeMarkup(text));
        PressDialog(0);
        EXPECT_EQ(Navigator()->CurrentScene(), "Game") << "the table goes on";
        EXPECT_EQ(config->GameServer().Port, server.Port());
    }
}

TEST_F(GameTest, TheEndPushEmptiesTheTableAndKeepsTheLinkClosed) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12, 21}));
    ASSERT_EQ(Panel()->GetHand().size(), 2u);
    server.Push("E");
    ASSERT_TRUE(Until([&] { return server.OpenSessions() == 0; }));
    // The link's thread tells the close after the socket has gone: waited for, not timed.
    ASSERT_TRUE(Until([&] { return Slots()->UserSlot() == -1; }));
    ui.Step(5);
    EXPECT_EQ(Slots()->UserSlot(), -1) << "the table is emptied";
    EXPECT_TRUE(Panel()->GetHand().empty());
    // Counted once the link is closed. The loop then moves the timers on by 30 times 500 ms, 15
    // seconds in all, and a reconnect in that time would raise the number.
    const int accepted = server.Accepted();
    for (int i = 0; i < 30; ++i) {
        timers->Advance(500ms);
        ui.Step();
    }
    EXPECT_EQ(server.Accepted(), accepted) << "no reconnect";
    EXPECT_EQ(Navigator()->CurrentScene(), "Game") << "left only by the back action";
}

TEST_F(GameTest, ARefusedLoginShowsTheServersCodeAndLeavesOnClose) {
    // The code becomes part of the text's key: GN is shown as the text of errors.game-GN.
    server.ReplyError("A", "GN");
    game->Enter();
    ASSERT_TRUE(Until([&] { return !DialogText().empty(); }));
    EXPECT_EQ(DialogText(), Text("errors.game-GN"));
    const int accepted = server.Accepted();
    for (int i = 0; i < 30; ++i) {
        timers->Advance(500ms);
        ui.Step();
    }
    EXPECT_EQ(server.Accepted(), accepted) << "the login is not tried again behind the popup";
    // The table still counts as entered while the popup is open. Closing it is what clears the
    // server.
    EXPECT_EQ(config->GameServer().Port, server.Port());
    PressDialog(0);
    EXPECT_EQ(config->GameServer().Port, -1);
    ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }));
}

TEST_F(GameTest, AFailedConnectShowsTheConnectionErrorAndLeavesOnClose) {
    // Stopped before entering, so the very first connect fails and no login is ever sent.
    server.Stop();
    game->Enter();
    ASSERT_TRUE(Until([&] {
        timers->Advance(100ms);
        return !DialogText().empty();
    }));
    EXPECT_EQ(DialogText(), Text("common.connection-error"));
    PressDialog(0);
    EXPECT_EQ(config->GameServer().Port, -1);
    ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }));
    EXPECT_EQ(engine::Engine::Current().device().sleepTimeout, -1)
        << "the screen stays awake after the table";
}

// The device's back key reaches the table through the navigator's scene-exit event.
TEST_F(GameTest, TheBackKeyLeavesOnlyWithNoTileInHand) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12, 21}));
    ASSERT_GE(Run("G", Json::Array({3})), 0);

    // Which tile is held does not matter here, only that one is.
    manager->SetSelectedTile(manager->Table()->AllTiles().front().Get());
    ui.PressBack();
    ui.Step(3);
    EXPECT_EQ(DialogText(), "") << "nothing while a tile is held";

    manager->SetSelectedTile(nullptr);
    ui.PressBack();
    ui.Step(3);
    EXPECT_EQ(DialogText(), Text("game.exit-confirm"));
    // The first button keeps the player at the table, which the scene confirms.
    PressDialog(0);
    EXPECT_EQ(Navigator()->CurrentScene(), "Game");

    // State 4 ends the game, and so the same key now leaves without the dialog that state 3
    // brought up.
    ASSERT_GE(Run("G", Json::Array({4})), 0);
    ui.PressBack();
    ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }))
        << "a finished game is left without a question";
    EXPECT_EQ(config->GameServer().Port, -1);
}

// A restore drops the link; what the old table still had in motion must not touch the table
// the server sends again.
TEST_F(GameTest, ARestoredTableIsRebuiltFromTheNextGameInfoOnly) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12, 21}));
    ASSERT_GE(Run("G", Json::Array({3})), 0);
    ASSERT_GE(Run("t", Json::Array({1, 20, 1})), 0);
    // The winner's points fly; the hands and the chain would be dropped seconds later.
    ASSERT_TRUE(Start("ps", Json::Array({1, 10})));
    // Waits behind the score and is still unplayed when the link drops, so it must not run at the
    // rebuilt table.
    Queue().Add("PC", Json::Array({1}));
    // Taken before the restore, so that the wait below asks for a new login and not the one made
    // on entering.
    const std::size_t logins = Sent("A").size();
    manager->Restore();
    // The old queue must be seen empty and stopped first. Otherwise the next wait might look at
    // its last moments and take them for the new link.
    ASSERT_TRUE(Until([&] { return Queue().Count() == 0 && !Queue().IsRunning(); }))
        << "the waiting command is dropped with the link";
    ASSERT_TRUE(Until([&] {
        timers->Advance(200ms);
        return Sent("A").size() > logins && Queue().IsRunning();
    }));

    const Json chain = Values({20, 4});
    ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, 3, chain, 20)})), 0);
    Json data = Json::Object();
    data.Set("m", 0).Set("s", 0).Set("h", Values({12}));
    ASSERT_GE(Run("PS", Json::Array({0, data})), 0);
    // Time enough for the old score's delayed steps to do their harm: had they survived, they
    // would drop the new chain and the single tile of the new hand.
    ui.StepSeconds(8);
    EXPECT_EQ(Chain(), (std::vector<int>{20, 4}));
    EXPECT_EQ(Panel()->GetHand().size(), 1u);
}

// The round's results turn an opponent's hand face up a moment after "r"; a table rebuilt in
// that moment keeps the hand the server sends again.
TEST_F(GameTest, ResultsOfARoundLeftBehindDoNotReachTheRebuiltSeats) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12}), 3);
    ASSERT_GE(Run("G", Json::Array({3})), 0);
    Json results = Json::Array();
    results.Add(Json::Object({{"p", 0}, {"v", 0}, {"h", Values({12})}}));
    results.Add(Json::Object({{"p", 1}, {"v", 9}, {"h", Values({1, 2, 3})}}));
    ASSERT_TRUE(Start("r", Json::Array({results})));
    const std::size_t logins = Sent("A").size();
    manager->Restore();
    // The link comes back while hardly any table time passes.
    ASSERT_TRUE(testsupport::StepUntil(
        [&] {
            // One frame is a single millisecond of table time while the timers jump by 500, so the
            // delayed turn of the old results is still to come when the new seats are dealt.
            ui.Step(1, 0.001f);
            timers->Advance(500ms);
        },
        [&] { return Sent("A").size() > logins && Queue().IsRunning(); }));
    ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, 3, Values({20}), 20)})), 0);
    Json data = Json::Object();
    data.Set("id", 101).Set("s", 0).Set("o", true).Set("m", 0).Set("h", 3);
    ASSERT_GE(Run("PO", Json::Array({1, data})), 0);
    ui.StepSeconds(2);
    // A copy, since a stack can be read only by popping it.
    std::stack<int> hand = Slots()->GetSlot(1)->GetHand();
    std::vector<int> keys;
    for (; !hand.empty(); hand.pop())
        keys.push_back(hand.top());
    std::sort(keys.begin(), keys.end());
    // Had the old results come through, the seat would hold their tiles 1, 2 and 3 instead.
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2})) << "still face down, keyed by place";
}

}  // namespace
}  // namespace gametest
