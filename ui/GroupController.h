#pragma once
// A filter group: several buttons may be on, and at least one always stays on. The selection is
// reported through OnStateChange as the selected indexes in the order they were selected.

#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/Event.h"
#include "ui/GroupButton.h"

class GroupController : public engine::Component {
public:
    std::vector<engine::Weak<GroupButton>> Buttons;
    engine::Event<const std::vector<int>&> OnStateChange;

    void Init();
    // index < 0: all on, one report. Otherwise that button on through its own change.
    void Activate(int index);
    // index < 0: all off, empty selection, one report. Otherwise that button off.
    void Disable(int index);
    const std::vector<int>& Selection() const { return _group; }
    int ActiveCount() const { return _activeCount; }

protected:
    void OnDestroy() override;

private:
    void OnButtonChange(GroupButton* button, bool state);
    int _activeCount = 0;
    std::vector<int> _group;
    SelectorListeners<GroupButton> _listeners;
};
