#include "ui/SelectorButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void SelectorButton::Awake() {
    _rect = gameObject()->TransformAs<engine::RectTransform>();
}

void SelectorButton::ChangeState(int state) {
    bool value = state < 0 ? !_state : state != 0;
    _state = value;
    // A listener may destroy this button's bar; hold it for the rest of the call.
    auto self = SharedFromBase();
    RaiseStateChange(value);
    SetState(_state ? 1 : 0);
}

void SelectorButton::SetState(int state) {
    _state = state != 0;
    ShowTargets(_state);
}

void SelectorButton::Shake() {
    if (!_rect)
        return;
    // The position at rest is taken at the first shake: a template may place the button after
    // creating it, and a later shake never starts from a position a running shake left behind.
    if (!_hasOriginal) {
        _original = _rect->anchoredPosition();
        _hasOriginal = true;
    }
    engine::RectTransform& rect = *_rect;
    engine::Tweens::CreateSequence()
        ->Append(engine::Tweens::ShakeAnchorPos(rect, 1, 5, {10, 90, true}))
        ->Append(engine::Tweens::AnchorMove(rect, _original, 1));
}

void SelectorButton::OnPointerClick(engine::PointerEventData&) {
    ChangeState(-1);
}
