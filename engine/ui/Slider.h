#pragma once
// A value between a minimum and a maximum set by dragging along a track. The fill rectangle
// stretches from the start to the value and the handle sits at the value (both through their
// anchors, in their parents' rectangles). onValueChanged fires only when the value changes.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"

namespace engine {

class GameObject;
class RectTransform;

class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return _whole; }
    void SetWholeNumbers(bool whole);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void SetFillRect(GameObject* fill);
    void SetHandleRect(GameObject* handle);
    RectTransform* fillRect() const;
    RectTransform* handleRect() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool CanDrag() const;

    float _min = 0, _max = 1, _value = 0;
    bool _whole = false;
    Weak<GameObject> _fill, _handle;
};

}  // namespace engine
