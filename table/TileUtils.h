#pragma once
// Tile values and the small helpers every table component shares. A value is (x << 3) | y with
// halves x and y from 0 to 6; -1 is a face-down tile whose halves are unknown. In the chain a
// tile's x faces the head (end 0) and its y the tail (end 1).

#include <random>
#include <string>
#include <utility>

#include "engine/Transform.h"

using TileRandom = std::mt19937;

class TileUtils {
public:
    TileUtils() = delete;

    static constexpr std::pair<float, float> RANDOM_RANGE{0.0f, 0.25f};
    static constexpr std::pair<float, float> RANDOM_ROTATION_RANGE{-90.0f, 90.0f};
    static constexpr std::pair<float, float> RANDOM_POSITION_RANGE{-192.0f, 192.0f};

    static constexpr int MakeValue(int x, int y) { return (x << 3) | y; }
    static constexpr int X(int value) { return value >> 3; }
    static constexpr int Y(int value) { return value & 7; }
    // Swaps the halves; -1 stays -1.
    static constexpr int Reverse(int value) {
        return value < 0 ? -1 : (value >> 3) | ((value & 7) << 3);
    }
    // (x, y) as the value lies.
    static constexpr std::pair<int, int> Values(int value) { return {X(value), Y(value)}; }
    // (larger half, smaller half), whatever the orientation.
    static constexpr std::pair<int, int> RealValues(int value) {
        int x = X(value), y = Y(value);
        return x >= y ? std::pair{x, y} : std::pair{y, x};
    }
    // A tile value of a double-six set: both halves 0 to 6.
    static constexpr bool IsValidValue(int value) {
        return value >= 0 && X(value) <= 6 && Y(value) <= 6;
    }

    static bool IsDoubleValue(int value) { return X(value) == Y(value); }
    // "x:y".
    static std::string NormalizeValue(int value);

    // Jitter of tiles going back to the boneyard pile; both bounds are reachable.
    static float GetDelay(TileRandom& random);
    static engine::Vector3 RandomizeRotation(TileRandom& random);
    // x within the position range, y within half of it.
    static engine::Vector3 RandomizePosition(engine::Vector3 position, TileRandom& random);
};
