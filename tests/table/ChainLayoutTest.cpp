/*
 * Checks the arithmetic that lays a domino chain on the table, with plain numbers and no engine or
 * scene. ChainLayout keeps its memory in a ChainLayoutState passed to each call: turn counters, a
 * cached copy, the table offset and the scale. CalculateTilePosition places one tile next to its
 * neighbour and updates the counters, and CheckTable then uses them to decide whether the chain
 * must shift. End 0 is the head, which runs left and then down; end 1 runs right and then up.
 */
#include "table/ChainLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/GameConsts.h"
#include "table/TileUtils.h"

namespace {

using engine::Vector3;

struct Placed {
    Vector3 position;
    Vector3 angle;
};

// A table rectangle centred on the origin.
InsideTable Rectangle(float width, float height) {
    // Captures by value, because the returned function outlives the parameters. The edges count as
    // inside: a width of 900 accepts x from -450 to 450.
    return [=](float x, float y) {
        return x >= -width / 2 && x <= width / 2 && y >= -height / 2 && y <= height / 2;
    };
}

// Lays values at end 1 as live play does (placement, then the shift check), moving every tile by
// the shift as the table does.
class Chain {
public:
    explicit Chain(InsideTable inside) : _inside(std::move(inside)) {}

    // Returns the place before any shift, while the stored tiles, the new one included, are moved.
    // The next tile is therefore placed against the shifted neighbour.
    Placed Add(int value, int direction) {
        Placed placed;
        if (_tiles.empty()) {
            // The first tile has no neighbour to be measured from, so it takes the origin and only
            // its angle is asked for.
            placed = {{0, 0, 0}, ChainLayout::FirstTileAngle(value)};
        } else {
            // Valid only until the new item is inserted below, which may move the vector's
            // storage.
            const Item& prev = direction == 0 ? _tiles.front() : _tiles.back();
            int x = TileUtils::X(value), y = TileUtils::Y(value);
            placed.position = ChainLayout::CalculateTilePosition(
                state, _inside, x, y, prev.placed.position, prev.placed.angle, x == y,
                TileUtils::IsDoubleValue(prev.value), direction, placed.angle, false);
        }
        Item item{value, placed};
        if (direction == 0)
            _tiles.insert(_tiles.begin(), item);
        else
            _tiles.push_back(item);
        // Has to follow the placement, since it reads the counters that the placement has just
        // changed.
        if (ChainLayout::CheckTable(state)) {
            ++shifts;
            for (auto& t : _tiles)
                t.placed.position.y += state.tableOffset.y;
        }
        return placed;
    }
    const Placed& At(std::size_t i) const { return _tiles[i].placed; }

    ChainLayoutState state;
    int shifts = 0;

private:
    // The value stays with the place because the next tile needs to know whether its neighbour is
    // a double.
    struct Item {
        int value;
        Placed placed;
    };
    InsideTable _inside;
    std::vector<Item> _tiles;
};

int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

TEST(ChainLayout, WorkedExampleSnakesUpAndShiftsTheChainDown) {
    struct Case {
        int value;
        Vector3 position;
        Vector3 angle;
    };
    // Four tiles run right in steps of 130 up to x = 390; a fifth at 520 would pass the edge at
    // 450, so 2:4 turns up, 25 outwards and 100 higher. 4:0 follows 125 above it, and 0:6 turns
    // back left, 100 inwards and 25 higher. On the rightward run a value with its larger half
    // first lies at HORIZONTAL_ANGLE, otherwise at FLIP_HORIZONTAL_ANGLE; on the way back 0:6 lies
    // the other way round.
    const Case cases[] = {
        {V(6, 3), {0, 0, 0}, GameConsts::HORIZONTAL_ANGLE},
        {V(3, 5), {130, 0, 0}, GameConsts::FLIP_HORIZONTAL_ANGLE},
        {V(5, 1), {260, 0, 0}, GameConsts::HORIZONTAL_ANGLE},
        {V(1, 2), {390, 0, 0}, GameConsts::FLIP_HORIZONTAL_ANGLE},
        {V(2, 4), {415, 100, 0}, GameConsts::FLIP_ANGLE},
        {V(4, 0), {415, 225, 0}, GameConsts::ORIGIN_ANGLE},
        {V(0, 6), {315, 250, 0}, GameConsts::HORIZONTAL_ANGLE},
    };
    Chain chain(Rectangle(900, 700));
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        Placed placed = chain.Add(c.value, 1);
        EXPECT_EQ(placed.position, c.position);
        EXPECT_EQ(placed.angle, c.angle);
    }
    // The shift comes with the last tile: Add returned y = 250 for it, and the stored place is 250
    // - 128 = 122. The side counter of end 1 starts again from 0.
    EXPECT_EQ(chain.shifts, 1);
    EXPECT_EQ(chain.state.tableOffset.y, -128);
    EXPECT_EQ(chain.At(0).position, (Vector3{0, -128, 0}));
    EXPECT_EQ(chain.At(6).position, (Vector3{315, 122, 0}));
    EXPECT_TRUE(chain.state.counters.isChangeDirections[1]);
    EXPECT_EQ(chain.state.counters.sideCounter[1], 0);
}

}  // namespace

namespace {

const Vector3 ORIGIN{0, 0, 0};

TEST(ChainLayout, PredictionLeavesEveryCounterAsItWas) {
    ChainLayoutState state;
    // Unequal, non-zero numbers, with a cache unlike the counters, so that a reset or a copy
    // between the two would show up in the comparison.
    state.counters.tableVerticalCounter = {1, 2};
    state.counters.sideCounter = {2, 1};
    state.cache.sideCounter = {9, 9};
    const ChainLayoutState before = state;
    Vector3 angle;
    // Outside at once: a real call would turn and count.
    ChainLayout::CalculateTilePosition(state, Rectangle(100, 100), 2, 1, {40, 0, 0},
                                       GameConsts::HORIZONTAL_ANGLE, false, false, 1, angle, true);
    EXPECT_EQ(state.counters, before.counters);
    EXPECT_EQ(state.cache, before.cache);
}

TEST(ChainLayout, TurningEndLooksTenStepsAhead) {
    struct Case {
        int counter;  // turns already made by end 1
        bool turns;
    };
    // The candidate (130, 0) is inside; ten steps further (1430, 0) is not.
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.counter);
        ChainLayoutState state;
        state.counters.tableVerticalCounter[1] = c.counter;
        Vector3 angle;
        Vector3 p = ChainLayout::CalculateTilePosition(state, Rectangle(1000, 1000), 3, 5, ORIGIN,
                                                       GameConsts::HORIZONTAL_ANGLE, false, false,
                                                       1, angle, false);
        // Only leaving the straight place is checked here; where the turned tile goes is covered
        // by other tests. A turn also raises the end's side counter by one.
        EXPECT_EQ(p == (Vector3{130, 0, 0}), !c.turns);
        EXPECT_EQ(state.counters.sideCounter[1], c.turns ? 1 : 0);
    }
}

TEST(ChainLayout, HeadRunsLeftAndSnakesDown) {
    ChainLayoutState state;
    Vector3 angle;
    Vector3 p = ChainLayout::CalculateTilePosition(state, Rectangle(900, 700), 1, 6, ORIGIN,
                                                   GameConsts::HORIZONTAL_ANGLE, false, false, 0,
                                                   angle, false);
    EXPECT_EQ(p, (Vector3{-130, 0, 0}));
    EXPECT_EQ(angle, GameConsts::FLIP_HORIZONTAL_ANGLE);
    // From x = -90 the straight place would be -220, past the edge at -100, so the head turns: 25
    // further left and 100 down, the mirror image of end 1's first turn.
    p = ChainLayout::CalculateTilePosition(state, Rectangle(200, 700), 4, 1, {-90, 0, 0},
                                           GameConsts::HORIZONTAL_ANGLE, false, false, 0, angle,
                                           false);
    EXPECT_EQ(p, (Vector3{-115, -100, 0}));
    EXPECT_EQ(angle, GameConsts::ORIGIN_ANGLE);
}

TEST(ChainLayout, OffsetsScaleWithFactorAndCoefficient) {
    ChainLayoutState state;
    // The two scales multiply: 2 * 0.5 = 1 keeps the plain step of 130. Using just one of them
    // would give 260 or 65.
    state.scaleFactor = 2;
    state.scaleCoef = 0.5f;
    Vector3 angle;
    Vector3 p = ChainLayout::CalculateTilePosition(state, Rectangle(900, 700), 3, 5, ORIGIN,
                                                   GameConsts::HORIZONTAL_ANGLE, false, false, 1,
                                                   angle, false);
    EXPECT_EQ(p, (Vector3{130, 0, 0}));
}

TEST(ChainLayout, ShiftHandlesOneEndPerCallHeadFirst) {
    struct Case {
        bool corrected;
        std::array<int, 2> sides;
        bool shifts;
        float offset;
        std::array<int, 2> after;
    };
    // A side counter of 3 triggers the shift, up by 128 for the head and down by 128 for end 1,
    // and clears that end's counter. With {3, 3} only the head is served, and end 1 keeps its 3
    // for the next call. On a shrunk table the limit is 4 and the distance is scaled as well: 128
    // * 0.8 = 102.4.
    const Case cases[] = {
        {false, {3, 3}, true, 128, {0, 3}},
        {false, {0, 3}, true, -128, {0, 0}},
        {false, {2, 2}, false, 0, {2, 2}},
        {true, {3, 0}, false, 0, {3, 0}},  // shrunk: four turns before a shift
        {true, {4, 0}, true, 128 * 0.8f, {0, 0}},
    };
    for (const Case& c : cases) {
        ChainLayoutState state;
        state.isScaleCorrected = c.corrected;
        state.scaleCoef = c.corrected ? GameConsts::SCALE_COEF : 1.0f;
        state.counters.sideCounter = c.sides;
        EXPECT_EQ(ChainLayout::CheckTable(state), c.shifts);
        EXPECT_FLOAT_EQ(state.tableOffset.y, c.offset);
        EXPECT_EQ(state.counters.sideCounter, c.after);
    }
}

TEST(ChainLayout, TurnNextToADoubleRisesWithoutStepOut) {
    struct Case {
        Vector3 prevRotation;
        Vector3 expected;
    };
    // A first turn beside a double: straight up, 125 from a crosswise one, 100 from a lying one.
    for (const Case& c : {Case{GameConsts::FLIP_ANGLE, {0, 125, 0}},
                          Case{GameConsts::HORIZONTAL_ANGLE, {0, 100, 0}}}) {
        // The table reaches just 50 to each side, so the straight place is outside and the very
        // first tile has to turn. Next to an ordinary tile the turn would also step 25 outwards;
        // here x stays 0.
        ChainLayoutState state;
        Vector3 angle;
        Vector3 p = ChainLayout::CalculateTilePosition(
            state, Rectangle(100, 700), 3, 1, ORIGIN, c.prevRotation, false, true, 1, angle, false);
        EXPECT_EQ(p, c.expected);
        EXPECT_EQ(angle, GameConsts::ORIGIN_ANGLE);
    }
}

}  // namespace
