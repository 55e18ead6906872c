#pragma once
// One button of a tab bar (SwitcherController). A click flips it; the bar's listener decides
// which button stays on.

#include <vector>

#include "engine/ui/Event.h"
#include "ui/ButtonTargets.h"
#include "ui/SelectorButton.h"

class SwitcherButton : public SelectorButton {
public:
    std::vector<SwitcherTarget> Targets;
    engine::Event<SwitcherButton*, bool> OnStateChange;

protected:
    void RaiseStateChange(bool state) override { OnStateChange.Invoke(this, state); }
    void ShowTargets(bool on) override {
        for (const auto& target : Targets)
            target.Show(on);
    }
};
