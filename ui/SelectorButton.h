#pragma once
// What a tab bar's button and a filter group's button share: the on/off state shown on its
// targets, the click that flips it, and the shake that refuses a change. The subclasses own the
// typed targets and the event their controller listens to.

#include <utility>
#include <vector>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace engine {
class RectTransform;
}

class SelectorButton : public engine::HitArea, public engine::IPointerClickHandler {
public:
    int Index = 0;

    // state < 0: the opposite of the current state; else state != 0. Reports, then shows the
    // state the button holds after the listeners ran.
    void ChangeState(int state);
    void SetState(int state);
    bool State() const { return _state; }
    void Shake();

    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    virtual void RaiseStateChange(bool state) = 0;
    virtual void ShowTargets(bool on) = 0;

private:
    bool _state = false;
    engine::RectTransform* _rect = nullptr;
    engine::Vector2 _original;
    bool _hasOriginal = false;
};

// A controller's subscriptions to its buttons' OnStateChange, removed again when it goes.
template <class Button>
class SelectorListeners {
public:
    // Numbers the buttons by position and routes their reports to owner->*handler while the
    // owner lives.
    template <class Owner>
    void Listen(const std::vector<engine::Weak<Button>>& buttons, engine::Weak<Owner> owner,
                void (Owner::*handler)(Button*, bool)) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto button = buttons[i].Lock();
            if (!button)
                continue;
            button->Index = static_cast<int>(i);
            int id = button->OnStateChange.AddListener([owner, handler](Button* b, bool state) {
                if (auto self = owner.Lock())
                    (self.get()->*handler)(b, state);
            });
            _listeners.emplace_back(buttons[i], id);
        }
    }

    void Clear() {
        for (auto& [button, id] : _listeners)
            if (auto b = button.Lock())
                b->OnStateChange.RemoveListener(id);
        _listeners.clear();
    }

private:
    std::vector<std::pair<engine::Weak<Button>, int>> _listeners;
};
