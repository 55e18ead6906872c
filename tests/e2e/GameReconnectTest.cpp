#include "tests/e2e/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One scripted game, played once without a hitch and then with the table's link dropped after
// each of its pushes in turn: the client rebuilds the table from "GI" state 3 every time, and the
// table it ends on (the chain's places and angles, the hand, the other seats' counts, scores and
// the pot) is the undisturbed run's. The drops are split over a few cases so that none runs long.

namespace e2e {
namespace {

using testsupport::GameOptions;
using testsupport::MadeGame;
using testsupport::TableScript;

constexpr int PLAYERS = 2;
constexpr int PARTS = 6;

MadeGame ReconnectGame() {
    GameOptions options;
    options.Players = PLAYERS;
    options.Seed = 5;
    options.Turns = 9;
    options.Fast = 1;
    options.Ids = {GameFixture::USER_ID};
    return testsupport::MakeGame(options);
}

class GameReconnectTest : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    // Plays the script on a table of its own and returns what the table shows at its end.
    TableView Run(const TableScript& script) {
        NewTable();
        // A drop waits until the commands before it have run: the queue idle for some frames.
        auto idle = std::make_shared<int>(0);
        Table().HoldDrops([idle] {
            *idle = QueueIdle() ? *idle + 1 : 0;
            return *idle > 10;
        });
        EnterTable(script);
        if (HasFatalFailure())
            return {};
        EXPECT_TRUE(PlayToEnd()) << "stuck at step " << Table().Position();
        TableView view = View(PLAYERS);
        engine::Services::Get<Game>()->Exit();
        EXPECT_TRUE(StepUntil([&] { return Scene() == "Menu"; })) << Scene();
        StepSeconds(0.5f);
        return view;
    }
};

TEST_P(GameReconnectTest, EveryDropEndsOnTheUndisturbedTable) {
    const MadeGame game = ReconnectGame();
    const std::size_t pushes = game.Script.Pushes();
    LaunchToMenu();
    const TableView undisturbed = Run(game.Script);
    ASSERT_EQ(undisturbed.chain.size(), game.Chain.size());
    ASSERT_EQ(undisturbed.hand.size(), game.Hands[0].size());
    const int part = GetParam();
    for (std::size_t after = 1 + part; after <= pushes; after += PARTS) {
        SCOPED_TRACE("dropped after push " + std::to_string(after) + " of " +
                     std::to_string(pushes));
        TableView view = Run(game.Script.WithDropAfterPush(after));
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Table().Drops(), 1);
        EXPECT_GE(Table().Logins(), 2);
        EXPECT_EQ(view, undisturbed);
    }
}

// A rebuild from "GI" state 3 counts each seat's stake once, however the seats came back.
TEST_F(GameFixture, ThePotAfterARebuildHoldsOneStakePerSeat) {
    const MadeGame game = ReconnectGame();
    LaunchToMenu();
    NewTable();
    EnterTable(game.Script.WithDropAfterPush(game.Script.Pushes() - 1));
    ASSERT_TRUE(PlayToEnd());
    EXPECT_EQ(View(PLAYERS).pot, PLAYERS * 100);
}

INSTANTIATE_TEST_SUITE_P(Drops, GameReconnectTest, ::testing::Range(0, PARTS),
                         [](const auto& part) { return "Part" + std::to_string(part.param); });

}  // namespace
}  // namespace e2e
