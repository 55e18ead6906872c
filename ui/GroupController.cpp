/*
 * Keeps a count of lit buttons and an ordered list of their indexes in step with the buttons. A
 * single change goes through the button's ChangeState, whose event comes back to OnButtonChange,
 * where it is counted and reported. The all-on and all-off branches use SetState, which raises no
 * event, so they set the count and report by themselves.
 */
#include "ui/GroupController.h"

#include <algorithm>

void GroupController::Init() {
    if (Buttons.size() < 2)
        return;
    _group.clear();
    _group.reserve(Buttons.size());
    _listeners.Listen(Buttons, WeakThis<GroupController>(), &GroupController::OnButtonChange);
}

void GroupController::OnDestroy() {
    _listeners.Clear();
}

void GroupController::Activate(int index) {
    if (index < 0) {
        for (std::size_t i = 0; i < Buttons.size(); ++i) {
            _group.push_back(static_cast<int>(i));
            if (auto b = Buttons[i].Lock())
                b->SetState(1);
        }
        _activeCount = static_cast<int>(Buttons.size());
        OnStateChange.Invoke(_group);
        return;
    }
    if (index >= static_cast<int>(Buttons.size()))
        return;
    // Entered first; OnButtonChange then finds the index present and does not add it again.
    _group.push_back(index);
    if (auto b = Buttons[static_cast<std::size_t>(index)].Lock())
        b->ChangeState(1);
}

void GroupController::Disable(int index) {
    if (index < 0) {
        for (auto& weak : Buttons)
            if (auto b = weak.Lock())
                b->SetState(0);
        _activeCount = 0;
        _group.clear();
        OnStateChange.Invoke(_group);
        return;
    }
    if (index >= static_cast<int>(Buttons.size()))
        return;
    auto it = std::find(_group.begin(), _group.end(), index);
    if (it != _group.end())
        _group.erase(it);
    if (auto b = Buttons[static_cast<std::size_t>(index)].Lock())
        b->ChangeState(0);
}

void GroupController::OnButtonChange(GroupButton* button, bool state) {
    _activeCount += state ? 1 : -1;
    // At zero nothing is reported here: the nested ChangeState(1) re-enters with a count of 1 and
    // makes the report.
    if (_activeCount != 0) {
        auto it = std::find(_group.begin(), _group.end(), button->Index);
        if (it != _group.end() && !state)
            _group.erase(it);
        else if (it == _group.end() && state)
            _group.push_back(button->Index);
        // A copy, so a handler that switches buttons cannot change the list it is reading.
        std::vector<int> selection = _group;
        OnStateChange.Invoke(selection);
        return;
    }
    // The last selected button was turned off: it goes back on and shakes.
    button->ChangeState(1);
    button->Shake();
}
