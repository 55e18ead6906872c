#pragma once
// One button of a tab bar (SwitcherController). A click flips it; the bar's listener decides
// which button stays on.

#include <vector>

#include "engine/Transform.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonTargets.h"

namespace engine {
class RectTransform;
}

class SwitcherButton : public engine::HitArea, public engine::IPointerClickHandler {
public:
    int Index = 0;
    std::vector<SwitcherTarget> Targets;
    engine::Event<SwitcherButton*, bool> OnStateChange;

    // state < 0: the opposite of the current state; else state != 0. Reports, then shows the
    // state the button holds after the listeners ran.
    void ChangeState(int state);
    void SetState(int state);
    bool State() const { return _state; }
    void Shake();

    void OnPointerClick(engine::PointerEventData& e) override;

protected:
    void Awake() override;

private:
    bool _state = false;
    engine::RectTransform* _rect = nullptr;
    engine::Vector2 _original;
};
