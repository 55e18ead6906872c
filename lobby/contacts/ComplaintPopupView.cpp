/*
 * Slides the popup's rectangle vertically as the keyboard comes and goes.
 */
#include "lobby/contacts/ComplaintPopupView.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

void ComplaintPopupView::Awake() {
    CustomPopupView::Awake();
    _container = gameObject()->TransformAs<engine::RectTransform>();
}

void ComplaintPopupView::Move(bool isMoveTop) {
    if (!_container)
        return;
    // The running slide is stopped first, or two tweens would drive the rectangle at once.
    engine::Tweens::Kill(_container);
    engine::Tweens::AnchorMoveY(*_container, isMoveTop ? OFFSET : 0.0f, DURATION);
}
