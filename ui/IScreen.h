#pragma once
// The view side of a menu screen, as the screens manager sees it, and the direction of a switch.

#include <functional>
#include <string>

// DEFAULT: forward, the new screen comes in from the right and the old one leaves to the left.
// BACK: backward, the new screen comes in from the left and the old one leaves to the right.
enum class ScreenTransition { DEFAULT = 0, BACK = 1 };

class IScreen {
public:
    using Action = std::function<void()>;
    virtual ~IScreen() = default;
    virtual std::string Name() const = 0;
    // callbackStart runs once the view is active, before it slides; callbackShow when the slide
    // has ended.
    virtual void Show(ScreenTransition type, Action callbackStart, Action callbackShow) = 0;
    // callback runs at once; the view slides out and deactivates itself afterwards.
    virtual void Hide(ScreenTransition type, Action callback) = 0;
};
