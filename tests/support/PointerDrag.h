#pragma once
// Moves a pressed pointer from one point to another in equal steps, as a finger would.

#include "engine/input/EventSystem.h"

namespace testsupport {

inline void MovePointerInSteps(engine::EventSystem& events, engine::Vector2 from,
                               engine::Vector2 to, int steps = 4) {
    for (int i = 1; i <= steps; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        events.PointerMove(0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
}

}  // namespace testsupport
