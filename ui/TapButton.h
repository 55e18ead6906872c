#pragma once
// An invisible hit area that turns a click into OnTap and shows its targets' sprites while a
// pointer is over it.

#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "ui/ButtonTargets.h"

class TapButton : public engine::HitArea,
                  public engine::IPointerClickHandler,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler {
public:
    using ButtonTapEvent = engine::Event<>;

    std::vector<ImageTarget> Targets;

    ButtonTapEvent& OnTap() { return _onTap; }
    // For every target: stop the image's animations and show the sprite of the state.
    void SetState(int state);

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

private:
    bool _state = false;
    ButtonTapEvent _onTap;
};
