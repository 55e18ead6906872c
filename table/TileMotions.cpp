/*
 * Chains tile motions through callbacks that hold weak references, because a tile may be destroyed
 * while a motion is still pending. SendToPile scales its durations by the table's factor but uses
 * the delays in PileMotion as given.
 */
#include "table/TileMotions.h"

#include "engine/GameObject.h"
#include "foundation/GameConsts.h"
#include "table/TileController.h"

float HandRefreshDelay(float animation) {
    // The exact float comparison relies on the factor having been assigned from the same constant;
    // a computed value could miss it.
    return animation == GameConsts::ANIMATION_FLASH
               ? GameConsts::HAND_REFRESH_DELAY_FIX * GameConsts::ANIMATION_NORMAL
               : GameConsts::HAND_REFRESH_DELAY * animation;
}

void TurnFaceDown(TileController& tile, float duration,
                  std::function<void(TileController&)> turned) {
    engine::Weak<TileController> held(&tile);
    auto half = [held] {
        if (auto* t = held.Get())
            t->HideDots();
    };
    tile.Flip(
        false, duration, 0,
        [held, turned] {
            if (auto* t = held.Get())
                turned(*t);
        },
        half);
}

void SendToPile(TileController& tile, engine::Vector3 pile, const PileMotion& motion,
                TileRandom& random, engine::Weak<engine::GameObject> container,
                std::function<void(TileController&)> landed) {
    const float a = motion.animation;
    tile.Scale(GameConsts::TILE_SCALE_SIZE, GameConsts::TILE_SCALE_TIME * a, motion.scaleDelay);
    tile.Rotate(TileUtils::RandomizeRotation(random), GameConsts::TILE_ROTATE_TIME * a);
    engine::Weak<TileController> weak(&tile);
    tile.Move(TileUtils::RandomizePosition(pile, random), GameConsts::TILE_MOVE_TIME * a,
              motion.moveDelay, [weak, container, landed = std::move(landed)] {
                  auto* t = weak.Get();
                  auto* parent = container.Get();
                  if (!t)
                      return;
                  // A vanished container leaves the tile under its present parent, and landed
                  // still runs.
                  if (parent)
                      t->gameObject()->SetParent(parent, true);
                  if (landed)
                      landed(*t);
              });
    if (motion.fadeIn)
        tile.Fade(false, a * 0.5f);
    // Cleared at once, not on landing: while still flying, the tile already counts as neither
    // played nor taken.
    tile.IsPlayed = false;
    tile.IsTaken = false;
    tile.IsUser = false;
}
