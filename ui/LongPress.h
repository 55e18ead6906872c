#pragma once
// An invisible hit area that raises OnPress once a pointer has stayed on it for Delay ms.

#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"
#include "engine/ui/Graphic.h"

class LongPress : public engine::HitArea,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler {
public:
    using ButtonPressEvent = engine::Event<>;

    float Delay = 500;  // milliseconds

    ButtonPressEvent& OnPress() { return _onPress; }
    bool IsWaiting() const { return _waiter.running; }

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    // The running wait: checked on each frame after the press.
    struct Waiter {
        bool running = false;
        double start = 0;  // unscaled seconds
    };
    Waiter _waiter;
    ButtonPressEvent _onPress;
};
