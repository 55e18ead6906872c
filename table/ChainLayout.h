#pragma once
// The geometry of the chain of played tiles: where the next tile at an end goes and how it is
// turned, the snake an end makes at the table's edge and the shift of the whole chain after an
// end has turned often enough. Pure functions over a small state value and a predicate that says
// whether a point lies inside the table rectangle; TableController keeps the state and moves the
// tile objects.
//
// Positions are world positions of the table canvas (one unit one pixel, +y up). Offsets are in
// reference units and multiplied by k = scaleFactor * scaleCoef. End 1 runs right and snakes up,
// end 0 runs left and snakes down; every third turn reverses an end's run.

#include <array>
#include <functional>

#include "engine/Transform.h"

struct ChainCounters {
    std::array<int, 2> tableVerticalCounter{0, 0};  // turns since the end's run last reversed
    std::array<int, 2> sideCounter{0, 0};           // turns since the chain last shifted for it
    std::array<bool, 2> isChangeDirections{false, false};  // the end runs back
    friend bool operator==(const ChainCounters&, const ChainCounters&) = default;
};

struct ChainLayoutState {
    ChainCounters counters;
    // The counters as they were when the latest real placement began; a refused tile takes
    // its placement back from here.
    ChainCounters cache;
    float scaleFactor = 1;
    float scaleCoef = 1;
    bool isScaleCorrected = false;
    engine::Vector3 tableOffset;  // the latest shift; only y is ever set

    float K() const { return scaleFactor * scaleCoef; }
};

using InsideTable = std::function<bool(float x, float y)>;

class ChainLayout {
public:
    ChainLayout() = delete;

    static constexpr int SIDE_LIMIT = 3;
    static constexpr float TABLE_OFFSET_FOR_TILES = 128;

    static bool IsVertical(const engine::Vector3& rotation);
    // The rotation of a round's first tile: crosswise for a double, else the larger half toward
    // the larger x.
    static engine::Vector3 FirstTileAngle(int value);

    // Where a tile with halves value1:value2 (as it will lie in the chain) goes next to prev (at
    // position, turned rotation) at end direction; angle receives its rotation. Advances the
    // counters unless isForFake, which only predicts and leaves the state as it was.
    static engine::Vector3 CalculateTilePosition(ChainLayoutState& state, const InsideTable& inside,
                                                 int value1, int value2, engine::Vector3 position,
                                                 engine::Vector3 rotation, bool isDouble,
                                                 bool isPreviousDouble, int direction,
                                                 engine::Vector3& angle, bool isForFake);

    // The shift of the chain once an end has turned SIDE_LIMIT times (one more once shrunk):
    // sets tableOffset and returns true; one end per call, end 0 first.
    static bool CheckTable(ChainLayoutState& state);

    static void ReturnCountersFromCache(ChainLayoutState& state) { state.counters = state.cache; }
    static void ResetCounters(ChainLayoutState& state) { state.counters = ChainCounters{}; }
};
