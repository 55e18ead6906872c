/*
 * Restarts an endless linear turn of Target from zero rotation, or kills it; both do nothing when
 * Target is gone.
 */
#include "ui/Rotator.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void Rotator::Run() {
    engine::GameObject* target = Target.Get();
    if (!target)
        return;
    engine::Transform& t = target->transform();
    engine::Tweens::Kill(&t);
    t.localEulerAngles = {};
    // Incremental loops continue from the angle the last one reached instead of jumping back.
    engine::Tweens::LocalRotate(t, ROTATION_STEP, DURATION, engine::RotateMode::Add)
        ->SetEase(engine::Ease::Linear)
        ->SetLoops(-1, engine::LoopType::Incremental);
}

void Rotator::Stop() {
    if (engine::GameObject* target = Target.Get())
        engine::Tweens::Kill(&target->transform());
}
