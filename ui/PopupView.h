#pragma once
// The look of the standard dialog: a full-screen shade and a panel that slides in from the right
// (shaking after an error or warning entry) and out to the left, with three buttons laid out
// left to right. The template wires ShadowImage, Panel, Buttons and ButtonsTexts.

#include <array>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupMotion.h"
#include "ui/PopupTransition.h"

class Client;

class PopupView : public engine::Component {
public:
    static constexpr float DURATION = PopupMotion::DURATION;
    static constexpr float FADE_VALUE = PopupMotion::FADE_VALUE;
    static constexpr float SHAKE_DURATION = PopupMotion::SHAKE_DURATION;
    static constexpr float SHAKE_STRENGTH = PopupMotion::SHAKE_STRENGTH;
    static constexpr int BUTTONS_COUNT = 3;

    // Wired by the template.
    engine::Weak<engine::Image> ShadowImage;
    engine::Weak<engine::GameObject> Panel;
    std::array<engine::Weak<engine::Label>, BUTTONS_COUNT> ButtonsTexts;
    std::array<engine::Weak<engine::GameObject>, BUTTONS_COUNT> Buttons;

    // Parks the panel off screen to the right and deactivates the dialog.
    void Init(engine::GameObject* popup);
    void Show(PopupTransition transition);
    // Every exit is the same slide; callback runs when it ends (a stopped exit never ends).
    void Hide(PopupTransition transition, std::function<void()> callback);
    // Parts of text split at '|' label the buttons; an empty text shows none.
    void SetButtons(const std::string& text);
    // The button's label before the countdown, followed by " (timer)".
    void SetButtonTimerText(int button, int timer);

protected:
    void Awake() override;

private:
    engine::RectTransform* Rect() const;
    float Width() const;
    float Height() const;

    engine::Weak<engine::GameObject> _popup;
    Client* _client = nullptr;
    std::string _buttonTextCache;
    bool _isInited = false;
};
