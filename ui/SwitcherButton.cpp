/*
 * A click or a ChangeState call sets the new state, tells the listener and only then updates the
 * targets, so the listener can overrule it.
 */
#include "ui/SwitcherButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void SwitcherButton::Awake() {
    _rect = gameObject()->TransformAs<engine::RectTransform>();
    if (_rect)
        _original = _rect->anchoredPosition();
}

void SwitcherButton::ChangeState(int state) {
    bool value = state < 0 ? !_state : state != 0;
    _state = value;
    // A listener may destroy this button's bar; hold it for the rest of the call.
    auto self = SharedFromBase();
    OnStateChange.Invoke(this, value);
    // Uses _state, not value, because the listener may have changed it. Clicking the selected tab
    // gives false, the bar sets it back to 1, and 1 is shown.
    SetState(_state ? 1 : 0);
}

void SwitcherButton::SetState(int state) {
    _state = state != 0;
    for (const auto& target : Targets)
        target.Show(_state);
}

void SwitcherButton::Shake() {
    if (!_rect)
        return;
    engine::RectTransform& rect = *_rect;
    engine::Vector2 back = _original;
    engine::Tweens::CreateSequence()
        ->Append(engine::Tweens::ShakeAnchorPos(rect, 1, 5, {10, 90, true}))
        ->Append(engine::Tweens::AnchorMove(rect, back, 1));
}

void SwitcherButton::OnPointerClick(engine::PointerEventData&) {
    ChangeState(-1);
}
