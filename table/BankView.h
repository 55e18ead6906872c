#pragma once
// The pot's pictures and motions: the picture that grows with the stakes, and the winner's cup
// that flies from the pot to a seat between two glows spinning in opposite directions.

#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class BankView : public engine::Component {
public:
    static constexpr const char* BANK_ICON_MASK = "bank-{0}-icon";
    static constexpr float GLOW_DURATION = 0.1f;
    static constexpr engine::Vector3 GLOW_ROTATION_STEP{0, 0, -5};
    static constexpr engine::Vector3 GLOW_REVERSE_ROTATION_STEP{0, 0, 5};
    static constexpr float CUP_SCALE_TIME = 0.3f;

    // Set by the template.
    engine::Weak<engine::Image> BankImage;
    engine::Weak<engine::GameObject> Winner;
    engine::Weak<engine::GameObject> GlowRect;
    engine::Weak<engine::GameObject> GlowReverseRect;

    void ShowBank(int part, int total);
    void ShowWinner(engine::Vector3 position, float duration, float delay);
    void HideWinner();

    // The name of the picture last asked for, "" before the first stake.
    const std::string& IconName() const { return _iconName; }

private:
    void StopCup();

    std::string _iconName;
    engine::Tween::Ptr _stay;
};
