#pragma once
// One button of a filter group (GroupController); behaves like a tab bar's button.

#include <vector>

#include "engine/Transform.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonTargets.h"

namespace engine {
class RectTransform;
}

class GroupButton : public engine::HitArea, public engine::IPointerClickHandler {
public:
    int Index = 0;
    std::vector<GroupTarget> Targets;
    engine::Event<GroupButton*, bool> OnStateChange;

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
    engine::Vector3 _original;
    bool _hasOriginal = false;
};
