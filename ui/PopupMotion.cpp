/*
 * Starts tweens on a dialog's panel and shade; what must follow a move is passed in as a
 * completion callback. Park comes first and Enter follows from its callback, because Enter slides
 * the panel from wherever it stands. Park and Exit kill the panel's running motion, while Enter
 * relies on Park having done so.
 */
#include "ui/PopupMotion.h"

#include "engine/tween/Tweens.h"

void PopupMotion::FadeShade(const engine::Weak<engine::Image>& shadow, float alpha) {
    if (auto image = shadow.Lock())
        engine::Tweens::Fade(*image, alpha, DURATION);
}

void PopupMotion::Park(engine::RectTransform& panel, float width, std::function<void()> parked) {
    engine::Tweens::Kill(&panel);
    engine::Tweens::AnchorMoveX(panel, width, 0)->OnComplete(std::move(parked));
}

void PopupMotion::Enter(engine::RectTransform& panel, PopupTransition transition, float height) {
    switch (transition) {
        case PopupTransition::ERROR:
        case PopupTransition::WARNING: {
            auto sequence = engine::Tweens::CreateSequence();
            // Puts the whole sequence under the panel, so Kill(&panel) in Park or Exit finds it;
            // slide and shake last 0.3 + 0.5 = 0.8 seconds.
            sequence->SetTarget(&panel);
            sequence->Append(
                engine::Tweens::AnchorMoveX(panel, 0, DURATION)->SetEase(engine::Ease::OutQuart));
            sequence->Append(engine::Tweens::ShakeAnchorPos(panel, SHAKE_DURATION, SHAKE_STRENGTH,
                                                            {10, 90, true}));
            break;
        }
        case PopupTransition::BOTTOM:
            // Only x is animated, so y must be set beforehand: a height of 1000 gives y = -400.
            panel.SetAnchoredPositionY(-height / 2.5f);
            engine::Tweens::AnchorMoveX(panel, 0, DURATION)->SetEase(engine::Ease::OutQuart);
            break;
        case PopupTransition::DEFAULT:
            engine::Tweens::AnchorMoveX(panel, 0, DURATION)->SetEase(engine::Ease::OutQuart);
            break;
    }
}

void PopupMotion::Exit(engine::RectTransform& panel, float width, std::function<void()> done) {
    // An entry or an earlier exit still under way would fight this one for the panel, and an
    // earlier exit's end would run as well.
    engine::Tweens::Kill(&panel);
    engine::Tweens::AnchorMoveX(panel, -width, DURATION)
        ->SetEase(engine::Ease::InQuart)
        ->OnComplete(std::move(done));
}
