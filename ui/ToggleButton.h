#pragma once
// A button that steps through several icon states on each click (sound on/off, sort order).

#include <memory>
#include <vector>

#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

class ToggleButton : public engine::HitArea, public engine::IPointerClickHandler {
public:
    engine::Weak<engine::Image> IconImage;
    std::vector<std::shared_ptr<engine::Sprite>> Targets{nullptr, nullptr};
    engine::Event<int> OnStateChange;

    // state < 0 means the next one; a state past the last sprite wraps to 0. With isChanging,
    // OnStateChange reports the state after the icon changed.
    void SetState(int state, bool isChanging);
    void ChangeState(int state);
    int State() const { return _index; }

    void OnPointerClick(engine::PointerEventData& e) override;

private:
    int Normalise(int state) const;
    int _index = 0;
};
