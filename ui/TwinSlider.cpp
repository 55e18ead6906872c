/*
 * Links two sliders into one range by listening to both. Awake gives them their limits and
 * measures the track, but the listeners are added by the first SetValues, so until then the
 * sliders' own changes are neither corrected nor reported. After that a change redraws the filler
 * and goes to the correcting method of its slider, which either reports the pair or moves that
 * slider back to the limit set by the other.
 */
#include "ui/TwinSlider.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

void TwinSlider::Awake() {
    if (auto filler = Filler.Lock())
        filler->color = Color;
    // Half the track's width, measured once here; DrawFiller takes the track's edges as -_width
    // and +_width from the centre.
    if (auto* own = gameObject()->TransformAs<engine::RectTransform>())
        _width = own->rect().width / 2;
    for (auto* weak : {&SliderOne, &SliderTwo}) {
        if (auto slider = weak->Lock()) {
            slider->SetWholeNumbers(IsWholeNumbers);
            slider->SetMinValue(Min);
            slider->SetMaxValue(Max);
        }
    }
}

void TwinSlider::OnDestroy() {
    // An id of 0 means no listener was added, so a component that never had SetValues called
    // removes nothing.
    if (auto one = SliderOne.Lock(); one && _listenerOne)
        one->onValueChanged.RemoveListener(_listenerOne);
    if (auto two = SliderTwo.Lock(); two && _listenerTwo)
        two->onValueChanged.RemoveListener(_listenerTwo);
    _listenerOne = _listenerTwo = 0;
}

void TwinSlider::SetMinMax(float min, float max) {
    Min = min;
    Max = max;
    if (auto one = SliderOne.Lock()) {
        one->SetMinValue(min);
        one->SetMaxValue(max);
    }
    if (auto two = SliderTwo.Lock()) {
        two->SetMaxValue(max);
        two->SetMinValue(min);
    }
}

void TwinSlider::SetValues(float value1, float value2) {
    auto one = SliderOne.Lock();
    auto two = SliderTwo.Lock();
    if (!one || !two)
        return;
    // Set silently: the listeners of an earlier call would otherwise correct the first value
    // against the old second one.
    one->SetValueWithoutNotify(value1);
    two->SetValueWithoutNotify(value2);
    // Listeners are added once, so one change gives one report however often this is called.
    if (!_listenerOne)
        _listenerOne = one->onValueChanged.AddListener([weak = WeakThis<TwinSlider>()](float v) {
            if (auto self = weak.Lock())
                self->OnCorrectSliderOne(v);
        });
    if (!_listenerTwo)
        _listenerTwo = two->onValueChanged.AddListener([weak = WeakThis<TwinSlider>()](float v) {
            if (auto self = weak.Lock())
                self->OnCorrectSliderTwo(v);
        });
    // The silent sets above reach no listener, so the filler has to be redrawn here.
    Redraw();
}

std::array<float, 2> TwinSlider::Values() const {
    auto one = SliderOne.Lock();
    auto two = SliderTwo.Lock();
    return {one ? one->value() : 0, two ? two->value() : 0};
}

float TwinSlider::HandleX(const engine::Weak<engine::Slider>& weak) const {
    auto slider = weak.Lock();
    engine::RectTransform* handle = slider ? slider->handleRect() : nullptr;
    auto* own = gameObject()->TransformAs<engine::RectTransform>();
    if (!handle || !own)
        return 0;
    engine::Vector3 world = engine::WorldPosition(*handle);
    engine::Vector2 local = own->WorldToLocal({world.x, world.y});
    engine::Rect r = own->rect();
    // Local x counts from the pivot, so the rect's centre is subtracted. With the pivot at the
    // left edge of a 200 wide track, r.x is 0 and a handle at 60 gives 60 - 100 = -40.
    return local.x - (r.x + r.width / 2);
}

void TwinSlider::Redraw() {
    DrawFiller(HandleX(SliderOne), HandleX(SliderTwo));
}

engine::RectTransform* TwinSlider::FillerRect() const {
    auto filler = Filler.Lock();
    return filler ? filler->gameObject()->TransformAs<engine::RectTransform>() : nullptr;
}

void TwinSlider::DrawFiller(float one, float two) {
    engine::RectTransform* fillerRect = FillerRect();
    if (!fillerRect)
        return;
    // Turns positions from the centre into insets from the track's edges: with _width 100 and
    // handles at -40 and 60, left is 60 and right is 40.
    float left = std::abs(one + _width);
    float right = std::abs(_width - two);
    fillerRect->SetOffsetMin({left, FillerOffset});
    fillerRect->SetOffsetMax({-right, -FillerOffset});
}

void TwinSlider::OnCorrectSliderOne(float value) {
    Redraw();
    auto one = SliderOne.Lock();
    auto [lower, upper] = Values();
    // With upper 10 and Border 3, a value of 8 passes the limit of 7 and is set back to 7. Exactly
    // 7 is accepted, and the rejected value itself is not reported.
    if (value > upper - Border) {
        if (one)
            one->SetValue(upper - Border);
        return;
    }
    OnSliderChange.Invoke(lower, upper);
}

void TwinSlider::OnCorrectSliderTwo(float value) {
    Redraw();
    auto two = SliderTwo.Lock();
    auto [lower, upper] = Values();
    // The mirror case: with lower 4 and Border 3, anything under 7 is raised to 7.
    if (value < lower + Border) {
        if (two)
            two->SetValue(lower + Border);
        return;
    }
    OnSliderChange.Invoke(lower, upper);
}
