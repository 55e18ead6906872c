#pragma once
// Factory functions of tweens. Each makes a tween on its target, registers it with the tween
// manager and returns it for further settings; its kill key is the target passed in (the
// transform, the graphic, the alpha group, the image). Durations are in seconds.
//
// Moves and rotations: world (Move, Rotate) and local (LocalMove, LocalRotate) values; AnchorMove
// works on a RectTransform's anchored position. Rotations go the shortest way unless told
// otherwise; RotateMode::Add adds the given angles (endless spins with LoopType::Incremental).
// Shake and punch move around the value at the start and end on it.

#include <functional>

#include "engine/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;
class Image;
class AlphaGroup;
class RectTransform;

enum class RotateMode { Shortest, Beyond360, Add };

struct ShakeOptions {
    int vibrato = 10;       // shakes per second
    float randomness = 90;  // degrees of deviation between two shakes (0..180)
    bool fadeOut = true;    // the strength falls to zero over the duration
};

class Tweens {
public:
    static Tween::Ptr Move(Transform& t, Vector3 world, float duration);
    static Tween::Ptr MoveX(Transform& t, float worldX, float duration);
    static Tween::Ptr MoveY(Transform& t, float worldY, float duration);
    static Tween::Ptr LocalMove(Transform& t, Vector3 local, float duration);
    static Tween::Ptr LocalMoveX(Transform& t, float x, float duration);
    static Tween::Ptr LocalMoveY(Transform& t, float y, float duration);
    static Tween::Ptr AnchorMove(RectTransform& t, Vector2 anchored, float duration);
    static Tween::Ptr AnchorMoveX(RectTransform& t, float x, float duration);
    static Tween::Ptr AnchorMoveY(RectTransform& t, float y, float duration);
    static Tween::Ptr SizeDelta(RectTransform& t, Vector2 size, float duration);

    static Tween::Ptr Rotate(Transform& t, Vector3 worldEuler, float duration,
                             RotateMode mode = RotateMode::Shortest);
    static Tween::Ptr LocalRotate(Transform& t, Vector3 euler, float duration,
                                  RotateMode mode = RotateMode::Shortest);

    static Tween::Ptr Scale(Transform& t, Vector3 scale, float duration);
    static Tween::Ptr Scale(Transform& t, float uniform, float duration);
    static Tween::Ptr ScaleX(Transform& t, float x, float duration);
    static Tween::Ptr ScaleY(Transform& t, float y, float duration);

    static Tween::Ptr Fade(Graphic& g, float alpha, float duration);
    static Tween::Ptr Fade(AlphaGroup& g, float alpha, float duration);
    static Tween::Ptr ColorTo(Graphic& g, Color color, float duration);
    static Tween::Ptr Fill(Image& image, float amount, float duration);

    static Tween::Ptr ShakePosition(Transform& t, float duration, Vector3 strength,
                                    ShakeOptions o = {});
    static Tween::Ptr ShakePosition(Transform& t, float duration, float strength,
                                    ShakeOptions o = {});
    static Tween::Ptr ShakeAnchorPos(RectTransform& t, float duration, float strength,
                                     ShakeOptions o = {});
    static Tween::Ptr ShakeRotation(Transform& t, float duration, float strength,
                                    ShakeOptions o = {});
    static Tween::Ptr ShakeScale(Transform& t, float duration, float strength, ShakeOptions o = {});

    // elasticity 0..1: how far the value swings back past the start.
    static Tween::Ptr PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                                    float elasticity = 1);
    static Tween::Ptr PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                                 float elasticity = 1);
    static Tween::Ptr PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato = 10,
                                    float elasticity = 1);
    static Tween::Ptr PunchAnchorPos(RectTransform& t, Vector2 punch, float duration,
                                     int vibrato = 10, float elasticity = 1);

    // A float through getter and setter; owner (optional) ends it when destroyed.
    static Tween::Ptr Float(std::function<float()> get, std::function<void(float)> set, float to,
                            float duration, std::weak_ptr<const Destroyable> owner = {});
    // Calls callback after delay seconds (game time).
    static Tween::Ptr DelayedCall(float delay, std::function<void()> callback);
    static Sequence::SequencePtr CreateSequence();

    // Kills the tweens made on target; with complete they jump to their end first.
    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);
};

}  // namespace engine
