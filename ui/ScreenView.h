#pragma once
// The view of a menu screen: it slides in from one side and out to the other in DURATION, and is
// active only while shown or sliding. Subclasses return their screen's name from Name().

#include <string>

#include "engine/Component.h"
#include "ui/IScreen.h"

namespace engine {
class RectTransform;
}

class ScreenView : public engine::Component, public IScreen {
public:
    static constexpr float DURATION = 0.25f;

    // The base has no name: every screen's view overrides it (std::logic_error here).
    std::string Name() const override;
    void Hide(ScreenTransition transition, Action callback) override;
    void Show(ScreenTransition transition, Action callbackStart, Action callbackShow) override;

    void SwitchVisible(bool value);

private:
    engine::RectTransform& Rect();
    static float Width();

    engine::RectTransform* _transform = nullptr;
};
