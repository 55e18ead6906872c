/*
 * Tweens the button's local y to -48 (-64 + 16) on a press and back to -64 on a release; without a
 * rect transform both do nothing.
 */
#include "ui/FooterJumpButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void FooterJumpButton::Awake() {
    _transform = gameObject()->TransformAs<engine::RectTransform>();
}

void FooterJumpButton::OnPointerDown(engine::PointerEventData&) {
    if (_transform)
        engine::Tweens::LocalMoveY(*_transform, NORMAL_POSITION + OFFSET, UP_DURATION);
}

void FooterJumpButton::OnPointerUp(engine::PointerEventData&) {
    if (_transform)
        engine::Tweens::LocalMoveY(*_transform, NORMAL_POSITION, DOWN_DURATION);
}
