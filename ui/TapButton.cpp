/*
 * Pointer entry and exit switch the targets' sprites, while a click is passed on only when the
 * component is active and enabled.
 */
#include "ui/TapButton.h"

#include "engine/tween/Tweens.h"

void TapButton::SetState(int state) {
    _state = state != 0;
    for (const auto& target : Targets) {
        // A tween left running could keep changing the image after the new sprite is shown.
        if (auto image = target.Image.Lock())
            engine::Tweens::Kill(image.get());
        target.Show(_state);
    }
}

void TapButton::OnPointerClick(engine::PointerEventData&) {
    if (isActiveAndEnabled())
        _onTap.Invoke();
}

void TapButton::OnPointerEnter(engine::PointerEventData&) {
    SetState(1);
}

void TapButton::OnPointerExit(engine::PointerEventData&) {
    SetState(0);
}
