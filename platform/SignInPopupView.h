#pragma once
// The view of the sign-in popup: the base popup's entry and exit plus the three provider
// buttons. The template assigns the buttons; they share one parent and are stacked in its
// child order, so the main button (the first child) comes first.

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "ui/CustomPopupView.h"

enum class SignInType { GOOGLE = 0, APPLE = 1, HUAWEI = 2 };

class SignInPopupView : public CustomPopupView {
public:
    static constexpr float DURATION = 0.2f;
    static constexpr engine::Vector3 SCALE_VALUE{0.75f, 0.75f, 0.75f};
    // Distance between the centres of two stacked buttons.
    static constexpr float BUTTON_STEP = 150;

    engine::Weak<engine::GameObject> AppleButtonTransform;
    engine::Weak<engine::GameObject> GoogleButtonTransform;
    engine::Weak<engine::GameObject> HuaweiButtonTransform;

    // Shows or hides the button of that type; other values do nothing.
    void SwitchButton(SignInType type, bool value);
    // That button becomes the first of its parent and scales to 1, the others to SCALE_VALUE.
    void ShowMainButton(SignInType type);

    engine::GameObject* Button(SignInType type) const;

private:
    // Places the shown buttons of the parent top to bottom in child order.
    void Arrange(engine::GameObject* parent) const;
};
