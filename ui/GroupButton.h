#pragma once
// One button of a filter group (GroupController); behaves like a tab bar's button.

#include <vector>

#include "engine/ui/Event.h"
#include "ui/ButtonTargets.h"
#include "ui/SelectorButton.h"

class GroupButton : public SelectorButton {
public:
    std::vector<GroupTarget> Targets;
    engine::Event<GroupButton*, bool> OnStateChange;

protected:
    void RaiseStateChange(bool state) override { OnStateChange.Invoke(this, state); }
    void ShowTargets(bool on) override {
        for (const auto& target : Targets)
            target.Show(on);
    }
};
