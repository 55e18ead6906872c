#include "ui/GroupButton.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void GroupButton::Awake() {
    _rect = gameObject()->TransformAs<engine::RectTransform>();
}

void GroupButton::ChangeState(int state) {
    bool value = state < 0 ? !_state : state != 0;
    _state = value;
    auto self = SharedFromBase();
    OnStateChange.Invoke(this, value);
    SetState(_state ? 1 : 0);
}

void GroupButton::SetState(int state) {
    _state = state != 0;
    for (const auto& target : Targets)
        target.Show(_state);
}

void GroupButton::Shake() {
    if (!_rect)
        return;
    // The position at rest is taken at the first shake, so a later shake never starts from a
    // position a running shake left behind.
    if (!_hasOriginal) {
        engine::Vector2 p = _rect->anchoredPosition();
        _original = {p.x, p.y, 0};
        _hasOriginal = true;
    }
    engine::RectTransform& rect = *_rect;
    engine::Vector2 back{_original.x, _original.y};
    engine::Tweens::CreateSequence()
        ->Append(engine::Tweens::ShakeAnchorPos(rect, 1, 5, {10, 90, true}))
        ->Append(engine::Tweens::AnchorMove(rect, back, 1));
}

void GroupButton::OnPointerClick(engine::PointerEventData&) {
    ChangeState(-1);
}
