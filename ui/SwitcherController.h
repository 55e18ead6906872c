#pragma once
// A tab bar: exactly one of its buttons is on once the owner has activated one. Selections are
// reported through OnStateChange with the button's index, never through the buttons.

#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/Event.h"
#include "ui/SwitcherButton.h"

class SwitcherController : public engine::Component {
public:
    std::vector<engine::Weak<SwitcherButton>> Buttons;
    engine::Event<int> OnStateChange;

    void Init();
    void Activate(int index);
    // Selects index without a report.
    void SetActivate(int index);
    int SelectedIndex() const { return _previousIndex; }

protected:
    void OnDestroy() override;

private:
    void OnButtonChange(SwitcherButton* button, bool state);
    int _previousIndex = -1;
    SelectorListeners<SwitcherButton> _listeners;
};
