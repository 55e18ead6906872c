/*
 * Holds the two heights and the two durations of the movement, and the transform that Awake looks
 * up for the pointer handlers.
 */
#pragma once
// Touch feedback of the footer buttons: rises while held, falls back when released.

#include "engine/Component.h"
#include "engine/input/PointerEvents.h"

namespace engine {
class RectTransform;
}

class FooterJumpButton : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
public:
    // An absolute local y: a release returns here, not to where the button stood, so the layout
    // must agree.
    static constexpr float NORMAL_POSITION = -64;
    static constexpr float OFFSET = 16;
    static constexpr float DOWN_DURATION = 0.1f;
    static constexpr float UP_DURATION = 0.2f;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void Awake() override;

private:
    engine::RectTransform* _transform = nullptr;
};
