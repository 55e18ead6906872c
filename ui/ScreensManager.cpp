/*
 * Keeps a table from screen name to view and controller and switches between the entries. Awake
 * fills the table; Show looks up the new name, hides the current view, updates the current and
 * previous names, and shows the new view. The table owns nothing: it holds weak handles beside the
 * raw view pointers, and a view is used only after its handle proves alive.
 */
#include "ui/ScreensManager.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/ScreenController.h"

void ScreensManager::Awake() {
    _screens.clear();
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>()) {
        _rect = canvas->gameObject()->TransformAs<engine::RectTransform>();
        _rectOwner = canvas->WeakThis();
    }
    std::vector<engine::Component*> views;
    // IScreen is not a component type, so all components are fetched, inactive ones included, and
    // filtered by cast.
    for (engine::Component* c : gameObject()->GetComponentsInChildren<engine::Component>(true))
        if (dynamic_cast<IScreen*>(c))
            views.push_back(c);
    auto controllers = gameObject()->GetComponentsInChildren<ScreenController>(true);
    // Views and controllers are matched by index alone, so unequal counts would pair a view with
    // another screen's controller.
    if (views.size() != controllers.size())
        throw std::logic_error(
            "screens need one view and one controller each: " + std::to_string(views.size()) +
            " views, " + std::to_string(controllers.size()) + " controllers");
    for (std::size_t i = 0; i < views.size(); ++i) {
        auto* view = dynamic_cast<IScreen*>(views[i]);
        std::string name = view->Name();
        if (_screens.count(name))
            throw std::logic_error("two screens are named " + name);
        _screens[name] =
            Pair{view, views[i]->WeakThis(), controllers[i]->WeakThis<ScreenController>()};
    }
}

// Null for an unknown name and for a controller that has been destroyed.
ScreenController* ScreensManager::ControllerOf(const std::string& name) const {
    auto it = _screens.find(name);
    return it == _screens.end() ? nullptr : it->second.controller.Get();
}

void ScreensManager::Show(const std::string& name, ScreenTransition transition,
                          Action callbackStart, Action callbackShow,
                          std::function<void(const std::string&)> callbackStartHide) {
    auto next = _screens.find(name);
    if (next == _screens.end() || !next->second.viewHandle.Alive())
        return;
    if (!_current.empty()) {
        auto old = _screens.find(_current);
        if (old != _screens.end() && old->second.viewHandle.Alive()) {
            std::string oldName = _current;
            old->second.view->Hide(transition, [callbackStartHide, oldName] {
                if (callbackStartHide)
                    callbackStartHide(oldName);
            });
        }
    }
    // Changed between the two halves of the switch: callbackStartHide still sees the old
    // CurrentScreen(), callbackStart the new one. After "Main" and then "Shop", the previous
    // screen is "Main".
    _previousScreen = _current;
    _current = name;
    // A screen that is still sliding out is active already, so showing it does not make its
    // controller listen again; without this it would miss its own show and later its hide.
    if (auto* controller = next->second.controller.Get();
        controller && !controller->IsListening() && controller->gameObject()->activeInHierarchy())
        controller->Subscribe();
    // Held while the view runs the callbacks, which may change the tree.
    auto holder = next->second.viewHandle.Lock();
    next->second.view->Show(transition, std::move(callbackStart), std::move(callbackShow));
}

// OnHide is called directly because no hide event is sent here; the current controller gets it
// before its listeners are removed.
void ScreensManager::Unsubscribe() {
    if (!_current.empty())
        if (auto* controller = ControllerOf(_current))
            controller->OnHide();
    for (auto& [name, pair] : _screens)
        if (auto* controller = pair.controller.Get())
            controller->Unsubscribe();
}

float ScreensManager::Height() const {
    // The raw rectangle pointer is good only while its canvas lives; without a canvas the height
    // is 0.
    if (!_rect || !_rectOwner.Alive())
        return 0;
    return _rect->rect().height;
}
