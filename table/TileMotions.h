#pragma once
// Motions that several table components give a tile: back to the boneyard pile after a round,
// and the delay of a hand's next layout.

#include <functional>

#include "engine/Services.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Exec.h"
#include "table/TileUtils.h"

namespace engine {
class GameObject;
}
class TileController;

// A hand lays itself out this long after its latest change; a table being rebuilt (the factor at
// its instant value) still waits half a second, so a burst of changes ends in one layout.
float HandRefreshDelay(float animation);

// Puts off a hand's layout: stops the one pending in routineId and schedules process on the hand
// after HandRefreshDelay, clearing routineId first; nothing runs once the hand is gone.
template <class Hand>
void ScheduleHandRefresh(Hand& hand, int Hand::*routineId, void (Hand::*process)(),
                         float animation) {
    auto* exec = engine::Services::Get<Exec>();
    exec->Stop(hand.*routineId);
    auto weak = hand.template WeakThis<Hand>();
    hand.*routineId = exec->RunAfterDelay(HandRefreshDelay(animation), [weak, routineId, process] {
        if (auto self = weak.Lock()) {
            (*self).*routineId = -1;
            ((*self).*process)();
        }
    });
}

// Turns tile face down over duration, hiding its dots halfway, then calls turned with it; nothing
// is called once the tile is gone.
void TurnFaceDown(TileController& tile, float duration,
                  std::function<void(TileController&)> turned);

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
