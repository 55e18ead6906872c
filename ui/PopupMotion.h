#pragma once
// The motion every dialog and custom popup shares: the shade fades to FADE_VALUE behind the
// panel, which is parked off screen to the right and slides in (shaking after an error or
// warning entry, anchored lower for a bottom entry), and slides out to the left.

#include <functional>

#include "engine/Weak.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupTransition.h"

struct PopupMotion {
    static constexpr float DURATION = 0.3f;
    static constexpr float FADE_VALUE = 0.7f;
    static constexpr float SHAKE_DURATION = 0.5f;
    static constexpr float SHAKE_STRENGTH = 10;

    // Fades the shade, if it still exists, to alpha in DURATION.
    static void FadeShade(const engine::Weak<engine::Image>& shadow, float alpha);
    // Stops the panel's motion and parks it at x = width; parked runs once it stands there.
    static void Park(engine::RectTransform& panel, float width, std::function<void()> parked);
    // The slide in from the parked place; height is the reference screen's.
    static void Enter(engine::RectTransform& panel, PopupTransition transition, float height);
    // Replaces any motion of the panel with the slide out to x = -width; done runs at its end,
    // once.
    static void Exit(engine::RectTransform& panel, float width, std::function<void()> done);
};
