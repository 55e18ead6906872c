/*
 * Checks the rules of a dominoes table, from laying one tile to settling a whole game. The layers
 * build on each other: a Chain turns tiles and lays them at its ends, a Round deals, keeps hands,
 * boneyard and turns around one Chain and ends in a Result, and a Game adds up Results until its
 * score is reached and then splits the stakes. In a Round the mode of the seat to move names the
 * next call: STEP for Play, TAKE for Draw and SKIP for Pass. Fixed deals and seeded shuffles make
 * failures repeatable.
 */
#include "tools/local-server/TableRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace apptest {
namespace {

using namespace localtable;

// A deal in dealing order: the given hands, then the boneyard as given (drawn from its back),
// then every tile not named yet.
std::vector<int> Deal(const std::vector<std::vector<int>>& hands, std::vector<int> boneyard = {}) {
    // Tiles are compared by value, so the caller names them with the larger half first, as FullSet
    // does: Tile(1, 6) would not match Tile(6, 1), and both would end up in the deal. Hands must
    // have the size the Round deals, or tiles slip over into the next seat.
    std::vector<int> order;
    for (const auto& hand : hands)
        order.insert(order.end(), hand.begin(), hand.end());
    std::vector<int> rest;
    for (int tile : FullSet()) {
        bool named = std::find(order.begin(), order.end(), tile) != order.end() ||
                     std::find(boneyard.begin(), boneyard.end(), tile) != boneyard.end();
        if (!named)
            rest.push_back(tile);
    }
    // The rest goes below the given boneyard, so the given tiles are drawn first, the last one
    // before the others. Without a given boneyard the unnamed tiles take its place.
    order.insert(order.end(), rest.begin(), rest.end());
    order.insert(order.end(), boneyard.begin(), boneyard.end());
    return order;
}

// Two hands of seven, the deal for two players. DOUBLES starts with 6:6, and NO_SIX has nothing to
// answer it with.
const std::vector<int> DOUBLES = {Tile(6, 6), Tile(5, 5), Tile(4, 4), Tile(3, 3),
                                  Tile(2, 2), Tile(1, 1), Tile(0, 0)};
const std::vector<int> NO_SIX = {Tile(1, 0), Tile(2, 0), Tile(3, 0), Tile(4, 0),
                                 Tile(5, 0), Tile(2, 1), Tile(3, 1)};

TEST(TableRules, TurnsEveryTileToTheEndItIsPlayedAt) {
    Chain empty;
    Chain one;
    ASSERT_TRUE(one.Add(Tile(6, 3), 1));
    struct Case {
        const Chain* chain;
        int tile, end, expected;
    };
    // End 1 is the tail and end 0 the head. The chain of 6:3 alone therefore offers 3 at end 1 and
    // 6 at end 0, and -1 stands for a tile that cannot be laid there.
    const std::vector<Case> cases = {
        {&empty, Tile(2, 5), 1, Tile(2, 5)},  // the first tile lies as it comes
        {&empty, Tile(2, 5), 0, -1},          // and only at the tail
        {&one, Tile(5, 3), 1, Tile(3, 5)},    // reversed so that 3 touches the tail
        {&one, Tile(3, 5), 1, Tile(3, 5)},
        {&one, Tile(6, 2), 0, Tile(2, 6)},  // reversed so that 6 touches the head
        {&one, Tile(2, 6), 0, Tile(2, 6)},
        {&one, Tile(3, 3), 1, Tile(3, 3)},
        {&one, Tile(3, 3), 0, -1},
        {&one, Tile(4, 1), 1, -1},
        {&one, Tile(6, 6), 0, Tile(6, 6)},
        {&one, Tile(7, 0), 1, -1},  // no such tile
        {&one, 64, 1, -1},
        {&one, Tile(6, 3), 2, -1},  // no such end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tile " << c.tile << " end " << c.end);
        EXPECT_EQ(c.chain->Orient(c.tile, c.end), c.expected);
    }
    // A value that is not turned to its end is not laid.
    EXPECT_FALSE(one.Add(Tile(5, 3), 1));
    EXPECT_EQ(one.Tiles(), std::vector<int>{Tile(6, 3)});

    // Grown from its first tile outward, the chain keeps that tile and reads head to tail.
    Chain grown;
    // Laid at tail, head, head and tail, the tiles 9 and 41 come to stand before 14, and 51 behind
    // it. First still gives 14, although it is now the third in the list.
    ASSERT_TRUE(grown.Add(14, 1));
    ASSERT_TRUE(grown.Add(9, 0));
    ASSERT_TRUE(grown.Add(41, 0));
    ASSERT_TRUE(grown.Add(51, 1));
    EXPECT_EQ(grown.Tiles(), (std::vector<int>{41, 9, 14, 51}));
    EXPECT_EQ(grown.First(), 14);
    EXPECT_EQ(grown.Head(), 5);
    EXPECT_EQ(grown.Tail(), 3);
}

TEST(TableRules, DealsEveryTileOnceWithHandsSizedByTypeAndPlayers) {
    struct Case {
        int type, players, hand, boneyard;
    };
    // In each row the hands and the boneyard make up the 28 tiles of the set, for example 4 * 5 +
    // 8 or 2 * 7 + 14.
    const std::vector<Case> cases = {
        {CLASSIC, 2, 7, 14}, {CLASSIC, 3, 7, 7}, {CLASSIC, 4, 5, 8},
        {BLOCK, 2, 7, 14},   {BLOCK, 4, 7, 0},   {GOAT, 4, 5, 8},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.players);
        std::vector<int> tiles = FullSet();
        std::shuffle(tiles.begin(), tiles.end(), random);
        Round round(c.type, c.players, tiles);
        std::multiset<int> all;
        for (int seat = 0; seat < c.players; ++seat) {
            ASSERT_EQ(static_cast<int>(round.Hand(seat).size()), c.hand);
            for (int tile : round.Hand(seat)) {
                EXPECT_GE(High(tile), Low(tile));
                all.insert(tile);
            }
        }
        EXPECT_EQ(static_cast<int>(round.BoneyardCount()), c.boneyard);
        EXPECT_EQ(static_cast<int>(all.size()) + c.boneyard, TILES_MAX);
        EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());
    }
    std::vector<int> short_set = FullSet();
    short_set.pop_back();
    EXPECT_THROW(Round(CLASSIC, 2, short_set), std::invalid_argument);
    std::vector<int> twice = FullSet();
    twice[0] = twice[1];
    EXPECT_THROW(Round(CLASSIC, 2, twice), std::invalid_argument);
    EXPECT_THROW(Round(CLASSIC, 5, FullSet()), std::invalid_argument);
}

TEST(TableRules, TheHighestDoubleStartsAndElseTheHeaviestTile) {
    // Seat 1 holds 5:5 and seat 0 no double higher: seat 1 starts.
    Round doubles(
        CLASSIC, 2,
        Deal({{Tile(6, 5), Tile(4, 4), Tile(6, 0), Tile(5, 0), Tile(4, 0), Tile(3, 0), Tile(2, 0)},
              {Tile(5, 5), Tile(1, 0), Tile(2, 1), Tile(3, 1), Tile(4, 1), Tile(5, 1),
               Tile(6, 1)}}));
    // Seat 0 holds 6:5 with 11 pips against the 10 of 5:5, but a double goes before a heavier
    // plain tile.
    EXPECT_EQ(doubles.Turn(), 1);
    EXPECT_EQ(doubles.ModeOf(1), STEP);
    EXPECT_EQ(doubles.ModeOf(0), WAIT_STEP);
    // A later round's starter is given.
    EXPECT_EQ(Round(CLASSIC, 2, FullSet(), 0).Turn(), 0);
}

TEST(TableRules, PlayersDrawUntilATileFitsExceptInTheBlockGame) {
    // Seat 0 holds every double and starts with 6:6; seat 1 has no six. The boneyard's last
    // two tiles are 3:2 (no fit), then 6:1.
    const std::vector<int> deal = Deal({DOUBLES, NO_SIX}, {Tile(6, 1), Tile(3, 2)});
    for (int type : {CLASSIC, GOAT, BLOCK}) {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        Round round(type, 2, deal);
        ASSERT_EQ(round.Turn(), 0);
        // These five refusals must leave the round untouched, since 6:6 is played from the same
        // state right after them.
        EXPECT_EQ(round.Play(1, Tile(1, 0), 1), Round::Refusal::NOT_YOUR_TURN);
        EXPECT_EQ(round.Play(0, Tile(6, 6), 0), Round::Refusal::ILLEGAL);  // not at the head
        EXPECT_EQ(round.Play(0, Tile(6, 1), 1), Round::Refusal::ILLEGAL);  // not in the hand
        EXPECT_FALSE(round.Draw(0));                                       // a tile fits
        EXPECT_EQ(round.Pass(0), Round::Refusal::ILLEGAL);
        ASSERT_EQ(round.Play(0, Tile(6, 6), 1), Round::Refusal::NONE);
        EXPECT_EQ(round.Turn(), 1);
        if (type == BLOCK) {
            // The boneyard still holds tiles, but this type does not draw from it, so a hand
            // without a fit can only pass.
            EXPECT_EQ(round.ModeOf(1), SKIP);
            EXPECT_FALSE(round.Draw(1));
            continue;
        }
        EXPECT_EQ(round.ModeOf(1), TAKE);
        EXPECT_EQ(round.Pass(1), Round::Refusal::ILLEGAL);  // drawing comes first
        EXPECT_EQ(round.Draw(1), Tile(3, 2));
        EXPECT_EQ(round.ModeOf(1), TAKE);
        EXPECT_EQ(round.Draw(1), Tile(6, 1));
        EXPECT_EQ(round.ModeOf(1), STEP);
        EXPECT_EQ(round.Turn(), 1);  // drawing keeps the turn
        // 6:1 goes to the tail as 6:1 and to the head as 1:6; other ways are refused.
        EXPECT_EQ(round.Play(1, Tile(1, 6), 1), Round::Refusal::ILLEGAL);
        // A lone 6:6 shows a six at both ends, so the one fitting tile gives two moves, the tail
        // listed first.
        std::vector<Move> moves = round.Moves(1);
        ASSERT_EQ(moves.size(), 2u);
        EXPECT_EQ(moves[0].Value, Tile(6, 1));
        EXPECT_EQ(moves[0].End, 1);
        EXPECT_EQ(moves[1].Value, Tile(1, 6));
        EXPECT_EQ(moves[1].End, 0);
        EXPECT_EQ(round.Play(1, Tile(1, 6), 0), Round::Refusal::NONE);
        EXPECT_EQ(round.Chain().Tiles(), (std::vector<int>{Tile(1, 6), Tile(6, 6)}));
    }
}

TEST(TableRules, ABlockedRoundEndsAfterEveryPlayerPassedAndTheLowestHandWins) {
    Round round(BLOCK, 2, Deal({DOUBLES, NO_SIX}));
    ASSERT_EQ(round.Play(0, Tile(6, 6), 1), Round::Refusal::NONE);
    EXPECT_EQ(round.Pass(0), Round::Refusal::NOT_YOUR_TURN);
    ASSERT_EQ(round.Pass(1), Round::Refusal::NONE);
    EXPECT_FALSE(round.Over());
    EXPECT_EQ(round.ModeOf(0), SKIP);  // no other six among the doubles
    // This second pass in a row, one from each of the two players, ends the round.
    ASSERT_EQ(round.Pass(0), Round::Refusal::NONE);
    ASSERT_TRUE(round.Over());
    EXPECT_TRUE(round.Blocked());
    EXPECT_EQ(round.ModeOf(0), WAIT_STEP);
    EXPECT_EQ(round.Play(0, Tile(5, 5), 1), Round::Refusal::NOT_YOUR_TURN);

    Round::Result result = round.Score();
    // Seat 0 keeps the doubles from 5:5 down, 10 + 8 + 6 + 4 + 2 + 0 = 30, and seat 1 its whole
    // hand of 22. The winner gains the loser's full 30, not the difference of 8.
    EXPECT_EQ(result.Pips, (std::vector<int>{30, 22}));
    EXPECT_EQ(result.Winners, std::vector<int>{1});
    EXPECT_EQ(result.Gains, (std::vector<int>{0, 30}));

    // A pass forced by the clock also counts toward the blocked round.
    Round forced(CLASSIC, 2, Deal({DOUBLES, NO_SIX}));
    // Seat 0 could play 6:6, so a plain pass would be refused as ILLEGAL; the true argument lets
    // it through.
    ASSERT_EQ(forced.Pass(0, true), Round::Refusal::NONE);
    EXPECT_EQ(forced.Turn(), 1);
    EXPECT_EQ(forced.Passes(), 1);
}

// Plays whole rounds the way scripted players do and checks what every round must keep.
TEST(TableRules, WholeRoundsKeepTheTilesTheChainAndTheScoresOfEachType) {
    struct Case {
        int type, players;
    };
    const std::vector<Case> cases = {{CLASSIC, 2}, {CLASSIC, 3}, {CLASSIC, 4}, {BLOCK, 2},
                                     {BLOCK, 4},   {GOAT, 3},    {GOAT, 4}};
    int blocked = 0, emptied = 0;
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(::testing::Message()
                         << "type " << c.type << ", " << c.players << ", seed " << seed);
            std::vector<int> tiles = FullSet();
            std::shuffle(tiles.begin(), tiles.end(), std::mt19937(seed));
            Round round(c.type, c.players, tiles);
            // The limit of 200 steps keeps a round that never ends from hanging the test; the
            // check of Over after the loop then fails.
            for (int step = 0; step < 200 && !round.Over(); ++step) {
                const int seat = round.Turn();
                switch (round.ModeOf(seat)) {
                    case STEP: {
                        auto move = round.BestMove(seat);
                        ASSERT_TRUE(move);
                        ASSERT_EQ(round.Play(seat, move->Value, move->End), Round::Refusal::NONE);
                        break;
                    }
                    case TAKE:
                        ASSERT_NE(c.type, BLOCK);
                        ASSERT_TRUE(round.Draw(seat));
                        break;
                    case SKIP:
                        ASSERT_TRUE(round.Moves(seat).empty());
                        ASSERT_EQ(round.Pass(seat), Round::Refusal::NONE);
                        break;
                    default:
                        FAIL() << "the player to move has no turn mode";
                }
            }
            ASSERT_TRUE(round.Over());

            // Every tile is somewhere exactly once; neighbours in the chain touch.
            std::multiset<int> all;
            for (int seat = 0; seat < c.players; ++seat)
                for (int tile : round.Hand(seat))
                    all.insert(tile);
            const auto& chain = round.Chain().Tiles();
            for (std::size_t i = 0; i < chain.size(); ++i) {
                // A tile turned in the chain has another value than in a hand; Canonical undoes
                // the turn so that the multiset holds one spelling for each tile.
                all.insert(Canonical(chain[i]));
                if (i > 0) {
                    // High reads the first half and Low the second, even in a turned tile: 1:6
                    // before 6:6 touches because Low(1:6) and High(6:6) are both 6.
                    EXPECT_EQ(Low(chain[i - 1]), High(chain[i]));
                }
            }
            EXPECT_EQ(all.size() + round.BoneyardCount(), static_cast<std::size_t>(TILES_MAX));
            EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());

            Round::Result result = round.Score();
            ASSERT_EQ(static_cast<int>(result.Pips.size()), c.players);
            ASSERT_FALSE(result.Winners.empty());
            const int lowest = *std::min_element(result.Pips.begin(), result.Pips.end());
            int lost = 0;
            for (int seat = 0; seat < c.players; ++seat) {
                bool winner = std::count(result.Winners.begin(), result.Winners.end(), seat);
                if (round.Blocked()) {
                    EXPECT_EQ(winner, result.Pips[seat] == lowest) << "seat " << seat;
                }
                lost += winner ? 0 : result.Pips[seat];
            }
            if (round.Blocked()) {
                ++blocked;
            } else {
                ++emptied;
                ASSERT_EQ(result.Winners.size(), 1u);
                EXPECT_TRUE(round.Hand(result.Winners[0]).empty());
            }
            for (int seat = 0; seat < c.players; ++seat) {
                bool winner = std::count(result.Winners.begin(), result.Winners.end(), seat);
                // In GOAT each seat is charged its own pips. In the other types each winner gets
                // the losers' whole sum, undivided: pips 5, 9, 5 in a blocked round give 9, 0, 9.
                int expected = c.type == GOAT ? result.Pips[seat] : winner ? lost : 0;
                EXPECT_EQ(result.Gains[seat], expected) << "seat " << seat;
            }
        }
    }
    // Both endings were seen.
    EXPECT_GT(blocked, 0);
    EXPECT_GT(emptied, 0);
}

TEST(TableRules, TheGameEndsAtItsScoreWithTheLosersStakesSharedByTheWinners) {
    using Result = Round::Result;
    using Scores = std::vector<std::pair<int, int>>;
    // told lists pairs of seat and total score after the round. CLASSIC and BLOCK name only the
    // round's winners, GOAT names each seat.
    struct Step {
        Result round;
        Scores told;
    };
    struct Case {
        const char* name;
        int type, players;
        std::vector<Step> steps;
        bool over;
        std::vector<int> winners;
        std::vector<long long> changes;  // at a bet of 100
        int nextStarter;
    };
    // In the first case 40 + 61 makes 101 and ends the game. The loser pays the bet: with three
    // players and one loser, -100 is split into 50 for each of two winners. In GOAT the seats that
    // reach the score lose, and if all of them do, only the highest does, here 120 against two
    // 101s. The next starter is the first winner of the last round, not of the game: in the first
    // goat case the game's winners are 0 and 1, but seat 1 starts.
    const std::vector<Case> cases = {
        {"classic: the winner's points add up to the game's score",
         CLASSIC,
         2,
         {{{{40, 0}, {1}, {0, 40}}, {{1, 40}}}, {{{61, 0}, {1}, {0, 61}}, {{1, 101}}}},
         true,
         {1},
         {-100, 100},
         1},
        {"classic: two winners of a blocked round are both told",
         CLASSIC,
         3,
         {{{{5, 9, 5}, {0, 2}, {9, 0, 9}}, {{0, 9}, {2, 9}}}},
         false,
         {0, 2},
         {50, -100, 50},
         0},
        {"block: tied at the end, two winners share one stake",
         BLOCK,
         3,
         {{{{0, 0, 0}, {0, 2}, {120, 0, 120}}, {{0, 120}, {2, 120}}}},
         true,
         {0, 2},
         {50, -100, 50},
         0},
        {"goat: every seat is told; the one who reaches the score loses",
         GOAT,
         3,
         {{{{10, 0, 101}, {1}, {10, 0, 101}}, {{0, 10}, {1, 0}, {2, 101}}}},
         true,
         {0, 1},
         {50, 50, -100},
         1},
        {"goat: when all reach the score, the highest are the goats",
         GOAT,
         3,
         {{{{101, 120, 101}, {0, 2}, {101, 120, 101}}, {{0, 101}, {1, 120}, {2, 101}}}},
         true,
         {0, 2},
         {50, -100, 50},
         0},
        {"goat: below the score the game goes on",
         GOAT,
         2,
         {{{{30, 0}, {1}, {30, 0}}, {{0, 30}, {1, 0}}}},
         false,
         {0, 1},
         {0, 0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.type, c.players, 101);
        EXPECT_EQ(game.NextStarter(), -1);
        for (const Step& step : c.steps)
            EXPECT_EQ(game.AddRound(step.round), step.told);
        EXPECT_EQ(game.Over(), c.over);
        EXPECT_EQ(game.NextStarter(), c.nextStarter);
        // The winners and changes of a row are compared only for a finished game.
        if (c.over) {
            EXPECT_EQ(game.Winners(), c.winners);
            EXPECT_EQ(game.Changes(100), c.changes);
        }
    }
}

}  // namespace
}  // namespace apptest
