/*
 * Checks how the table lays a chain of domino tiles, rebuilds one from saved values and finishes
 * the commands that wait for it. Tests place tiles either directly with AddTileToTable or as live
 * play does: ask GetNextTileInfo for a place, take a pool tile, move it there, hand it to
 * ThrowTile, then call CheckAndCorrect. Direction 0 is the head of the chain and 1 the tail.
 * Finished commands land in the recorder, "GI" after a restore and "t" after a played tile. The
 * last test ties both paths together by comparing live layouts with restored ones.
 */
#include "table/TableController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/ui/Theme.h"
#include "foundation/GameConsts.h"
#include "tests/table/TableFixture.h"

namespace {

using engine::Vector3;
using tabletest::TableTest;

// The order of the halves matters: 2:5 and 5:2 are different values of the same tile. In a chain x
// faces the head and y the tail.
int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

Vector3 Relative(const Vector3& p, const Vector3& centre) {
    return {p.x - centre.x, p.y - centre.y, p.z - centre.z};
}

Json Values(const std::vector<int>& values) {
    Json array = Json::Array();
    for (int v : values)
        array.Add(v);
    return array;
}

TEST_F(TableTest, FirstTileLiesAtTheCentreTurnedByItsHalves) {
    auto* table = MakeTable(900, 700);
    struct Case {
        int value;
        Vector3 angle;
    };
    // A first tile has no neighbour, so its halves alone decide the turn: a larger second half, a
    // larger first half and a double each get their own angle. Asking for a place does not change
    // the table, which lets one empty table serve all three cases.
    for (const Case& c :
         {Case{V(2, 5), GameConsts::FLIP_HORIZONTAL_ANGLE},
          Case{V(5, 2), GameConsts::HORIZONTAL_ANGLE}, Case{V(3, 3), GameConsts::FLIP_ANGLE}}) {
        TileInfo info = table->GetNextTileInfo(c.value, 1);
        EXPECT_EQ(info.position, table->CenterPosition());
        EXPECT_EQ(info.rotation, c.angle);
    }
    table->AddTileToTable(V(5, 2), 1);
    auto* first = table->GetTileFromDirection(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Rotation(), GameConsts::HORIZONTAL_ANGLE);
    EXPECT_TRUE(first->IsPlayed);
}

TEST_F(TableTest, DoubleLiesCrosswiseAndCloser) {
    auto* table = MakeTable(900, 700);
    const Vector3 centre = table->CenterPosition();
    table->AddTileToTable(V(6, 3), 1);
    table->AddTileToTable(V(3, 3), 1);
    table->AddTileToTable(V(3, 1), 1);
    auto tiles = table->TilesOnTable();
    // A step between two plain tiles is 130, as the 260 after two of them in
    // LayoutReadsTheTargetOfAMoveStillRunning shows. Next to a double it is 100, so the third tile
    // lies at 100 + 100 = 200.
    EXPECT_EQ(Relative(tiles[1]->Position(), centre), (Vector3{100, 0, 0}));
    EXPECT_EQ(tiles[1]->Rotation(), GameConsts::FLIP_ANGLE);
    EXPECT_EQ(Relative(tiles[2]->Position(), centre), (Vector3{200, 0, 0}));
}

TEST_F(TableTest, RestoreBuildsOutwardFromTheFirstTile) {
    auto* table = MakeTable(900, 700);
    // The first tile 1:6 stands at index 2. The head side is laid outward from it, 1:1 before 5:1,
    // and 6:3 follows on the tail.
    table->Restore(Values({V(5, 1), V(1, 1), V(1, 6), V(6, 3)}), V(1, 6));
    EXPECT_EQ(ChainValues(*table), (std::vector<int>{V(5, 1), V(1, 1), V(1, 6), V(6, 3)}));
    // Pool tiles are handed out in placement order: first, then the head side, then the tail.
    std::vector<int> order;
    for (auto& weak : table->AllTiles())
        if (auto* tile = weak.Get(); tile && tile->IsPlayed)
            order.push_back(tile->Value());
    EXPECT_EQ(order, (std::vector<int>{V(1, 6), V(1, 1), V(5, 1), V(6, 3)}));
    EXPECT_EQ(table->FirstTile(), V(1, 6));
    EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI"}));
}

TEST_F(TableTest, RestoreShrinksAChainOfSixteenBeforePlacingIt) {
    struct Case {
        int tiles;
        bool tablet;
        float coef;
    };
    // Fifteen tiles keep the full size and the sixteenth brings the shrink; on a tablet even two
    // tiles are shrunk.
    for (const Case& c : {Case{15, false, 1.0f}, Case{16, false, GameConsts::SCALE_COEF},
                          Case{2, true, GameConsts::SCALE_COEF}}) {
        SCOPED_TRACE(c.tiles);
        context->tablet = c.tablet;
        auto* table = MakeTable(1400, 620, "Table" + std::to_string(c.tiles));
        // A legal line of doubles-free tiles: 0:1 1:2 ... wrapping over the halves.
        std::vector<int> values;
        for (int i = 0; i < c.tiles; ++i)
            values.push_back(V(i % 7, (i + 1) % 7));
        table->Restore(Values(values), values[0]);
        EXPECT_FLOAT_EQ(table->ScaleCoef(), c.coef);
        ui.Step();
        EXPECT_FLOAT_EQ(table->TilesOnTable()[0]->gameObject()->transform().localScale.x,
                        GameConsts::TILE_TABLE_SCALE_SIZE * c.coef);
    }
}

TEST_F(TableTest, RestoreWithAFirstTileOutsideTheChainRebuildsFromTheLastAndReleases) {
    auto* table = MakeTable(900, 700);
    // 4:4 is not in the chain, so the last tile 6:3 takes the centre instead and the problem is
    // reported once. "GI" must still be finished, or the commands behind it would be held up.
    table->Restore(Values({V(5, 1), V(1, 6), V(6, 3)}), V(4, 4));
    EXPECT_EQ(ChainValues(*table), (std::vector<int>{V(5, 1), V(1, 6), V(6, 3)}));
    EXPECT_EQ(table->TilesOnTable()[2]->Position(), table->CenterPosition());
    EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI"}));
    EXPECT_EQ(ui.ErrorReports().size(), 1u);
}

TEST_F(TableTest, RestoreRefusesABadTableStateBeforeMovingAnything) {
    auto* table = MakeTable(900, 700);
    // 63 is 7 * 8 + 7, halves that a double-six set does not have. The second list is one longer
    // than the pool of 28. Both must throw before a tile is taken, so the table is still empty
    // afterwards.
    EXPECT_THROW(table->Restore(Values({V(1, 2), 63}), V(1, 2)), std::invalid_argument);
    std::vector<int> all(29, V(1, 2));
    EXPECT_THROW(table->Restore(Values(all), V(1, 2)), std::out_of_range);
    EXPECT_TRUE(table->TilesOnTable().empty());
    EXPECT_EQ(table->TilesInGame(), 0);
}

TEST_F(TableTest, EmptyRestoreOnlyReleases) {
    auto* table = MakeTable(900, 700);
    table->Restore(Json::Array(), -1);
    EXPECT_TRUE(table->TilesOnTable().empty());
    EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI"}));
}

TEST_F(TableTest, PoolHandsOutTwentyEightTilesAndCountsTheBoneyard) {
    auto* table = MakeTable(900, 700);
    for (int i = 0; i < 8; ++i)
        table->GetTile();
    EXPECT_EQ(DeckCount(*table), 20);
    context->state.TypeOfGame = static_cast<int>(GameType::BLOCK);
    table->GetTile();
    EXPECT_EQ(DeckCount(*table), -1);
    // Nine tiles are out by now, so the loop empties the pool, and one more request has to throw
    // instead of handing out a tile twice.
    for (int i = 9; i < GameConsts::TILES_MAX; ++i)
        table->GetTile();
    EXPECT_THROW(table->GetTile(), std::out_of_range);
}

TEST_F(TableTest, CheckDropAvailableByTileAndByHand) {
    auto* table = MakeTable(900, 700);
    // The pair is (head, tail). Halves of -1 ask about the whole hand instead of one tile. On an
    // empty chain only the tail is offered, even for an empty hand.
    EXPECT_EQ(table->CheckDropAvailable(-1, -1), std::pair(false, true));
    EXPECT_EQ(table->CheckDropAvailable(3, 5), std::pair(false, true));
    table->AddTileToTable(V(6, 3), 1);
    table->ThrowTile(1, nullptr);  // nothing to record
    struct Case {
        int x, y;
        std::pair<bool, bool> fits;
    };
    // The open halves are 6 at the head and 3 at the tail, so 6:1 fits the head, 3:3 the tail, 3:6
    // both and 0:1 neither.
    for (const Case& c : {Case{6, 1, {true, false}}, Case{3, 3, {false, true}},
                          Case{3, 6, {true, true}}, Case{0, 1, {false, false}}}) {
        SCOPED_TRACE(std::to_string(c.x) + ":" + std::to_string(c.y));
        EXPECT_EQ(table->CheckDropAvailable(c.x, c.y), c.fits);
    }
    // The -1 holds no tile and is skipped; 2:6 alone makes the head available.
    context->hand = {V(0, 1), -1, V(2, 6)};
    EXPECT_EQ(table->CheckDropAvailable(-1, -1), std::pair(true, false));
    context->hand = {V(3, 0)};
    EXPECT_EQ(table->CheckDropAvailable(-1, -1), std::pair(false, true));
}

TEST_F(TableTest, RefusedTileIsTakenBackWithItsTurn) {
    auto* table = MakeTable(900, 700);
    for (int v : {V(6, 3), V(3, 5), V(5, 1), V(1, 2)})
        table->AddTileToTable(v, 1);
    const ChainCounters before = table->Layout().counters;
    // 2:4 turns the tail; a refusal takes the tile and the turn back.
    TileInfo info = table->GetNextTileInfo(V(2, 4), 1);
    auto* tile = table->GetTile();
    tile->SetValue(V(2, 4));
    tile->Move(info.position, 0.25f);
    table->ThrowTile(1, tile);
    EXPECT_NE(table->Layout().counters, before);
    // A prediction in between (the drop zones do one) must not spoil the roll-back.
    Vector3 angle;
    table->CalculateTilePosition(2, 1, info.position, info.rotation, false, false, 1, angle, true);
    table->RemoveTileFromDirection(1);
    EXPECT_EQ(table->Layout().counters, before);
    EXPECT_EQ(ChainValues(*table).back(), V(1, 2));
}

TEST_F(TableTest, LayoutReadsTheTargetOfAMoveStillRunning) {
    auto* table = MakeTable(900, 700);
    table->AddTileToTable(V(6, 3), 1);
    auto* tile = table->GetTile();
    tile->SetValue(V(3, 5));
    TileInfo info = table->GetNextTileInfo(V(3, 5), 1);
    // Ten seconds keep the tile close to its start after one step. The next place must be counted
    // from the target of the move at 130, which gives 130 + 130 = 260; counted from where the tile
    // is now it would be wrong.
    tile->Move(info.position, 10.0f);
    tile->Rotate(info.rotation, 10.0f);
    table->ThrowTile(1, tile);
    ui.Step();
    TileInfo next = table->GetNextTileInfo(V(5, 1), 1);
    EXPECT_EQ(Relative(next.position, table->CenterPosition()), (Vector3{260, 0, 0}));
}

// A line in which neighbours share a half and no tile is a double. Step 6 gives 6:0 and step 7
// gives 0:1 again, so more than seven tiles repeat values; Restore accepts that.
std::vector<int> Line(int tiles) {
    std::vector<int> values;
    for (int i = 0; i < tiles; ++i)
        values.push_back(V(i % 7, (i + 1) % 7));
    return values;
}

TEST_F(TableTest, SixteenthTileShrinksTheChainAfterTheWait) {
    struct Case {
        int tiles;  // in the chain after the announced tile
        bool shrinks;
    };
    for (const Case& c : {Case{15, false}, Case{16, true}}) {
        SCOPED_TRACE(c.tiles);
        recorder->finished.clear();
        auto* table =
            MakeTable(Theme::TABLE_AREA.x, Theme::TABLE_AREA.y, "Shrink" + std::to_string(c.tiles));
        auto values = Line(c.tiles);
        // Restores all but the last tile, so the one played below is the fifteenth or the
        // sixteenth.
        table->Restore(Values(std::vector<int>(values.begin(), values.end() - 1)), values[0]);
        TileInfo info = table->GetNextTileInfo(values.back(), 1);
        auto* tile = table->GetTile();
        tile->SetValue(values.back());
        tile->Move(info.position, 0.25f);
        tile->Rotate(info.rotation, 0.25f);
        table->ThrowTile(1, tile);
        table->CheckAndCorrect();
        ui.StepSeconds(0.4f);  // the wait is 2 x 0.25 s
        EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI"}));
        EXPECT_FLOAT_EQ(table->ScaleCoef(), 1.0f);
        // 0.4 + 0.2 = 0.6 s passes the wait of 0.5 s, and forty more frames leave room for the
        // shrink before "t" is finished.
        ui.StepSeconds(0.2f + 40 * uitest::UiHarness::FRAME);
        EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI", "t"}));
        EXPECT_FLOAT_EQ(table->ScaleCoef(), c.shrinks ? GameConsts::SCALE_COEF : 1.0f);
        EXPECT_EQ(table->TilesOnTable().size(), static_cast<std::size_t>(c.tiles));
        if (c.shrinks) {
            EXPECT_EQ(table->TilesOnTable()[0]->Position(), table->CenterPosition());
        }
    }
}

TEST_F(TableTest, OnATabletTheShrinkReleasesAtOnce) {
    context->tablet = true;
    auto* table = MakeTable(900, 700);
    table->Restore(Values({V(1, 2)}), V(1, 2));
    table->CheckAndCorrect();
    // No frame is stepped before this check, so "t" has to be finished inside CheckAndCorrect
    // itself.
    EXPECT_EQ(recorder->finished, (std::vector<std::string>{"GI", "t"}));
}

// Plays tiles as the table does when the server announces them, waiting for each "t" to be
// released (the shrink of a long chain included).
class LivePlay {
public:
    LivePlay(TableTest& test, TableController& table, uitest::UiHarness& ui,
             tabletest::FinishRecorder& recorder)
        : _table(table), _ui(ui), _recorder(recorder) {
        (void)test;
    }

    // The place is asked for before ThrowTile, since it depends on the chain without the new tile.
    // The count is taken before CheckAndCorrect, so a release inside that call is noticed too. A
    // failed assertion leaves only this function, not the calling test.
    void Play(int value, int direction) {
        TileInfo info = _table.GetNextTileInfo(value, direction);
        auto* tile = _table.GetTile();
        tile->SetValue(value);
        tile->Move(info.position, GameConsts::ANIMATION_FLASH);
        tile->Rotate(info.rotation, GameConsts::ANIMATION_FLASH);
        tile->IsPlayed = true;
        _table.ThrowTile(direction, tile);
        std::size_t released = Count();
        _table.CheckAndCorrect();
        for (int frame = 0; frame < 200 && Count() == released; ++frame)
            _ui.Step();
        ASSERT_EQ(Count(), released + 1) << "the table never released \"t\"";
    }
    int Shifts() const { return _shifts; }

private:
    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count(_recorder.finished.begin(), _recorder.finished.end(), "t"));
    }
    TableController& _table;
    uitest::UiHarness& _ui;
    tabletest::FinishRecorder& _recorder;
    int _shifts = 0;
};

// A random legal round over a double-six set: each step plays a random tile of those left that
// fits either end, oriented as the chain wants it.
std::vector<std::pair<int, int>> RandomRound(std::mt19937& random) {
    // All 28 tiles, larger half first: x = 2 and y = 5 give the entry 5:2. Either half may have to
    // face the chain, so both orientations are tried below.
    std::vector<int> left;
    for (int x = 0; x <= 6; ++x)
        for (int y = x; y <= 6; ++y)
            left.push_back(V(y, x));
    std::shuffle(left.begin(), left.end(), random);
    std::vector<std::pair<int, int>> plays;
    int head = -1, tail = -1;
    const int length = std::uniform_int_distribution<int>(4, 28)(random);
    while (static_cast<int>(plays.size()) < length) {
        bool played = false;
        for (std::size_t i = 0; i < left.size() && !played; ++i) {
            int v = left[i], x = TileUtils::X(v), y = TileUtils::Y(v);
            std::vector<std::pair<int, int>> options;  // (value as it lies, end)
            if (plays.empty()) {
                options.push_back({v, 1});
            } else {
                // With a tail of 3, tile 5:3 has y == tail and is laid as 3:5, leaving 5 open. At
                // the head the matching half has to end up as y instead, because x becomes the new
                // open half.
                if (x == tail)
                    options.push_back({V(x, y), 1});
                if (y == tail)
                    options.push_back({V(y, x), 1});
                if (y == head)
                    options.push_back({V(x, y), 0});
                if (x == head)
                    options.push_back({V(y, x), 0});
            }
            if (options.empty())
                continue;
            auto [value, end] =
                options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
            plays.push_back({value, end});
            if (plays.size() == 1) {
                head = TileUtils::X(value);
                tail = TileUtils::Y(value);
            } else if (end == 1) {
                tail = TileUtils::Y(value);
            } else {
                head = TileUtils::X(value);
            }
            // Erasing shifts the later tiles, but setting played ends the scan before i is used
            // again.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            played = true;
        }
        if (!played)
            break;
    }
    return plays;
}

TEST_F(TableTest, RestoredChainLiesWhereLivePlayLaidIt) {
    // Live play adds to both ends in mixed order, while Restore lays the whole head side first and
    // then the tail. Both must give the same positions and rotations, so the layout may not depend
    // on the order of play.
    context->state.Animation = GameConsts::ANIMATION_FLASH;
    // The fixed seed repeats the same rounds from run to run with one standard library; shuffle
    // and the distributions may draw differently in another.
    std::mt19937 random(20261227);
    int games = 0, matched = 0, unshiftedMismatches = 0, shiftedGames = 0;
    for (int game = 0; game < 100; ++game) {
        const std::string name = "Live" + std::to_string(game);
        auto* live = MakeTable(Theme::TABLE_AREA.x, Theme::TABLE_AREA.y, name);
        LivePlay play(*this, *live, ui, *recorder);
        auto plays = RandomRound(random);
        for (auto [value, end] : plays)
            play.Play(value, end);
        const bool shifted = live->Layout().tableOffset.y != 0;

        auto* rebuilt = MakeTable(Theme::TABLE_AREA.x, Theme::TABLE_AREA.y, "Re" + name);
        // The live table's own first tile is passed on, because the chain has to grow from the
        // same tile to land in the same places.
        rebuilt->Restore(Values(ChainValues(*live)), live->FirstTile());
        auto a = live->TilesOnTable(), b = rebuilt->TilesOnTable();
        ASSERT_EQ(a.size(), b.size());
        bool same = true;
        for (std::size_t i = 0; i < a.size(); ++i)
            same = same && a[i]->Position() == b[i]->Position() &&
                   a[i]->Rotation() == b[i]->Rotation();
        ++games;
        matched += same ? 1 : 0;
        unshiftedMismatches += (!same && !shifted) ? 1 : 0;
        shiftedGames += shifted ? 1 : 0;
        engine::Destroy(live->gameObject());
        engine::Destroy(rebuilt->gameObject());
        ui.Step();
    }
    EXPECT_EQ(matched, games) << unshiftedMismatches << " of the mismatches never shifted";
    EXPECT_GT(shiftedGames, 0) << "no round reached a shift; the property covers too little";
}

}  // namespace
