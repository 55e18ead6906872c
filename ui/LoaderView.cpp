/*
 * Animates the overlay with tweens and switches its root object on and off around them. Show
 * brings the panel to zero scale, then activates the root, grows the panel and starts the icon;
 * Hide runs the way back and deactivates the root last. The tween callbacks hold the view weakly,
 * so they do nothing once it is destroyed.
 */
#include "ui/LoaderView.h"

#include "engine/tween/Tweens.h"

engine::Transform* LoaderView::PanelTransform() const {
    auto panel = Panel.Lock();
    return panel ? &panel->transform() : nullptr;
}

engine::Transform* LoaderView::Icon() const {
    auto icon = IconTransform.Lock();
    return icon ? &icon->transform() : nullptr;
}

void LoaderView::Init(engine::GameObject* loader) {
    // The first non-null loader is kept for good; later calls only reset the panel's scale and
    // deactivate the root.
    if (!_isInited && loader) {
        _isInited = true;
        _loader = loader->WeakThis();
    }
    if (auto* panel = PanelTransform())
        panel->localScale = {0, 0, 0};
    if (auto root = _loader.Lock())
        root->SetActive(false);
}

void LoaderView::Show(LoaderTransition transition) {
    engine::Transform* panel = PanelTransform();
    if (!panel)
        return;
    engine::Tweens::Kill(panel);
    if (auto* icon = Icon())
        engine::Tweens::Kill(icon);
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, FADE_VALUE, DURATION);
    auto weak = WeakThis<LoaderView>();
    // The zero-length scale comes first so that the panel is already at 0 when the root becomes
    // active, and the growth starts from there.
    engine::Tweens::Scale(*panel, 0.0f, 0)->OnComplete([weak, transition] {
        auto self = weak.Lock();
        if (!self)
            return;
        if (auto root = self->_loader.Lock())
            root->SetActive(true);
        if (auto* target = self->PanelTransform())
            engine::Tweens::Scale(*target, 1.0f, DURATION);
        engine::Transform* icon = self->Icon();
        if (transition == LoaderTransition::DEFAULT && icon) {
            icon->localEulerAngles = {};
            // Each 0.1 s loop adds -5 degrees to where the last one ended, so a full turn takes 72
            // loops, or 7.2 s. It has no end of its own: Hide has to kill it.
            engine::Tweens::LocalRotate(*icon, ROTATION_STEP, ROTATE_DURATION,
                                        engine::RotateMode::Add)
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(-1, engine::LoopType::Incremental);
        }
    });
}

void LoaderView::Hide(LoaderTransition transition, std::function<void()> callback) {
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, 0, DURATION);
    engine::Transform* panel = PanelTransform();
    if (!panel) {
        if (callback)
            callback();
        return;
    }
    // An entry still under way would fight the hide for the panel's scale.
    engine::Tweens::Kill(panel);
    auto weak = WeakThis<LoaderView>();
    engine::Tweens::Scale(*panel, 0.0f, DURATION)
        ->SetEase(engine::Ease::InCirc)
        ->OnComplete([weak, transition, callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (engine::Transform* icon = self->Icon();
                icon && transition == LoaderTransition::DEFAULT) {
                engine::Tweens::Kill(icon);
                icon->localEulerAngles = {};
            }
            if (callback)
                callback();
            if (auto root = self->_loader.Lock())
                root->SetActive(false);
        });
}

void LoaderView::SetButtonState(bool state) {
    // The controller passes button.empty(), so an empty label arrives as true and switches the
    // button off.
    if (auto button = Button.Lock())
        button->SetActive(!state);
}
