#pragma once
// The menu scene's screen switcher, one component on the canvas above all screens. When it wakes
// it pairs every screen view (IScreen) under it with the screen controller on the same place in
// hierarchy order, inactive screens included, and registers the view under its name. A switch
// hides the current view, then shows the new one; see Show for the order of the callbacks.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "ui/IScreen.h"

class ScreenController;

namespace engine {
class RectTransform;
}

class ScreensManager : public engine::Component {
public:
    using Action = std::function<void()>;

    // Unknown name: nothing happens and no callback runs. Otherwise, in this order:
    // callbackStartHide(old name) at once when a screen was shown (it starts to slide out);
    // callbackStart once the new view is active, before it slides; callbackShow when its slide
    // has ended.
    void Show(const std::string& name, ScreenTransition transition, Action callbackStart,
              Action callbackShow, std::function<void(const std::string&)> callbackStartHide);
    // The current screen's controller gets OnHide (its view is not slid out); every controller
    // stops listening.
    void Unsubscribe();

    bool Has(const std::string& name) const { return _screens.count(name) != 0; }
    const std::string& CurrentScreen() const { return _current; }
    const std::string& PreviousScreen() const { return _previousScreen; }
    // Height of the canvas rectangle, UI units.
    float Height() const;

protected:
    void Awake() override;

private:
    struct Pair {
        IScreen* view = nullptr;
        engine::Weak<engine::Component> viewHandle;
        engine::Weak<ScreenController> controller;
    };
    ScreenController* ControllerOf(const std::string& name) const;

    std::map<std::string, Pair> _screens;
    std::string _current;         // "" before the first switch
    std::string _previousScreen;  // "" until the second switch
    engine::RectTransform* _rect = nullptr;
    engine::Weak<engine::Component> _rectOwner;
};
