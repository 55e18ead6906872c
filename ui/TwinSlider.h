#pragma once
// A range selector: two sliders laid over one track, a filler drawn between their handles, and
// the two values never closer than Border. Every accepted change is reported as
// OnSliderChange(lower, upper).

#include <array>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace engine {
class RectTransform;
}

class TwinSlider : public engine::Component {
public:
    engine::Event<float, float> OnSliderChange;
    engine::Weak<engine::Slider> SliderOne;  // the lower handle
    engine::Weak<engine::Slider> SliderTwo;  // the upper handle
    engine::Weak<engine::Image> Filler;
    engine::Color Color{1, 0, 0, 1};
    float Min = 0;
    float Max = 1;
    float Border = 3;
    bool IsWholeNumbers = false;
    float FillerOffset = 0;

    void SetMinMax(float min, float max);
    void SetValues(float value1, float value2);
    std::array<float, 2> Values() const;

    void OnCorrectSliderOne(float value);
    void OnCorrectSliderTwo(float value);
    // Places the filler between two handle positions (x from the track's centre).
    void DrawFiller(float one, float two);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Redraw();
    float HandleX(const engine::Weak<engine::Slider>& slider) const;
    engine::RectTransform* FillerRect() const;
    float _width = 0;
    int _listenerOne = 0;
    int _listenerTwo = 0;
};
