/*
 * A press tweens the alpha of Target to 0.75 and a release back to 1, taking 0.15 seconds each
 * way.
 */
#pragma once
// Touch feedback by fading an image while the button is held down.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Image.h"

class HighlightButton : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    static constexpr float DOWN_DURATION = 0.15f;
    static constexpr float FADE_VALUE = 0.75f;

    // Held weakly, so the button does not keep the image alive.
    engine::Weak<engine::Image> Target;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    void FadeTo(float alpha);
};
