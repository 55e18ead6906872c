/*
 * Slides a screen's rectangle in and out and switches its object on and off around the slide. Show
 * activates the object, reports the start, then places the rectangle one screen width to the side
 * and moves it to x = 0. Hide reports first, slides away and deactivates the object only when the
 * slide completes.
 */
#include "ui/ScreenView.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "ui/Navigator.h"

std::string ScreenView::Name() const {
    throw std::logic_error("ScreenView.Name is not implemented by this view");
}

void ScreenView::SwitchVisible(bool value) {
    if (!_transform)
        _transform = gameObject()->TransformAs<engine::RectTransform>();
    gameObject()->SetActive(value);
}

// Looks the rectangle up on first use and keeps it; throws on an object that has none.
engine::RectTransform& ScreenView::Rect() {
    if (!_transform)
        _transform = gameObject()->TransformAs<engine::RectTransform>();
    if (!_transform)
        throw std::logic_error("a screen view needs a UI rectangle: " + gameObject()->name());
    return *_transform;
}

float ScreenView::Width() {
    return engine::Services::Get<Navigator>()->GetConfig().ReferenceScreenWidth();
}

void ScreenView::Show(ScreenTransition transition, Action callbackStart, Action callbackShow) {
    SwitchVisible(true);
    if (callbackStart)
        callbackStart();
    engine::RectTransform& rect = Rect();
    // A slide-out still running would deactivate the view after it has come back.
    engine::Tweens::Kill(&rect);
    float width = Width();
    // At width 800 a DEFAULT entry starts at x = 800 and other transitions at -800; Hide mirrors
    // this, so both screens of a switch move the same way.
    rect.SetAnchoredPositionX(transition == ScreenTransition::DEFAULT ? width : -width);
    engine::Tweens::AnchorMoveX(rect, 0, DURATION)->OnComplete([callbackShow] {
        if (callbackShow)
            callbackShow();
    });
}

void ScreenView::Hide(ScreenTransition transition, Action callback) {
    if (callback)
        callback();
    engine::RectTransform& rect = Rect();
    engine::Tweens::Kill(&rect);
    float width = Width();
    // The slide may outlast the view, so its end checks that the view still exists.
    auto weak = WeakThis<ScreenView>();
    engine::Tweens::AnchorMoveX(rect, transition == ScreenTransition::DEFAULT ? -width : width,
                                DURATION)
        ->OnComplete([weak] {
            if (auto self = weak.Lock())
                self->SwitchVisible(false);
        });
}
