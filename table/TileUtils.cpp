/*
 * Formats tile values and draws random delays, turns and offsets from the caller's generator, so
 * their sequence depends on its state and the order of calls.
 */
#include "table/TileUtils.h"

#include <cstdint>

namespace {

// Uniform over [min, max] with both ends included: std::uniform_real_distribution leaves max out.
float Closed(TileRandom& random, float min, float max) {
    // A float holds every whole number up to 2^24 exactly, so the quotient runs from exactly 0 to
    // exactly 1.
    std::uniform_int_distribution<std::uint32_t> steps(0, 1u << 24);
    return min + (max - min) * (static_cast<float>(steps(random)) / static_cast<float>(1u << 24));
}

}  // namespace

// For 29 the halves are 29 >> 3 = 3 and 29 & 7 = 5, which gives "3:5".
std::string TileUtils::NormalizeValue(int value) {
    return std::to_string(X(value)) + ":" + std::to_string(Y(value));
}

float TileUtils::GetDelay(TileRandom& random) {
    return Closed(random, RANDOM_RANGE.first, RANDOM_RANGE.second);
}

engine::Vector3 TileUtils::RandomizeRotation(TileRandom& random) {
    return {0, 0, Closed(random, RANDOM_ROTATION_RANGE.first, RANDOM_ROTATION_RANGE.second)};
}

engine::Vector3 TileUtils::RandomizePosition(engine::Vector3 position, TileRandom& random) {
    float a = Closed(random, RANDOM_POSITION_RANGE.first, RANDOM_POSITION_RANGE.second);
    float b = Closed(random, RANDOM_POSITION_RANGE.first / 2, RANDOM_POSITION_RANGE.second / 2);
    return {position.x + a, position.y + b, position.z};
}
