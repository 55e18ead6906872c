/*
 * Shows, scales and stacks the provider buttons, which it reaches through weak references. Both
 * public changes look the button up with Button, do nothing when it is absent, and finish with
 * Arrange, because hiding a button or moving it among its siblings changes the slots of the
 * others.
 */
#include "platform/SignInPopupView.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

engine::GameObject* SignInPopupView::Button(SignInType type) const {
    switch (type) {
        case SignInType::GOOGLE:
            return GoogleButtonTransform.Get();
        case SignInType::APPLE:
            return AppleButtonTransform.Get();
        case SignInType::HUAWEI:
            return HuaweiButtonTransform.Get();
    }
    return nullptr;
}

void SignInPopupView::SwitchButton(SignInType type, bool value) {
    engine::GameObject* button = Button(type);
    if (!button)
        return;
    button->SetActive(value);
    Arrange(button->parent());
}

void SignInPopupView::ShowMainButton(SignInType type) {
    engine::GameObject* main = Button(type);
    if (!main)
        return;
    main->SetAsFirstSibling();
    for (auto other : {SignInType::GOOGLE, SignInType::APPLE, SignInType::HUAWEI}) {
        engine::GameObject* button = Button(other);
        if (!button)
            continue;
        engine::Transform& transform = button->transform();
        // A scale tween still running from an earlier call would pull against the new one.
        engine::Tweens::Kill(&transform);
        engine::Tweens::Scale(transform, button == main ? engine::Vector3{1, 1, 1} : SCALE_VALUE,
                              DURATION);
    }
    Arrange(main->parent());
}

// Hidden buttons and other children take no slot: with three buttons shown the y values are 0,
// -150 and -300, with one hidden 0 and -150.
void SignInPopupView::Arrange(engine::GameObject* parent) const {
    if (!parent)
        return;
    float y = 0;
    for (engine::GameObject* child : parent->Children()) {
        bool isButton = child == GoogleButtonTransform.Get() ||
                        child == AppleButtonTransform.Get() || child == HuaweiButtonTransform.Get();
        if (!isButton || !child->activeSelf())
            continue;
        if (auto* rect = child->TransformAs<engine::RectTransform>())
            rect->SetAnchoredPositionY(y);
        y -= BUTTON_STEP;
    }
}
