/*
 * Button changes arrive through listeners and are compared with the last selected index, which
 * decides between restoring the same tab and switching to another. Activate takes the same route
 * as a click, while SetActivate writes the states directly.
 */
#include "ui/SwitcherController.h"

void SwitcherController::Init() {
    if (Buttons.size() < 2)
        return;
    _listeners.Listen(Buttons, WeakThis<SwitcherController>(), &SwitcherController::OnButtonChange);
}

void SwitcherController::OnDestroy() {
    _listeners.Clear();
}

void SwitcherController::Activate(int index) {
    // Selecting the current tab again must stop here, since OnButtonChange would treat it as a
    // repeated click and shake the button.
    if (index == _previousIndex || index < 0 || index >= static_cast<int>(Buttons.size()))
        return;
    if (auto button = Buttons[static_cast<std::size_t>(index)].Lock())
        button->ChangeState(1);
}

void SwitcherController::SetActivate(int index) {
    for (auto& weak : Buttons)
        if (auto b = weak.Lock())
            b->SetState(0);
    if (index >= 0 && index < static_cast<int>(Buttons.size()))
        if (auto b = Buttons[static_cast<std::size_t>(index)].Lock())
            b->SetState(1);
    // Stored even when out of range: -1 turns every button off and leaves no tab selected, so the
    // next Activate(0) works.
    _previousIndex = index;
}

void SwitcherController::OnButtonChange(SwitcherButton* button, bool state) {
    if (_previousIndex == button->Index) {
        // The selected tab stays on: a click that turned it off turns it back on.
        button->SetState(state ? 0 : 1);
        button->Shake();
        return;
    }
    _previousIndex = button->Index;
    for (auto& weak : Buttons) {
        auto other = weak.Lock();
        if (other && other.get() != button)
            other->SetState(state ? 0 : 1);
    }
    OnStateChange.Invoke(_previousIndex);
}
