#include "tests/e2e/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "foundation/Settings.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"

// Whole games on the real "Game" scene against the scripted table server: the user plays by
// pointer on hand tiles, zones and the boneyard; rounds under each rule set; seats taken, swapped
// and left; the pushes handled outside the queue; kicks, alerts and the server's end; a refused
// play rolled back and the table rebuilt after the reconnect.

namespace e2e {
namespace {

using testsupport::GameInfo;
using testsupport::GameOptions;
using testsupport::MadeGame;
using testsupport::TableScript;
using testsupport::TableStep;

class GameE2ETest : public GameFixture {
protected:
    // The script up to (not including) its first push of `code`, and the rest.
    static std::pair<TableScript, TableScript> SplitBefore(const TableScript& script,
                                                           const std::string& code) {
        std::pair<TableScript, TableScript> parts;
        bool second = false;
        for (const auto& step : script.Steps) {
            second = second || (step.What == TableStep::Kind::Push && step.Line.Code == code);
            (second ? parts.second : parts.first).Steps.push_back(step);
        }
        return parts;
    }

    struct UserPlay {
        int throwsByTap = 0, throwsOnCoveredZone = 0, draws = 0, passButton = 0, passCountdown = 0;
    };

    // Steps until the script has run out, acting for the user whenever it awaits the user's
    // request: the awaited tile is played (a tap on it, a tap on the zone), a boneyard tile is
    // drawn, the first pass goes by the button and later ones by the count-down.
    ::testing::AssertionResult PlayUserTurns(UserPlay& play) {
        std::size_t acted = static_cast<std::size_t>(-1);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!Table().Done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "stuck: " << Describe();
            const TableStep* step = Table().Awaiting();
            if (!step || Table().Position() == acted) {
                Step();
                continue;
            }
            acted = Table().Position();
            const std::string code = step->Line.Code;
            if (code == "t") {
                const int value = step->Line.Fields[0].AsInt();
                const int end = step->Line.Fields[1].AsInt();
                if (!StepUntil([&] { return UserTurn(PlayerModeState::STEP) && InHand(value); }))
                    return ::testing::AssertionFailure()
                           << "no turn for " << value << ": " << Describe();
                if (!SelectWhenTurn(value))
                    return ::testing::AssertionFailure() << "not selected: " << Describe();
                auto* zone = Find<TableController>()->GetDropZone(end);
                if (!StepUntil([&] { return zone->gameObject()->activeInHierarchy(); }))
                    return ::testing::AssertionFailure() << "zone " << end << " hidden";
                // Where the boneyard panel lies over the zone, the press goes to the zone
                // itself.
                if (Pointer()->RaycastAt(Centre(zone->gameObject())) == zone->gameObject()) {
                    Pointer()->Tap(zone->gameObject());
                    ++play.throwsByTap;
                } else {
                    Pointer()->SendClick(zone->gameObject());
                    ++play.throwsOnCoveredZone;
                }
            } else if (code == "ta") {
                if (!StepUntil([&] { return UserTurn(PlayerModeState::TAKE); }) ||
                    !DrawFromBoneyard())
                    return ::testing::AssertionFailure() << "no draw allowed: " << Describe();
                ++play.draws;
            } else if (code == "p") {
                if (play.passButton == 0) {
                    // The pass button is pressed while the count-down runs.
                    auto* hud = Find<UIController>();
                    if (!StepUntil([&] { return hud->IsSkipCounting(); }))
                        return ::testing::AssertionFailure() << "no count-down: " << Describe();
                    engine::GameObject* button = hud->gameObject()->Find("Buttons/SkipButton");
                    if (!button)
                        return ::testing::AssertionFailure() << "no pass button";
                    Pointer()->SendClick(button);
                    ++play.passButton;
                } else {
                    ++play.passCountdown;  // nothing to do: the count-down sends it
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Taps the hand's tile until the table takes it as the selected one (the tap does nothing
    // before the user's turn has come through the queue). A tap before the tile is uncovered
    // would press another tile, and pressing it again clears it and puts off the hand's layout.
    bool SelectWhenTurn(int value) {
        return StepUntil([&] {
            TileController* tile = InHand(value);
            if (!tile || !Uncovered(tile))
                return false;
            auto selected = [&] {
                TileController* chosen = Panel()->SelectedTile.Get();
                return chosen && (chosen->Value() == value ||
                                  chosen->Value() == testsupport::TileReversed(value));
            };
            if (selected())
                return true;
            Pointer()->Tap(tile->gameObject());
            return selected();
        });
    }

    // The turn has come through the queue: the user's mode, nothing left to run before it, and
    // the chain and hand the server holds (a mode left from the turn before looks the same).
    bool UserTurn(PlayerModeState mode) {
        GameManager* manager = engine::Services::Get<Game>()->Manager();
        if (!manager || !manager->IsUserStep() || manager->UserMode() != mode || !QueueIdle())
            return false;
        testsupport::TableModel model = Table().Model();
        return ChainValues() == model.Chain && model.UserSlot >= 0 &&
               Hand() == Sorted(model.Seats[model.UserSlot].Hand);
    }

    // The pushes before the script's await have come through the queue: the seat of slot
    // shows player. They come over a real socket, so they are waited for, never timed.
    bool SeatShows(int slot, int player) {
        return StepUntil([&] {
            SlotController* seat = Seats() ? Seats()->GetSlot(slot) : nullptr;
            return seat && seat->GetPlayerID() == player && QueueIdle();
        });
    }
    // The user sits at slot and the queue has run what came before.
    bool UserSeated(int slot) {
        return StepUntil([&] { return Seats() && Seats()->UserSlot() == slot && QueueIdle(); });
    }

    static engine::GameObject* VisibleObject(const std::string& name) {
        for (auto* label : engine::FindObjectsOfType<engine::RectTransform>())
            if (label->gameObject()->name() == name && label->gameObject()->activeInHierarchy())
                return label->gameObject();
        return nullptr;
    }

    std::vector<std::string> Fields(const std::string& code) {
        std::vector<std::string> all;
        for (const auto& request : Table().Requests(code)) {
            std::string text;
            for (const auto& field : request.Fields)
                text += (text.empty() ? "" : ",") + field;
            all.push_back("[" + text + "]");
        }
        return all;
    }

    static std::vector<int> Sorted(std::vector<int> values) {
        std::sort(values.begin(), values.end());
        return values;
    }
};

// The user plays a whole 2-player CLASSIC game by pointer: tiles by taps on them and the zones,
// draws from the boneyard, passes by the button and by the count-down, until the round is blocked
// and the game ends.
TEST_F(GameE2ETest, ATwoPlayerClassicGameIsPlayedByPointerToItsEnd) {
    GameOptions options;
    options.Seed = 172;  // draws, three passes of the user's, a blocked round
    options.UserActs = true;
    options.Ids = {USER_ID};
    MadeGame game = testsupport::MakeGame(options);
    ASSERT_TRUE(game.Fish);
    auto [play, end] = SplitBefore(game.Script, "r");
    Launch(play);
    UserPlay user;
    ASSERT_TRUE(PlayUserTurns(user));
    StepSeconds(3);
    EXPECT_TRUE(Table().Faults().empty()) << Table().Faults()[0];
    EXPECT_GT(user.throwsByTap, 0);
    EXPECT_GT(user.draws, 0);
    EXPECT_EQ(user.passButton, 1);
    EXPECT_GE(user.passCountdown, 1);
    EXPECT_EQ(Table().Requests("ta").size(), static_cast<std::size_t>(user.draws));
    EXPECT_EQ(Table().Requests("p").size(), 3u);

    // The chain as the server holds it, each tile lying against its neighbours.
    testsupport::TableModel model = Table().Model();
    EXPECT_EQ(ChainValues(), model.Chain);
    EXPECT_EQ(Hand(), Sorted(model.Seats[0].Hand));
    TableView view = View(2);
    EXPECT_EQ(view.counts[1], model.Seats[1].Count);
    EXPECT_EQ(view.pot, 2 * 100);

    // The round's results and scores, then the game's end.
    auto [results, over] = SplitBefore(end, "Pd");
    Table().Play(results);
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(ChainValues().empty()) << "the round's tiles went back";
    EXPECT_TRUE(Hand().empty());
    EXPECT_EQ(View(2).scores, game.Scores);
    Table().Play(over);
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(Scene(), "Game");
    EXPECT_EQ(Events("Game state changed"), 2) << "STATE_PLAYING and STATE_OVER";
    EXPECT_TRUE(engine::Services::Get<Game>()->Manager()->IsGameOver());
}

// Rounds under the other rule sets, played by the server for everyone: the chain, the hands and
// the seats' counts follow the pushes, and the round ends with every seat's score.
TEST_F(GameE2ETest, RoundsOfEachRuleSetEndWithTheServersScores) {
    struct Case {
        const char* name;
        int players, type, userSlot;
        unsigned seed;
    };
    const Case cases[] = {
        {"3-player BLOCK", 3, 1, 1, 1},
        {"4-player GOAT", 4, 2, 2, 1},
        {"2-player CLASSIC, user second", 2, 0, 1, 7},
    };
    LaunchToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions options;
        options.Players = c.players;
        options.Type = c.type;
        options.UserSlot = c.userSlot;
        options.Seed = c.seed;
        options.Ids = std::vector<std::int64_t>{5000, 5001, 5002, 5003};
        options.Ids[c.userSlot] = USER_ID;
        MadeGame game = testsupport::MakeGame(options);
        auto [play, end] = SplitBefore(game.Script, "r");
        NewTable();
        EnterTable(play);
        ASSERT_TRUE(PlayToEnd());
        testsupport::TableModel model = Table().Model();
        EXPECT_EQ(ChainValues(), model.Chain);
        EXPECT_EQ(Hand(), Sorted(model.Seats[c.userSlot].Hand));
        TableView view = View(c.players);
        for (int i = 0; i < c.players; ++i)
            EXPECT_EQ(view.counts[i], model.Seats[i].Count) << "seat " << i;
        EXPECT_EQ(view.pot, c.players * 100);

        auto [results, over] = SplitBefore(end, "Pd");
        Table().Play(results);
        ASSERT_TRUE(PlayToEnd());
        EXPECT_TRUE(ChainValues().empty());
        EXPECT_EQ(View(c.players).scores, game.Scores);
        Table().Play(over);
        ASSERT_TRUE(PlayToEnd());
        engine::Services::Get<Game>()->Exit();
        ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; }));
        StepSeconds(1);
        EXPECT_EQ(engine::Services::Get<Navigator>()->CurrentScreen(), "Games")
            << "a game over leads to the list of tables";
        EXPECT_EQ(engine::Services::Get<Client>()->Config().GameServer().Port, -1);
    }
}

// A kick closes the table: reasons 4 and 5 after their popup, any other at once; on the table's
// connection and on the lobby's alike. Every way out clears the stored table server.
TEST_F(GameE2ETest, KicksLeaveTheTableAfterTheirPopupOrAtOnce) {
    struct Case {
        const char* name;
        bool onLobby;
        int reason;
        std::string popup;  // empty: none
    };
    const Case cases[] = {
        {"server down, table", false, 4, "server"},
        {"not enough points, table", false, 5, "points"},
        {"other connection, table", false, 7, ""},
        {"server down, lobby", true, 4, "server"},
        {"not enough points, lobby", true, 5, "points"},
        {"ready time-out, lobby", true, 1, ""},
    };
    LaunchToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewTable();
        EnterTable(TableScript()
                       .Push("GI", {GameInfo(2, 0, 0)})
                       .Push("PS", {0, Json::Object({{"m", -2}, {"s", 0}, {"h", Json::Array()}})}));
        ASSERT_TRUE(UserSeated(0)) << Describe();
        StepSeconds(1);
        if (c.onLobby)
            lobby.Push("K", {std::to_string(c.reason)});
        else
            Table().Line().Push("K", {std::to_string(c.reason)});
        if (!c.popup.empty()) {
            ASSERT_TRUE(StepUntil([&] { return !DialogText().empty(); }));
            StepSeconds(1);
            EXPECT_EQ(Scene(), "Game") << "the popup waits";
            TapDialogButton(0);
        }
        ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; })) << Scene();
        EXPECT_EQ(engine::Services::Get<Client>()->Config().GameServer().Port, -1);
        StepSeconds(1);
    }
}

// "AL" shows its text as it came and the table goes on; "E" closes the table's connection for
// good and empties the table, and the user stays until leaving.
TEST_F(GameE2ETest, AnAlertKeepsTheTableAndTheServersEndEmptiesIt) {
    GameOptions options;
    options.Seed = 5;
    options.Turns = 4;
    options.Ids = {USER_ID};
    MadeGame game = testsupport::MakeGame(options);
    Launch(game.Script);
    ASSERT_TRUE(PlayToEnd());
    ASSERT_FALSE(ChainValues().empty());
    Table().Line().Push("AL", {"\"Maintenance at <b>noon</b>\""});
    ASSERT_TRUE(StepUntil([] { return DialogShows("Maintenance at"); }));
    EXPECT_EQ(ChainValues(), game.Chain);
    StepSeconds(0.5f);
    TapDialogButton(0);
    StepSeconds(0.5f);

    int accepted = Table().Line().Accepted();
    Table().Line().Push("E", {});
    ASSERT_TRUE(StepUntil([] { return ChainValues().empty() && Hand().empty(); }));
    StepSeconds(2);
    EXPECT_EQ(Table().Line().Accepted(), accepted) << "no reconnect after the end";
    EXPECT_EQ(Scene(), "Game");
}

// An observer sits down on a free seat; another leaves with "EO" and lands on the list of tables.
TEST_F(GameE2ETest, AnObserverTakesAFreeSeatAndAnotherLeavesWithEO) {
    const Json other = Json::Object({{"id", 5000}, {"s", 0}, {"o", true}, {"m", -2}, {"h", 0}});
    TableScript watch = TableScript()
                            .Push("GI", {GameInfo(2, 0, 0)})
                            .Push("PO", {0, other})
                            .Push("PO", {1, nullptr});
    Launch(TableScript(watch).AwaitWith("T", {1}).Push(
        "PS", {1, Json::Object({{"m", -2}, {"s", 0}, {"h", Json::Array()}})}));
    ASSERT_TRUE(SeatShows(0, 5000)) << Describe();
    StepSeconds(1);
    ASSERT_TRUE(Seats()->IsUserObserver());
    Pointer()->SendClick(Seats()->GetSlot(1)->gameObject());
    ASSERT_TRUE(StepUntil([&] { return Table().Done(); }));
    ASSERT_TRUE(StepUntil([] { return Seats()->UserSlot() == 1; }));
    EXPECT_TRUE(Table().Faults().empty());

    // The observer's leave is announced; the menu opens the list of tables.
    engine::Services::Get<Game>()->Exit();
    ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; }));
    NewTable();
    EnterTable(TableScript(watch).Await("EO"));
    ASSERT_TRUE(SeatShows(0, 5000)) << Describe();
    StepSeconds(1);
    ASSERT_TRUE(Seats()->IsUserObserver());
    engine::Services::Get<Game>()->Exit();
    ASSERT_TRUE(StepUntil([&] { return Scene() == "Menu"; })) << Scene();
    EXPECT_EQ(Table().Requests("EO").size(), 1u);
    StepSeconds(1);
    EXPECT_EQ(engine::Services::Get<Navigator>()->CurrentScreen(), "Games");
    EXPECT_EQ(engine::Services::Get<Client>()->Config().GameServer().Port, -1);
}

// A refused play: the tile returns to the hand, the chain is as before, the table reconnects
// and is rebuilt from "GI" state 3 with the server's chain and hand.
TEST_F(GameE2ETest, ARefusedPlayIsRolledBackAndTheTableIsRebuilt) {
    GameOptions options;
    options.Seed = 5;
    options.UserActs = true;
    options.Turns = 7;
    options.Ids = {USER_ID};
    MadeGame game = testsupport::MakeGame(options);
    // The user's first play is refused; after the reconnect the server goes on from its table.
    TableScript script;
    bool refused = false;
    for (const auto& step : game.Script.Steps) {
        if (!refused && step.What == TableStep::Kind::Await && step.Line.Code == "t") {
            script.Refuse("t", "NT", step.Line.Fields).AwaitLogin();
            refused = true;
        }
        script.Steps.push_back(step);
    }
    ASSERT_TRUE(refused);
    Launch(script);
    UserPlay user;
    // The refused try and the accepted one.
    ASSERT_TRUE(PlayUserTurns(user));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_GE(Table().Logins(), 2);
    EXPECT_GE(Events("Restore"), 1);
    EXPECT_EQ(ChainValues(), game.Chain);
    EXPECT_EQ(Hand(), Sorted(game.Hands[0]));
    EXPECT_EQ(View(2).counts[1], static_cast<int>(game.Hands[1].size()));
}

}  // namespace
}  // namespace e2e
