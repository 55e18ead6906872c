/*
 * Both pointer events end in one alpha tween, which is skipped once the target image is gone.
 */
#include "ui/HighlightButton.h"

#include "engine/tween/Tweens.h"

void HighlightButton::FadeTo(float alpha) {
    if (auto target = Target.Lock())
        engine::Tweens::Fade(*target, alpha, DOWN_DURATION);
}

void HighlightButton::OnPointerDown(engine::PointerEventData&) {
    FadeTo(FADE_VALUE);
}

void HighlightButton::OnPointerUp(engine::PointerEventData&) {
    FadeTo(1.0f);
}
