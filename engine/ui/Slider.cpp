/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Value and
 * range changes go through Set, which clamps, stores, redraws and then notifies. Pointer input
 * takes the opposite path: UpdateDrag turns a world position into a fraction of the track, and
 * SetNormalizedValue maps that onto the range.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/ErrorReporter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::Clamp(float v) const {
    // std::clamp needs ordered bounds, so sorting them here allows a range whose minimum is above
    // its maximum.
    v = std::clamp(v, std::min(_min, _max), std::max(_min, _max));
    if (_whole)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    if (next == _value) {
        // The value can stay the same while the range changes: at 0.5, raising the maximum from 1
        // to 2 moves the handle from 0.5 to 0.25, so the visuals are refreshed without an event.
        UpdateVisuals();
        return;
    }
    _value = next;
    UpdateVisuals();
    if (notify)
        CallGuarded("Slider value changed", [&] { onValueChanged.Invoke(_value); });
}

void Slider::SetMinValue(float v) {
    _min = v;
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    _max = v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _whole = whole;
    Set(_value, true);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 7.5
    // gives -2.5 / -10 = 0.25.
    if (_max == _min)
        return 0;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(_min + (_max - _min) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::SetFillRect(GameObject* fill) {
    _fill = Weak<GameObject>(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(GameObject* handle) {
    _handle = Weak<GameObject>(handle);
    UpdateVisuals();
}

RectTransform* Slider::fillRect() const {
    GameObject* o = _fill.Get();
    return o ? o->TransformAs<RectTransform>() : nullptr;
}

RectTransform* Slider::handleRect() const {
    GameObject* o = _handle.Get();
    return o ? o->TransformAs<RectTransform>() : nullptr;
}

void Slider::UpdateVisuals() {
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float n = normalizedValue();
    if (RectTransform* fill = fillRect()) {
        // Starting from the present anchors keeps the cross axis as laid out. In a reversed
        // direction the fill grows from the far end: 0.3 covers 0.7..1.
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        float& lo = axis == 0 ? mn.x : mn.y;
        float& hi = axis == 0 ? mx.x : mx.y;
        if (reverse) {
            lo = 1 - n;
            hi = 1;
        } else {
            lo = 0;
            hi = n;
        }
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        float at = reverse ? 1 - n : n;
        (axis == 0 ? mn.x : mn.y) = at;
        (axis == 0 ? mx.x : mx.y) = at;
        handle->SetAnchors(mn, mx);
    }
}

bool Slider::CanDrag() const {
    return interactable && isActiveAndEnabled() && gameObject() &&
           AlphaGroup::InteractableAt(*gameObject());
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The track is the handle's parent (else the fill's parent, else the slider itself).
    RectTransform* track = nullptr;
    for (RectTransform* part : {handleRect(), fillRect()})
        if (part && part->gameObject()->parent()) {
            track = part->gameObject()->parent()->TransformAs<RectTransform>();
            if (track)
                break;
        }
    if (!track)
        track = gameObject()->TransformAs<RectTransform>();
    if (!track)
        return;
    Rect r = track->rect();
    Vector2 local = track->WorldToLocal(e.position);
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0)
        return;
    // Subtracting the rectangle's low edge is needed because local space starts at the pivot. On a
    // 200-wide track with a centred pivot, r.x is -100, so a local x of 50 gives 150 / 200 = 0.75,
    // or 0.25 from right to left. Points beyond the ends are clamped by SetNormalizedValue.
    float n = ((axis == 0 ? local.x - r.x : local.y - r.y)) / size;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (CanDrag())
        UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // The handle should follow the smallest movement, so the drag must not wait for a threshold.
    e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    if (CanDrag())
        UpdateDrag(e);
}

}  // namespace engine
