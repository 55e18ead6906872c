/*
 * Ties the turning of Target to the component's enabling and disabling.
 */
#pragma once
// Spins a rectangle in steps while active (busy indicators).

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}

class Rotator : public engine::Component {
public:
    static constexpr float DURATION = 0.1f;
    // Degrees per DURATION: -5 every 0.1 seconds is -50 a second, a full turn in 7.2.
    static constexpr engine::Vector3 ROTATION_STEP{0, 0, -5};

    engine::Weak<engine::GameObject> Target;

    void Run();
    void Stop();

protected:
    void OnEnable() override { Run(); }
    void OnDisable() override { Stop(); }
};
