/*
 * Places each tile of the chain next to the previous one at its end. While the inside test passes,
 * tiles continue along the run; when it fails, the end turns, and its third turning tile starts a
 * run in the opposite direction. The counters in ChainLayoutState carry this from tile to tile,
 * separately for the two ends, so tiles must be placed in order. CheckTable then reads the turned
 * tiles per side to decide when the table has to shift.
 */
#include "table/ChainLayout.h"

#include "foundation/GameConsts.h"
#include "table/TileUtils.h"

namespace {

using engine::Vector3;

Vector3 Add(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Times(float s, Vector3 v) {
    return {s * v.x, s * v.y, s * v.z};
}

// Turns a tile lying along the run end for end; other angles pass through unchanged.
Vector3 Swapped(const Vector3& angle) {
    if (angle == GameConsts::HORIZONTAL_ANGLE)
        return GameConsts::FLIP_HORIZONTAL_ANGLE;
    if (angle == GameConsts::FLIP_HORIZONTAL_ANGLE)
        return GameConsts::HORIZONTAL_ANGLE;
    return angle;
}

Vector3 Across(int value1, int value2) {
    // Values 6 and 3 give HORIZONTAL_ANGLE, 3 and 6 the flipped one; equal values also take the
    // flipped one.
    return value1 > value2 ? GameConsts::HORIZONTAL_ANGLE : GameConsts::FLIP_HORIZONTAL_ANGLE;
}

// The rotation of a tile that continues the run, before a reversed run swaps it.
Vector3 StraightAngle(bool prevVertical, bool isDouble, int value1, int value2) {
    // A double after a tile lying along the run is set crosswise, so IsVertical is true for it
    // when the next tile is placed.
    if (!prevVertical && isDouble)
        return GameConsts::FLIP_ANGLE;
    return Across(value1, value2);
}

}  // namespace

bool ChainLayout::IsVertical(const Vector3& rotation) {
    // An exact match with the two constants: a rotation caught in mid-animation would count as
    // lying along the run.
    return rotation == GameConsts::ORIGIN_ANGLE || rotation == GameConsts::FLIP_ANGLE;
}

Vector3 ChainLayout::FirstTileAngle(int value) {
    int x = TileUtils::X(value), y = TileUtils::Y(value);
    if (x == y)
        return GameConsts::FLIP_ANGLE;
    return Across(x, y);
}

Vector3 ChainLayout::CalculateTilePosition(ChainLayoutState& state, const InsideTable& inside,
                                           int value1, int value2, Vector3 position,
                                           Vector3 rotation, bool isDouble, bool isPreviousDouble,
                                           int direction, Vector3& angle, bool isForFake) {
    // A prediction keeps its own copy, so it neither changes the counters nor the cache that a
    // refused tile is rolled back from.
    const ChainCounters before = state.counters;
    if (!isForFake)
        state.cache = state.counters;

    const Vector3 H = GameConsts::TILE_TABLE_OFFSET_HORIZONTAL;
    const Vector3 V = GameConsts::TILE_TABLE_OFFSET_VERTICAL;
    const float k = state.K();
    const int d = direction == 0 ? 0 : 1;
    auto& counters = state.counters;
    const bool prevVertical = IsVertical(rotation);
    const float dy = d == 1 ? 1.0f : -1.0f;
    // The lambdas read counters when called, so after the reversal below the same calls give the
    // new direction.
    auto runSign = [&] {
        float s = d == 1 ? 1.0f : -1.0f;
        return counters.isChangeDirections[d] ? -s : s;
    };
    auto step = [&] {
        // The smaller gap applies when either neighbour stands across the run.
        float gap = (prevVertical || isDouble) ? GameConsts::TILE_MEDIUM_OFFSET
                                               : GameConsts::TILE_BIG_OFFSET;
        return H.x * k + gap * k;
    };
    auto straight = [&] {
        Vector3 a = StraightAngle(prevVertical, isDouble, value1, value2);
        return counters.isChangeDirections[d] && !isDouble ? Swapped(a) : a;
    };

    int c = counters.tableVerticalCounter[d];
    float s = runSign();
    float A = step();
    angle = straight();
    Vector3 candidate = Add(position, Times(s, {A, H.y * k, H.z * k}));
    Vector3 result;

    // Once an end has started turning it looks ten steps ahead, so it keeps turning until its
    // run reverses.
    Vector3 tested = candidate;
    // With c at 1 or 2, the tested point lies 11 steps from the previous tile: one to the
    // candidate and ten more. A candidate already outside needs no look-ahead.
    if (c > 0 && inside(candidate.x, candidate.y))
        tested = Add(candidate, Times(10 * s, {A, H.y * k, 0}));

    if (inside(tested.x, tested.y)) {
        result = candidate;
    } else {
        // The turns count 1, 2, 3; the third exceeds 2, resets the counter to 0 and reverses the
        // run. A fourth tile is then tested as an ordinary straight one.
        counters.tableVerticalCounter[d] = c + 1;
        angle = value1 > value2 ? GameConsts::ORIGIN_ANGLE : GameConsts::FLIP_ANGLE;
        float rise = V.y * k;
        float outward = 0;
        // Only the first turning tile leaves the run, so only it may need a shift outward: after a
        // plain tile it moves by the small offset, after a double it stays centred.
        if (c == 0) {
            if (isPreviousDouble) {
                if (prevVertical)
                    rise = V.y * k + GameConsts::TILE_SMALL_OFFSET * k;
            } else {
                outward = GameConsts::TILE_SMALL_OFFSET * k;
            }
        } else if (!isDouble) {
            rise = V.y * k + GameConsts::TILE_SMALL_OFFSET * k;
        } else {
            // A double on a later turn lies across the rising column and needs no extra gap.
            angle = Across(value1, value2);
        }
        result = Add(Add(position, Times(dy, {V.x * k, rise, V.z * k})),
                     Times(s, {outward, H.y * k, H.z * k}));
        counters.sideCounter[d] += 1;

        if (counters.tableVerticalCounter[d] > 2) {
            // The third turn lays the tile back along the reversed run, beside prev.
            counters.tableVerticalCounter[d] = 0;
            counters.isChangeDirections[d] = !counters.isChangeDirections[d];
            // Sign and angle were computed for the old direction, so they are taken again after
            // the flip; the position is rebuilt from the previous tile too.
            s = runSign();
            angle = straight();
            A = step();
            const float back =
                V.y * k - (GameConsts::TILE_SMALL_OFFSET + GameConsts::TILE_MEDIUM_OFFSET) * k;
            result = Add(Add(position, Times(s, {A, H.y * k, H.z * k})),
                         Times(dy, {V.x * k, back, V.z * k}));
            if (isPreviousDouble)
                result =
                    Add(result,
                        Times(dy, {V.x * k, back - GameConsts::TILE_MEDIUM_OFFSET * k, V.z * k}));
        }
    }

    // Only the counters are put back: the predicted position and angle still reach the caller.
    if (isForFake)
        counters = before;
    return result;
}

bool ChainLayout::CheckTable(ChainLayoutState& state) {
    const int limit = state.isScaleCorrected ? SIDE_LIMIT + 1 : SIDE_LIMIT;
    auto& side = state.counters.sideCounter;
    // Tested for equality, so call this after every placed tile; a counter that passed the limit
    // would no longer match. One side is handled per call, side 0 first, and the offset is
    // assigned, not accumulated.
    if (side[0] == limit) {
        side[0] = 0;
        state.tableOffset.y = state.scaleFactor * TABLE_OFFSET_FOR_TILES * state.scaleCoef;
    } else if (side[1] == limit) {
        side[1] = 0;
        state.tableOffset.y = state.scaleFactor * -TABLE_OFFSET_FOR_TILES * state.scaleCoef;
    } else {
        return false;
    }
    return true;
}
