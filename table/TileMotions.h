#pragma once
// Motions that several table components give a tile: back to the boneyard pile after a round,
// and the delay of a hand's next layout.

#include <functional>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "table/TileUtils.h"

namespace engine {
class GameObject;
}
class TileController;

// A hand lays itself out this long after its latest change; a table being rebuilt (the factor at
// its instant value) still waits half a second, so a burst of changes ends in one layout.
float HandRefreshDelay(float animation);

struct PileMotion {
    float animation = 1;   // the table's duration factor
    float scaleDelay = 0;  // before the tile shrinks to its pile size
    float moveDelay = 0;   // before it moves
    bool fadeIn = false;   // also fades the tile fully in
};

// After the tile has turned face down: shrinks it to its pile size, gives it a random turn and
// place around pile, reparents it to container when it lands (then calls landed) and clears its
// flags.
void SendToPile(TileController& tile, engine::Vector3 pile, const PileMotion& motion,
                TileRandom& random, engine::Weak<engine::GameObject> container,
                std::function<void(TileController&)> landed = {});
