#include "tests/e2e/FaultFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// One whole scripted game (the deal, plays and draws of the user's and the other seat's, the
// round's end and the game's end) played once under every fault at every step in turn: the
// client neither crashes nor hangs, shows the server's table once it has caught up (before the
// round's end and after the game's end), keeps its stored preferences, and never shows a
// refused play or draw as done. The cases are split over a few parts so that none runs long.

namespace e2e {
namespace {

using testsupport::GameOptions;
using testsupport::MadeGame;
using testsupport::TableScript;
using testsupport::TableStep;

constexpr int PLAYERS = 2;
constexpr int PARTS = 8;

std::size_t CountAwaits(const TableScript& script, const std::string& code) {
    std::size_t n = 0;
    for (const auto& step : script.Steps)
        n += step.What == TableStep::Kind::Await && step.Line.Code == code;
    return n;
}

// A short whole game in which the user plays and draws (no passes: the count-down is not what
// is tried here), the first seed that makes one.
MadeGame FaultGame() {
    for (unsigned seed = 1; seed < 100; ++seed) {
        GameOptions options;
        options.Players = PLAYERS;
        options.Seed = seed;
        options.HandSize = 4;
        options.Fast = 1;
        options.UserActs = true;
        options.Ids = {GameFixture::USER_ID};
        MadeGame game = testsupport::MakeGame(options);
        if (game.Winner >= 0 && !game.Fish && game.UserPasses == 0 &&
            CountAwaits(game.Script, "t") >= 1 && CountAwaits(game.Script, "ta") >= 1 &&
            game.Script.Steps.size() <= 60)
            return game;
    }
    throw std::logic_error("no seed makes the game");
}

// The script up to its round's end ("r") and from it on.
std::pair<TableScript, TableScript> SplitAtRoundEnd(const TableScript& script) {
    std::pair<TableScript, TableScript> parts;
    bool second = false;
    for (const auto& step : script.Steps) {
        second = second || (step.What == TableStep::Kind::Push && step.Line.Code == "r");
        (second ? parts.second : parts.first).Steps.push_back(step);
    }
    return parts;
}

class FaultGameTest : public FaultFixture, public ::testing::WithParamInterface<int> {
protected:
    // The boneyard's tiles still to draw, as the table shows them.
    static int Boneyard() {
        auto* deck = Find<DeckController>();
        int count = 0;
        if (deck)
            for (auto* tile : deck->gameObject()->GetComponentsInChildren<TileController>(false))
                count += !tile->IsPlayed && !tile->IsTaken;
        return count;
    }
    // The table as the server's model holds it.
    void ExpectServersTable() {
        const testsupport::TableModel model = Table().Model();
        TableView view = View(PLAYERS);
        EXPECT_EQ(ChainValues(), model.Chain);
        std::vector<int> hand = model.Seats[model.UserSlot].Hand;
        std::sort(hand.begin(), hand.end());
        EXPECT_EQ(view.hand, hand);
        int inHands = 0;
        for (int i = 0; i < PLAYERS; ++i) {
            EXPECT_EQ(view.counts[i], model.Seats[i].Count) << "seat " << i;
            EXPECT_EQ(view.scores[i], model.Seats[i].Score) << "seat " << i;
            inHands += model.Seats[i].Count;
        }
        EXPECT_EQ(Boneyard(), 28 - inHands - static_cast<int>(model.Chain.size()));
    }

    // A refused request leaves the table as the server holds it once the client has handled
    // the refusal: the tile is back in the hand, nothing drawn.
    void ExpectRefusalUndone() {
        ASSERT_TRUE(StepUntil([&] { return Pending() == 0 && QueueIdle(); })) << Describe();
        StepSeconds(0.5f);
        const testsupport::TableModel model = Table().Model();
        EXPECT_EQ(ChainValues(), model.Chain) << "a refused play shows on the chain";
        EXPECT_LE(Hand().size(), model.Seats[model.UserSlot].Hand.size())
            << "a refused draw shows in the hand";
    }

    void Run(const MadeGame& game, const FaultCase& fault) {
        auto [play, end] = SplitAtRoundEnd(game.Script);
        NewTable();
        const bool early = fault.step < play.Steps.size();
        if (early)
            Table().InjectFault(fault.fault, fault.step);
        EnterTable(play);
        if (HasFatalFailure())
            return;
        if (early && fault.fault == LineServer::Fault::Error) {
            ASSERT_TRUE(StepUntil([&] {
                if (!Table().FaultMet())
                    ActForUser();
                return Table().FaultMet();
            })) << Describe();
            ExpectRefusalUndone();
            // After a refused draw the client waits for the server, which gives it the whole
            // table again.
            Table().Line().Drop();
        }
        ASSERT_TRUE(DriveToEnd());
        ExpectServersTable();

        if (!early)
            Table().InjectFault(fault.fault, fault.step - play.Steps.size());
        Table().Play(end);
        ASSERT_TRUE(DriveToEnd());
        EXPECT_TRUE(Table().FaultMet()) << "the fault never came";
        EXPECT_TRUE(ChainValues().empty()) << "the round's tiles went back";
        EXPECT_TRUE(Hand().empty());
        EXPECT_EQ(View(PLAYERS).scores, game.Scores);
        EXPECT_TRUE(engine::Services::Get<Game>()->Manager()->IsGameOver());

        engine::Services::Get<Game>()->Exit();
        EXPECT_TRUE(StepUntil([&] { return Scene() == "Menu"; })) << Scene();
        StepSeconds(0.5f);
    }
};

TEST_P(FaultGameTest, EveryFaultAtEveryStepEndsOnTheServersTable) {
    const MadeGame game = FaultGame();
    const std::vector<FaultCase> cases = FaultsOver(game.Script);
    UseManualClock();
    LaunchToMenu();
    ASSERT_FALSE(HasFatalFailure());
    StoreProbes();
    for (std::size_t i = GetParam(); i < cases.size(); i += PARTS) {
        SCOPED_TRACE(cases[i].Name() + " (" + game.Script.Steps[cases[i].step].Line.Code + ") of " +
                     std::to_string(game.Script.Steps.size()));
        Run(game, cases[i]);
        if (HasFatalFailure())
            return;
    }
    ExpectProbesKept();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultGameTest, ::testing::Range(0, PARTS),
                         [](const auto& part) { return "Part" + std::to_string(part.param); });

}  // namespace
}  // namespace e2e
