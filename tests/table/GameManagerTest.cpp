/*
 * Drives the table's manager inside a real scene, with a test server on the far end of the link.
 * Most tests enter the table, seat the players, feed it commands and then read the queue, the
 * chain of tiles, the panel, the error reports and the configuration. Commands take two ways in:
 * Run puts one on the queue and gives back the seconds it was held, negative if it was not
 * released, while a push from the server travels the whole link and has to be waited for with
 * Delivered. Start begins a command without waiting for its end, for checks on a step still in
 * motion. A command holds back those behind it until it is finished by name, so many tests end by
 * checking the queue's previous name. Tests that loop over cases share one manager, so each case
 * must set up again whatever the one before it changed.
 */
#include "table/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "foundation/GameConsts.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "table/DropZoneController.h"
#include "table/TilePlayer.h"
#include "table/TileUtils.h"
#include "table/UserHandController.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PointerDrag.h"
#include "tests/table/GameFixture.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;

// ---- the table connection's life -------------------------------------------------------------

TEST_F(GameTest, EveryLoginKeepsOneBackHandlerAndLeavingRemovesIt) {
    Enter();
    auto hello = Sent("ID2");
    auto login = Sent("A");
    ASSERT_EQ(hello.size(), 1u);
    ASSERT_EQ(login.size(), 1u);
    // Ids grow in the order the server received the messages, so comparing them proves the order
    // of two different commands.
    EXPECT_LT(hello[0].Id, login[0].Id) << "the login follows the hello";
    EXPECT_EQ(login[0].Fields, (std::vector<std::string>{"42", "\"table-cookie\""}));
    EXPECT_TRUE(Flag("Hud", "back-button"));
    EXPECT_EQ(Navigator()->OnSceneExitRequest.ListenerCount(), 1u);

    // A dropped link reconnects on its own and logs in again.
    server.Drop();
    // The reconnect waits on the test's own timers, so the wait has to move them on. Both
    // conditions are needed: the second login shows the new link, the running queue shows that the
    // table takes commands again.
    ASSERT_TRUE(Until([&] {
        timers->Advance(200ms);
        return Sent("A").size() >= 2 && Queue().IsRunning();
    }));
    ui.Step(3);
    EXPECT_EQ(Navigator()->OnSceneExitRequest.ListenerCount(), 1u)
        << "one back press is one back action";

    Leave();
    // Checked together with the port and the queue: leaving must undo all that entering set up, or
    // the next table would start with leftovers.
    EXPECT_EQ(Navigator()->OnSceneExitRequest.ListenerCount(), 0u);
    EXPECT_FALSE(manager->IsBackHandlerRegistered());
    EXPECT_EQ(config->GameServer().Port, -1);
    EXPECT_EQ(manager->Queue(), nullptr);
}

// Entering has already brought one CONNECTED state, so with the two sent here there are three. If
// each of them registered the pushes anew, the two pushes below would queue six commands instead
// of two.
TEST_F(GameTest, TwoConnectedStatesInARowRegisterEachPushOnce) {
    Enter();
    manager->OnStateChanged(ConnectionState::CONNECTED);
    manager->OnStateChanged(ConnectionState::CONNECTED);
    ASSERT_TRUE(manager->IsSubscribed());
    Queue().Add("WH", Json::Array());  // holds everything behind it
    ui.Step(3);
    server.Push("PC", {"0"});
    server.Push("PD", {"1"});
    Delivered();
    // The command being run is not part of the count: WH is current, and only PC and PD wait
    // behind it.
    EXPECT_EQ(Queue().Count(), 2u);
    EXPECT_EQ(Queue().Current, "WH");
}

// The previous name stays as it was, which shows that the push never passes through the queue. It
// is sent once without fields and once with a payload, as neither form may have an effect or raise
// an error.
TEST_F(GameTest, RoundStartChangesNothing) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12, 21}));
    const std::string previous = Queue().Previous();
    const auto errors = Errors();
    server.Push("rs", {});
    server.Push("rs", {"1", "{\"round\":2}"});
    Delivered();
    ui.Step(5);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Queue().Previous(), previous);
    EXPECT_EQ(Panel()->GetHand().size(), 2u);
    EXPECT_EQ(Errors(), errors);
}

// Where leaving opens the menu, in the order a player meets the tables: a previous table's end
// must not count at the next one.
TEST_F(GameTest, LeavingOpensTheTableListOnlyWhenNothingIsLost) {
    struct Case {
        const char* name;
        int state;      // of the game info
        int userMode;   // -3: the user takes no seat
        // Lets a case change the state after the seat is taken: the first one joins a running game
        // (3) and then hears that it is over (4), so it may go to the table list although it began
        // like the second.
        int pushState;  // a later "G", -1 for none
        bool gameOver;
        std::string path;
    };
    const Case cases[] = {
        {"game over", 3, 0, 4, true, "Main|Games"},
        {"rejoined a running game", 3, 0, -1, false, ""},
        {"open table", 0, -2, -1, true, "Main|Games"},
        // Judged once the seat is given up, as the table list is only for those who lost nothing.
        {"not yet ready", 2, -2, -1, true, ""},
        {"ready", 2, -1, -1, false, ""},
        {"watching", 3, -3, -1, false, "Main|Games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaving resets the configured server to port -1, so each round of the loop has to name
        // it again before it can enter.
        config->SetGameServer(ServerData(server.Host(), server.Port(), false, COOKIE));
        Enter();
        // A chain is sent only with state 3; in the other states the game info comes with no tiles
        // on the table.
        const Json table = c.state == 3 ? Values({12}) : Json();
        ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, c.state, table, 12)})), 0);
        if (c.userMode > -3) {
            Json data = Json::Object();
            data.Set("m", c.userMode).Set("s", 0).Set("h", Values({21, 33}));
            ASSERT_GE(Run("PS", Json::Array({0, data})), 0);
        }
        if (c.pushState >= 0) {
            ASSERT_GE(Run("G", Json::Array({c.pushState})), 0);
        }
        EXPECT_EQ(manager->IsGameOver(), c.gameOver);
        // The server keeps the messages of the earlier cases, so only the difference to this count
        // belongs to the present leave.
        const std::size_t observerLeaves = Sent("EO").size();
        manager->Exit();
        ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }));
        // The fallback "?" tells a path that was never stored from one stored as empty, which is
        // the expected value in three of the cases.
        EXPECT_EQ(Settings::Load(Navigator::SCREENS_PATH_KEY, std::string("?")), c.path);
        EXPECT_EQ(Sent("EO").size() - observerLeaves, c.userMode == -3 ? 1u : 0u)
            << "only an observer announces its leave";
        ui.StepSeconds(0.5f);
    }
}

// ---- the commands with logic of their own ------------------------------------------------------

TEST_F(GameTest, GameInfoOfARunningTableHoldsTheQueueUntilTheChainIsRebuilt) {
    Enter();
    // An open table comes first, to show that the queue is released when there is no chain to
    // build and that the quick animation is already set.
    ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, 0)})), 0);
    EXPECT_TRUE(Chain().empty());
    EXPECT_FLOAT_EQ(manager->Animation(), GameConsts::ANIMATION_FLASH);

    // The tile given as the last argument, 4, stands third in the chain: two tiles lie before it
    // and one behind, so the rebuild has to restore both sides in the right order.
    const Json chain = Values({TileUtils::Reverse(20), 20, 4, 38});
    ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, 3, chain, 4)})), 0);
    EXPECT_EQ(Chain(), (std::vector<int>{TileUtils::Reverse(20), 20, 4, 38}))
        << "released only once the chain stands";
    EXPECT_EQ(Queue().Previous(), "GI");
    EXPECT_FLOAT_EQ(manager->Animation(), GameConsts::ANIMATION_FLASH);
    // The quick animation lasts beyond the game info itself. It is the next turn command that
    // brings back the normal speed.
    ASSERT_GE(Run("M", Json::Array({1, 0})), 0);
    EXPECT_FLOAT_EQ(manager->Animation(), GameConsts::ANIMATION_NORMAL);
}

TEST_F(GameTest, GameStatesAreLoggedByNameAndSetTheEnd) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12}));
    struct Case {
        int state;
        const char* label;
        bool gameOver;
    };
    // The order makes the expected flag flip with every case, true, false, true, false, so a state
    // that was ignored would leave the wrong value behind and fail.
    const Case cases[] = {
        {4, "STATE_OVER", true},
        {1, "1", false},  // no such state: treated as play
        {0, "STATE_OPEN", true},
        {3, "STATE_PLAYING", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GE(Run("G", Json::Array({c.state})), 0);
        EXPECT_EQ(Labels("Game state changed").back(), c.label);
        EXPECT_EQ(manager->IsGameOver(), c.gameOver);
        EXPECT_EQ(Queue().Previous(), "G");
    }
}

TEST_F(GameTest, TheUsersOwnTileFliesFromTheHandOnlyWhileItIsThere) {
    struct Case {
        const char* name;
        int value;
        std::size_t hand;   // left in the user's hand
        std::size_t chain;  // tiles on the table
    };
    // The hand starts with three tiles. Playing 12 leaves two and puts one on the table, and so
    // does its reversed value, since both name the same tile. 45 is not in the hand: nothing
    // moves, the hand stays at three and the chain empty, yet the command is still released.
    const Case cases[] = {
        {"in the hand", 12, 2, 1},
        {"in the hand the other way round", TileUtils::Reverse(12), 2, 1},
        {"laid already by the user's input", 45, 3, 0},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seats the table afresh for each case, so the tile played in the case before is back in
        // the hand and the chain is empty.
        SeatTable(2, 0, 2, 0, Values({12, 21, 33}));
        ASSERT_GE(Run("G", Json::Array({3})), 0);
        ASSERT_GE(Run("t", Json::Array({0, c.value, 1})), 0);
        EXPECT_EQ(Panel()->GetHand().size(), c.hand);
        EXPECT_EQ(Chain().size(), c.chain);
        EXPECT_EQ(Queue().Previous(), "t");
    }
}

TEST_F(GameTest, AnOpponentWithoutTilesPlaysNothingAndTheChainStaysPut) {
    Enter();
    // A chain whose tail is about to turn, so that a place taken shows in the layout.
    Json chain = Json::Array();
    std::vector<int> values;
    for (int i = 0; i < 6; ++i) {
        // With i from 0 to 5 this gives 0-1, 1-2 and so on up to 5-6, so each tile joins the one
        // before it and the open end is 6. The tile 6-5 played below would therefore fit if the
        // opponent had it.
        values.push_back(TileUtils::MakeValue(i % 7, (i + 1) % 7));
        chain.Add(values.back());
    }
    ASSERT_GE(Run("GI", Json::Array({GameInfo(2, 0, 3, chain, values.front())})), 0);
    Json data = Json::Object();
    // The opponent's hand size is 0, so there is no tile to take from the seat when the play
    // arrives.
    data.Set("id", 101).Set("s", 0).Set("o", true).Set("m", 0).Set("h", 0);
    ASSERT_GE(Run("PO", Json::Array({1, data})), 0);
    ASSERT_GE(Run("MA", Json::Array({0})), 0);
    ASSERT_EQ(Chain(), values);

    // A copy of the counters, taken after the chain is built. Comparing the tiles alone would miss
    // a place that was reserved and then left empty.
    const ChainCounters before = manager->Table()->Layout().counters;
    ASSERT_GE(Run("t", Json::Array({1, TileUtils::MakeValue(6, 5), 1})), 0);
    EXPECT_EQ(Chain(), values);
    EXPECT_EQ(Queue().Previous(), "t");
    EXPECT_TRUE(manager->Table()->Layout().counters == before)
        << "the failed play took no place of the chain";
    // The counter-check for the comparison above: asking for the next place does move the
    // counters. It has to come last, because it changes the layout.
    manager->Table()->GetNextTileInfo(TileUtils::MakeValue(6, 5), 1);
    EXPECT_FALSE(manager->Table()->Layout().counters == before) << "a place taken shows";
}

TEST_F(GameTest, ABlockedRoundShowsTheFishAtTheLastPlayersSeat) {
    struct Case {
        int passes;
        bool fish;
    };
    // Two players sit at the table, so one pass leaves the round open and two passes in a row
    // block it.
    Enter();
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(std::to_string(c.passes) + " passes");
        SeatTable(2, 0, 2, 0, Values({12}));
        ASSERT_GE(Run("G", Json::Array({3})), 0);
        // Seat 1 lays the last tile before the passes, which is why the fish is looked for at
        // Slot1 and must not appear at the user's panel.
        ASSERT_GE(Run("t", Json::Array({1, 20, 1})), 0);
        for (int i = 0; i < c.passes; ++i)
            ASSERT_GE(Run("p", Json::Array({i % 2})), 0);
        Json results = Json::Array();
        results.Add(Json::Object({{"p", 0}, {"v", 0}, {"h", Values({12})}}));
        results.Add(Json::Object({{"p", 1}, {"v", 3}, {"h", Values({1, 2})}}));
        // Started and not run to its end, as the fish is looked at while the results are still
        // being shown. The loop then waits for the queue to be idle before the next case seats the
        // table again.
        ASSERT_TRUE(Start("r", Json::Array({results})));
        EXPECT_EQ(Flag("Slot1", "fish"), c.fish);
        EXPECT_FALSE(Flag("Panel", "fish"));
        ASSERT_GE(StepUntilIdle(), 0);
    }
}

TEST_F(GameTest, RoundScoresReleaseByTheRulesOfTheTable) {
    struct Case {
        const char* name;
        int type;
        int players;
        // The seconds each "ps" holds the queue, at least and at most.
        std::vector<std::pair<float, float>> holds;
    };
    // The long hold is made of two parts: the winner's points fly to the score, then the hands are
    // dropped. The upper limits in the cases leave one second of room.
    const float drop = GameConsts::DROP_HANDS_DELAY + 2;
    const float winner = GameConsts::SCORE_MOVE_DELAY + GameConsts::SCORE_MOVE_TIME;
    // The list of holds also sets how many scores are sent, one for each seat from 0 up. In the
    // first case the scores of seats 0 and 1 pass at once and the third carries the long hold. In
    // the second the first score already carries it, and the next one is held for about half a
    // second.
    const Case cases[] = {
        {"goat, three players", 2, 3, {{0, 0.2f}, {0, 0.2f}, {winner + drop, winner + drop + 1}}},
        {"classic, two winners", 0, 3, {{winner + drop, winner + drop + 1}, {0.5f, 0.7f}}},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatTable(c.players, c.type, 2, 0, Values({12}));
        for (std::size_t i = 0; i < c.holds.size(); ++i) {
            const float held = Run("ps", Json::Array({static_cast<int>(i), 10}));
            EXPECT_GE(held, c.holds[i].first) << "ps " << i;
            EXPECT_LE(held, c.holds[i].second) << "ps " << i;
        }
    }
}

// ---- the pushes outside the queue ---------------------------------------------------------------

TEST_F(GameTest, ASmileyIsTakenByNumbersWithTheUsersOwnPackAsTheFallback) {
    const std::string png = PackageText("Atlases/Runtime.png");
    // Both files hold the same image, so the cases can be told apart only by which cached sprite
    // the seat refers to. Packs 7 and 500 are the ones written here; 99 is left out on purpose.
    for (const char* file : {"Smileys/7/smile-3.png", "Smileys/500/smile-4.png"})
        ui.WriteResource(file, std::vector<std::uint8_t>(png.begin(), png.end()));
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        const char* folder;  // whose picture the seat shows; null: none
        const char* picture;
    };
    // The fields are seat, pack and picture. Pack 99 is missing, so picture 4 is taken from pack
    // 500. Quoted "7" still reads as a number, while the quoted path does not, and then no picture
    // is shown at all instead of the fallback.
    const Case cases[] = {
        {"a pack on the device", {"1", "7", "3"}, "Smileys/7", "smile-3"},
        {"a pack the device lacks", {"1", "99", "4"}, "Smileys/500", "smile-4"},
        {"a number written as text", {"1", "\"7\"", "3"}, "Smileys/7", "smile-3"},
        {"a path for a pack", {"1", "\"../../7\"", "3"}, nullptr, nullptr},
    };
    Enter();
    SeatTable(2, 0, 2, 0, Values({12}));
    auto* caches = engine::Services::Get<Caches>();
    auto* image =
        testsupport::FindInTree(ui.Find("Slot1"), "SmileImage")->GetComponent<engine::Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the sprite of the case before would remain, and the last case could not
        // tell that nothing was set.
        image->sprite.reset();
        server.Push("Sm", c.fields);
        Delivered();
        ui.Step(2);
        if (c.folder)
            EXPECT_EQ(image->sprite, caches->GetSpriteResources(c.picture, c.folder));
        else
            EXPECT_EQ(image->sprite, nullptr);
    }
}

// Writes down what the table is told about players as "id name". A missing name leaves the part
// after the space empty, so an answer without a name would still show up in the list.
class InfoRecorder : public IUserInfo {
public:
    void UserInfo(std::int64_t id, Json data) override {
        heard.push_back(std::to_string(id) + " " + (data.Has("n") ? data["n"].AsString() : ""));
    }
    std::vector<std::string> heard;
};

TEST_F(GameTest, AnInfoPushFetchesThePlayersInfoAgainAndTellsTheTable) {
    HttpTestServer http;
    // Player 107 is the only one with a route. The request for 108 finds none, and the exact list
    // at the end proves that its failure told the listeners nothing and did not stop the later
    // fetch.
    http.Route("/info/107.json", R"({"id": 107, "n": "Zed"})", "application/json");
    config->SetStaticUrl(http.Url(""));
    auto recorder = std::make_shared<InfoRecorder>();
    Signals::Subscribe(recorder);
    Enter();
    server.Push("I", {"108"});  // nothing to fetch for this one
    ASSERT_TRUE(Until([&] { return !http.Requests().empty(); }));
    // Gives the failed answer for 108 time to come in before 107 is asked for, so the two do not
    // overlap.
    ui.Step(5);
    server.Push("I", {"107"});
    ASSERT_TRUE(Until([&] { return !recorder->heard.empty(); }));
    ui.Step(5);
    EXPECT_EQ(recorder->heard, std::vector<std::string>{"107 Zed"});
}

// ---- kicks ------------------------------------------------------------------------------------

TEST_F(GameTest, KicksLeaveThroughTheServiceAfterTheirMessage) {
    struct Case {
        int reason;
        std::string text;  // "" for none: the table is left at once
    };
    // Reasons 5 and 4 have a text and wait for the player to close it. Reason 7 and the unknown 99
    // have none, so the port must be -1 two frames after the push, with no button pressed.
    const Case cases[] = {
        {5, Text("game.not-enough-points")},
        {4, Text("game.server-down")},
        {7, ""},
        {99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        config->SetGameServer(ServerData(server.Host(), server.Port(), false, COOKIE));
        Enter();
        server.Push("K", {std::to_string(c.reason)});
        Delivered();
        ui.Step(2);
        EXPECT_EQ(Labels("Kicked from game").back(), std::to_string(c.reason));
        if (!c.text.empty()) {
            EXPECT_EQ(DialogText(), c.text);
            EXPECT_EQ(config->GameServer().Port, server.Port()) << "still at the table";
            PressDialog(0);
        }
        // Read without a wait: the server is forgotten as soon as the leave begins, while the
        // change of scene takes more frames and is waited for below.
        EXPECT_EQ(config->GameServer().Port, -1);
        ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }));
        EXPECT_FALSE(manager->IsBackHandlerRegistered());
        ui.StepSeconds(0.5f);
    }
}

// The same kick can come over the lobby's link, after the table has been left. It must still clear
// the configured server, without touching the objects of the old table, which would show as new
// errors.
TEST_F(GameTest, ALobbyKickInTheMenuFindsNoDeadTable) {
    Enter();
    SeatTable(2, 0, 2, 0, Values({12}));
    Leave();
    LineServer lobby;
    Connection* user = connector->Use(Connector::USER);
    // Shared with the callback, which keeps its own hold on the flag and so may run at any time,
    // even after this test has returned.
    auto up = std::make_shared<bool>(false);
    user->Connect(
        lobby.Host(), lobby.Port(), [up] { *up = true; }, {}, false);
    ASSERT_TRUE(Until([&] { return *up; }));
    ASSERT_TRUE(lobby.WaitForSessions(1));
    // Leaving set the port to -1 already. With a server named again, the wait below can pass only
    // once the kick has been handled.
    config->SetGameServer(ServerData(server.Host(), server.Port(), false, COOKIE));
    const auto errors = Errors();
    lobby.Push("K", {"7"});
    ASSERT_TRUE(Until([&] { return config->GameServer().Port == -1; }));
    ui.StepSeconds(1);
    EXPECT_EQ(Navigator()->CurrentScene(), "Menu");
    EXPECT_EQ(Errors(), errors);
}

// ---- every command is released ----------------------------------------------------------------

TEST_F(GameTest, AMalformedCommandIsReportedAndReleasedByItsName) {
    struct Case {
        const char* name;
        Json param;
    };
    // The parameters break in different ways, such as an incomplete object, an empty list, or text
    // where a number belongs. All run on one table, so a command that stayed on the queue would
    // also block the cases after it.
    const Case cases[] = {
        {"GI", Json::Array({Json::Object({{"tiles", 28}})})},
        {"PS", Json::Array({0})},
        {"PC", Json::Array()},
        {"t", Json::Array({"x", 1, 1})},
        {"ps", Json::Array()},
        {"T", Json::Array({1000})},
        {"S", Json::Array({"a"})},
        {"PCP", Json::Array({1})},
    };
    Enter();
    SeatTable(2, 0, 2, 0, Values({12}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.param.ToString());
        const std::size_t reports = Errors().size();
        const float held = Run(c.name, c.param);
        EXPECT_GE(held, 0);
        // A command that fails must be let go at once, not after the time its normal animation
        // would take.
        EXPECT_LT(held, 0.2f);
        EXPECT_EQ(Queue().Previous(), c.name);
        ASSERT_GT(Errors().size(), reports);
        // The name is looked for with the spaces around it, since otherwise a report about PCP
        // would also count as one about PC.
        EXPECT_NE(Errors().back().find(std::string("command ") + c.name + " "), std::string::npos)
            << Errors().back();
    }
}

TEST_F(GameTest, AFailureInADelayedStepStillReleasesTheCommand) {
    struct Case {
        const char* name;
        int players;
        Json param;
        float breakAt;  // seconds after the start: the table goes away
        float before;   // the command holds the queue at least this long
    };
    const Case cases[] = {
        // While the tile flies to the chain.
        {"t", 2, Json::Array({1, 20, 1}), 0.1f, 0.1f},
        // While the winner's points fly, before the hands are dropped.
        {"ps", 2, Json::Array({1, 10}), 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config->SetGameServer(ServerData(server.Host(), server.Port(), false, COOKIE));
        // The table object is destroyed in every case, so each one enters a fresh scene and leaves
        // it at the end.
        Enter();
        SeatTable(c.players, 0, 2, 0, Values({12}));
        ASSERT_GE(Run("G", Json::Array({3})), 0);
        const std::size_t reports = Errors().size();
        ASSERT_TRUE(Start(c.name, c.param));
        ui.StepSeconds(c.breakAt);
        // Makes sure the break falls inside the command. Had it been released by now, the rest
        // would pass without testing anything.
        ASSERT_TRUE(Queue().IsBusy());
        // Takes away the object that the delayed step is about to use. The failure then happens
        // frames after the command began, outside the call that started it, and must still lead to
        // a report and a release.
        engine::Destroy(manager->Table()->gameObject());
        const float held = StepUntilIdle(6);
        ASSERT_GE(held, 0) << "the queue is held for good";
        EXPECT_EQ(Queue().Previous(), c.name);
        EXPECT_GT(Errors().size(), reports);
        Leave();
    }
}

TEST_F(GameTest, ACommandHeldTooLongIsReportedOnceByName) {
    config->CommandBusyTimeout = 2;
    Enter();
    const std::size_t reports = Errors().size();
    // A command released in time comes first, to show that it leaves no running clock behind.
    ASSERT_GE(Run("PC", Json::Array({0})), 0);
    // Nothing finishes WH by itself. With a limit of 2 seconds there is no report at 1.5, one at
    // 2.5, and still just that one at 5.5.
    Queue().Add("WH", Json::Array());
    ui.StepSeconds(1.5f);
    EXPECT_EQ(Errors().size(), reports) << "not yet";
    ui.StepSeconds(1);
    ASSERT_EQ(Errors().size(), reports + 1);
    EXPECT_NE(Errors().back().find("WH"), std::string::npos) << Errors().back();
    ui.StepSeconds(3);
    EXPECT_EQ(Errors().size(), reports + 1) << "reported once";

    // Finishing by name frees the queue even after the report. PD then runs and three idle seconds
    // add nothing, so the clock does not run on an empty queue.
    Signals::Send<IQueueAction>([](IQueueAction& s) { s.Finish("WH"); });
    ASSERT_GE(Run("PD", Json::Array({1})), 0);
    ui.StepSeconds(3);
    EXPECT_EQ(Errors().size(), reports + 1);
}

// ---- the user's hand in the real scene ----------------------------------------------------------

// A drag through the event system from the hand of the scene's own panel: released above the
// panel's top edge near an end, it plays the tile there; released on the panel, it plays nothing.
TEST_F(GameTest, ATileDraggedFromTheHandOverThePanelTopNearAnEndIsPlayedThere) {
    server.Reply("t");
    Enter();
    // The chain 6-3 has the open ends 6 and 3. The tile 3-5 fits only the 3 at the tail, and the
    // hand's other tile, 0-0, fits neither end.
    const int tile = TileUtils::MakeValue(3, 5), chain = TileUtils::MakeValue(6, 3);
    SeatTable(2, 0, 2, 0, Values({tile, TileUtils::MakeValue(0, 0)}), 7, Values({chain}), chain);
    // Gives the user the turn; the second after it lets the hand come to rest, so that the tile's
    // position read by the drag is its final one.
    ASSERT_GE(Run("M", Json::Array({0, 1})), 0);
    ui.StepSeconds(1);
    auto* events = engine::Services::Get<engine::EventSystem>();
    // Accepts the tile in both orientations, as it may lie turned in the hand, and skips empty
    // places. Null means that the tile has left the hand.
    auto inHand = [&]() -> TileController* {
        for (TileController* t : Panel()->Controllers())
            if (t && (t->Value() == tile || t->Value() == TileUtils::Reverse(tile)))
                return t;
        return nullptr;
    };
    auto at = [](engine::GameObject* object) {
        engine::Vector3 p = object->transform().position();
        return engine::Vector2{p.x, p.y};
    };
    // Presses the tile, drags it in a few moves and lets it go at target: the end chosen.
    auto drag = [&](engine::Vector2 target) {
        TileController* t = inHand();
        EXPECT_NE(t, nullptr);
        // Gives -2, which differs from the -1 of a drop that chose no end, so a missing tile
        // cannot pass for a refused drop.
        if (!t)
            return -2;
        const engine::Vector2 from = at(t->gameObject());
        events->PointerDown(0, from);
        ui.StepSeconds(0.1f);
        testsupport::MovePointerInSteps(*events, from, target);
        // Has to be read before the release: a successful drop takes the tile out of the hand.
        const int end = t->GetComponent<TilePlayer>()->SelectedDropZone();
        events->PointerUp(0, target);
        ui.StepSeconds(0.5f);
        return end;
    };
    const engine::Vector2 zone = at(manager->Table()->GetDropZone(1)->gameObject());
    // Beside the tail's zone, not on it.
    const engine::Vector2 nearTail{zone.x + 90, zone.y + 30};
    // A precondition of the second drag: with the target below the panel's edge, it would repeat
    // the drop on the panel.
    ASSERT_GT(nearTail.y, Panel()->Top()) << "the chain's end lies under the panel";

    // Uses the same x as the real play and lies 20 below the edge, so only the height decides
    // between the two drops.
    EXPECT_EQ(drag({nearTail.x, Panel()->Top() - 20}), -1) << "a drop on the panel chose an end";
    EXPECT_TRUE(Sent("t").empty());
    ASSERT_NE(inHand(), nullptr);

    EXPECT_EQ(drag(nearTail), 1);
    ASSERT_TRUE(Until([&] { return !Sent("t").empty(); }));
    const auto throws = Sent("t");
    ASSERT_EQ(throws.size(), 1u);
    ASSERT_EQ(throws[0].Fields.size(), 2u);
    // The tile is sent by its value as dealt, 3-5, even if it was turned on the way to match the 3
    // of the chain. The second field is the chosen end.
    EXPECT_EQ(throws[0].Fields[0], std::to_string(TileUtils::MakeValue(3, 5)));
    EXPECT_EQ(throws[0].Fields[1], "1");
    EXPECT_EQ(inHand(), nullptr);
}

}  // namespace
}  // namespace gametest
