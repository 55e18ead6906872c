/*
 * Answers pointer enter and exit with scale tweens on the object's own rectangle, which Awake
 * looks up; without one the handlers do nothing.
 */
#include "ui/ScaleButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void ScaleButton::Awake() {
    _transform = gameObject()->TransformAs<engine::RectTransform>();
}

void ScaleButton::OnPointerEnter(engine::PointerEventData&) {
    if (!_transform)
        return;
    engine::Tweens::Kill(_transform);
    engine::Tweens::Scale(*_transform, DOWN_SCALE_SIZE, DOWN_DURATION);
}

void ScaleButton::OnPointerExit(engine::PointerEventData&) {
    if (!_transform)
        return;
    engine::Tweens::Kill(_transform);
    // From the current scale up to 1.05 in 0.1 seconds, then to 1 in 0.2.
    engine::Tweens::CreateSequence()
        ->Append(engine::Tweens::Scale(*_transform, UP_SCALE_SIZE, UP_DURATION))
        ->Append(engine::Tweens::Scale(*_transform, NORMAL_SCALE_SIZE, DOWN_DURATION));
}

void ScaleButton::OnDestroy() {
    if (_transform)
        engine::Tweens::Kill(_transform);
}
