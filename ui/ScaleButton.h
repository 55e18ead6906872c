/*
 * Gives a button scale feedback driven by the pointer entering and leaving it. Entering eases the
 * scale to DOWN_SCALE_SIZE; leaving takes it through UP_SCALE_SIZE to NORMAL_SCALE_SIZE.
 */
#pragma once
// Touch feedback by scale: shrinks while pressed, bumps and settles when released.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/input/PointerEvents.h"

namespace engine {
class RectTransform;
}

class ScaleButton : public engine::Component,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler {
public:
    static constexpr float NORMAL_SCALE = 1.0f;
    static constexpr float DOWN_SCALE = 0.95f;
    static constexpr float UP_SCALE = 1.05f;
    // Times both the shrinking and the settling after the bump.
    static constexpr float DOWN_DURATION = 0.2f;
    static constexpr float UP_DURATION = 0.1f;
    // One factor on all three axes keeps the proportions.
    static constexpr engine::Vector3 NORMAL_SCALE_SIZE{NORMAL_SCALE, NORMAL_SCALE, NORMAL_SCALE};
    static constexpr engine::Vector3 DOWN_SCALE_SIZE{DOWN_SCALE, DOWN_SCALE, DOWN_SCALE};
    static constexpr engine::Vector3 UP_SCALE_SIZE{UP_SCALE, UP_SCALE, UP_SCALE};

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Not owned; null until Awake has run.
    engine::RectTransform* _transform = nullptr;
};
