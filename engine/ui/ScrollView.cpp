/*
 * Moves a content rectangle inside a viewport by changing its anchored position, from drags, the
 * wheel, normalized positions or its own velocity. UpdateBounds caches both rectangles in the
 * viewport's local space, and CalculateOffset reads only that cache, so the bounds must be fresh
 * before it is asked for a correction. The drag handlers place the content directly, while Step
 * estimates the velocity during a drag and spends it on gliding or springing afterwards. Step also
 * compares the result with the snapshot of the last reported state, which is how moves from any
 * source reach onValueChanged.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/ErrorReporter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Critically damped spring toward target (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // The polynomial approximates exp(x), so e is the decay over this step; it stays between 0 and
    // 1 even for a long frame, which keeps the spring stable.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step went past the target (or landed on it from above). The output then snaps
    // to the target and the velocity becomes 0, so the spring doesn't oscillate.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0;
    }
    return output;
}

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0)
        return 0;
    // Turns an overshoot into a smaller one with the same sign that approaches viewSize but never
    // exceeds it. With a view of 100, pulling 100 past the end gives (1 - 1/1.55) * 100, about
    // 35.5.
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

void ScrollView::SetContent(GameObject* content) {
    _content = Weak<GameObject>(content);
}
void ScrollView::SetViewport(GameObject* viewport) {
    _viewport = Weak<GameObject>(viewport);
}

RectTransform* ScrollView::content() const {
    GameObject* o = _content.Get();
    return o ? o->TransformAs<RectTransform>() : nullptr;
}

RectTransform* ScrollView::viewport() const {
    GameObject* o = _viewport.Get();
    if (!o)
        o = gameObject();
    return o ? o->TransformAs<RectTransform>() : nullptr;
}

void ScrollView::UpdateBounds() const {
    RectTransform* view = viewport();
    RectTransform* c = content();
    // Both are cleared before the early returns, so a lost viewport or content leaves empty bounds
    // instead of those of the previous call.
    _view = {};
    _contentBounds = {};
    if (!view)
        return;
    Rect vr = view->rect();
    _view = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    if (!c)
        return;
    // Going through world corners takes the content's own scale and rotation into account; the
    // result is the axis-aligned box around them in viewport space.
    auto corners = c->WorldCorners();
    Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 mx{-mn.x, -mn.y};
    for (auto& w : corners) {
        Vector2 p = view->WorldToLocal(w);
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // A content smaller than the view is treated as filling it, placed by its pivot.
    Vector2 centre{(mn.x + mx.x) / 2, (mn.y + mx.y) / 2};
    Vector2 contentSize{mx.x - mn.x, mx.y - mn.y};
    Vector2 viewSize = _view.size();
    Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(viewSize, axis) - At(contentSize, axis);
        if (excess > 0) {
            // Growing around a shifted centre keeps the pivot side in place. With a view of 100,
            // content at 40..100 and pivot 1, the excess is 40, the centre goes from 70 to 50 and
            // the bounds become 0..100, so the top edge stays at 100.
            At(centre, axis) -= excess * (At(pivot, axis) - 0.5f);
            At(contentSize, axis) = At(viewSize, axis);
        }
    }
    _contentBounds = {{centre.x - contentSize.x / 2, centre.y - contentSize.y / 2},
                      {centre.x + contentSize.x / 2, centre.y + contentSize.y / 2}};
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted)
        return offset;
    // Tests the bounds as they would be after moving by delta and returns the extra shift that
    // closes a gap at an edge. With a view of 0..100, content at -50..150 and a delta of 70, the
    // left edge lands at 20, so the offset is -20. Since UpdateBounds makes the content at least
    // as large as the view, an axis has a gap on one side at most.
    Vector2 mn{_contentBounds.min.x + delta.x, _contentBounds.min.y + delta.y};
    Vector2 mx{_contentBounds.max.x + delta.x, _contentBounds.max.y + delta.y};
    if (horizontal) {
        if (mn.x > _view.min.x)
            offset.x = _view.min.x - mn.x;
        else if (mx.x < _view.max.x)
            offset.x = _view.max.x - mx.x;
    }
    if (vertical) {
        if (mx.y < _view.max.y)
            offset.y = _view.max.y - mx.y;
        else if (mn.y > _view.min.y)
            offset.y = _view.min.y - mn.y;
    }
    return offset;
}

void ScrollView::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content();
    if (!c)
        return;
    Vector2 current = c->anchoredPosition();
    // A locked axis keeps its current coordinate, so callers may pass a full position without
    // checking the flags.
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    if (position.x != current.x || position.y != current.y) {
        c->SetAnchoredPosition(position);
        // Step compares the cached bounds with its snapshot after moving the content, so they must
        // match the new position.
        UpdateBounds();
    }
}

float ScrollView::NormalizedOn(int axis) const {
    UpdateBounds();
    float contentSize = At(_contentBounds.size(), axis), viewSize = At(_view.size(), axis);
    float viewMin = At(_view.min, axis), contentMin = At(_contentBounds.min, axis);
    // Nothing is hidden here, and dividing by the size difference could divide by zero; the answer
    // is just one end or the other.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // With a view of 0..100 and content at -50..150 this is 50 / 100 = 0.5.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollView::SetNormalizedOn(float value, int axis) {
    RectTransform* c = content();
    if (!c)
        return;
    UpdateBounds();
    float hidden = At(_contentBounds.size(), axis) - At(_view.size(), axis);
    // The inverse of NormalizedOn: finds where the content's low edge must lie, then shifts the
    // anchored position by the difference from where it lies now.
    float contentMin = At(_view.min, axis) - value * hidden;
    Vector2 p = c->anchoredPosition();
    float target = At(p, axis) + contentMin - At(_contentBounds.min, axis);
    // Differences up to 0.01 units are ignored, which also leaves a running glide alone; a real
    // jump cancels the velocity on this axis.
    if (std::abs(At(p, axis) - target) > 0.01f) {
        At(p, axis) = target;
        c->SetAnchoredPosition(p);
        At(_velocity, axis) = 0;
        UpdateBounds();
    }
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
    SetNormalizedOn(p.x, 0);
    SetNormalizedOn(p.y, 1);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {
    // Pressing on gliding content stops it at once, before any drag has begun.
    _velocity = {};
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = viewport();
    RectTransform* c = content();
    if (!view || !c)
        return;
    UpdateBounds();
    // The drag is measured from these two start values, not summed from event to event, so errors
    // don't build up and the content returns when the pointer does.
    _pointerStartLocal = view->WorldToLocal(e.position);
    _contentStartPosition = c->anchoredPosition();
    _dragging = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
    if (!_dragging)
        return;
    RectTransform* view = viewport();
    RectTransform* c = content();
    if (!view || !c)
        return;
    UpdateBounds();
    Vector2 local = view->WorldToLocal(e.position);
    Vector2 position{_contentStartPosition.x + local.x - _pointerStartLocal.x,
                     _contentStartPosition.y + local.y - _pointerStartLocal.y};
    Vector2 current = c->anchoredPosition();
    // The cached bounds belong to the current position, so the correction is asked for with the
    // distance still to go, not the whole drag.
    Vector2 offset = CalculateOffset({position.x - current.x, position.y - current.y});
    position = {position.x + offset.x, position.y + offset.y};
    // The position is now fully corrected; subtracting the rubber delta lets part of the overshoot
    // back in. Pulled 100 past an end of a 100-unit view, the offset is -100 and the content stays
    // about 35.5 past it.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, _view.size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, _view.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    // The velocity is kept on purpose: Step turns it into the glide.
    _dragging = false;
}

void ScrollView::OnScroll(PointerEventData& e) {
    RectTransform* c = content();
    if (!c)
        return;
    UpdateBounds();
    // Turning the wheel away from the user brings the start of the content back into view.
    Vector2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    // When one axis scrolls, the stronger wheel direction drives it, so a sideways wheel also
    // moves a vertical list.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 current = c->anchoredPosition();
    Vector2 position{current.x + delta.x * scrollSensitivity,
                     current.y + delta.y * scrollSensitivity};
    // Only this mode limits the wheel here; elastic content may pass the end and is pulled back by
    // Step.
    if (movementType == MovementType::Clamped) {
        Vector2 o = CalculateOffset({position.x - current.x, position.y - current.y});
        position = {position.x + o.x, position.y + o.y};
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollView::Update() {
    // Without an engine dt is 0: Step then moves nothing but still reports changes.
    float dt = Engine::HasCurrent() ? Engine::Current().time().unscaledDeltaTime : 0;
    Step(dt);
}

void ScrollView::Step(float dt) {
    RectTransform* c = content();
    if (!c)
        return;
    UpdateBounds();
    Vector2 offset = CalculateOffset({});
    if (dt > 0 && !_dragging &&
        (offset.x != 0 || offset.y != 0 || _velocity.x != 0 || _velocity.y != 0)) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The target is the position plus its correction, so the spring ends exactly at the
            // edge. The choice is made per axis: one can spring back while the other glides.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(_velocity, axis);
                At(position, axis) =
                    SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed,
                               elasticity, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
                At(_velocity, axis) = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: at 0.135, a velocity of
                // 1000 is 135 after one second, in one step or in sixty. Below 1 unit per second
                // it is cut to 0, since decay alone would hardly end.
                At(_velocity, axis) *= std::pow(decelerationRate, dt);
                if (std::abs(At(_velocity, axis)) < 1)
                    At(_velocity, axis) = 0;
                At(position, axis) += At(_velocity, axis) * dt;
            } else {
                At(_velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            Vector2 current = c->anchoredPosition();
            Vector2 o = CalculateOffset({position.x - current.x, position.y - current.y});
            position = {position.x + o.x, position.y + o.y};
        }
        SetContentAnchoredPosition(position);
    }
    Vector2 now = c->anchoredPosition();
    if (_dragging && inertia && dt > 0 && _hasPrev) {
        // Measures the drag speed from the movement since the last step and blends it in by dt *
        // 10, capped at 1, so a single jerky frame doesn't decide the glide.
        Vector2 v{(now.x - _prevPosition.x) / dt, (now.y - _prevPosition.y) / dt};
        float k = std::min(1.0f, dt * 10);
        _velocity = {_velocity.x + (v.x - _velocity.x) * k, _velocity.y + (v.y - _velocity.y) * k};
    }
    if (!_hasPrev || !(_view == _prevView) || !(_contentBounds == _prevContent) ||
        now.x != _prevPosition.x || now.y != _prevPosition.y) {
        // The first pass only records the starting state. The snapshot is stored before listeners
        // run, so a change they make is compared with it on the next step.
        bool first = !_hasPrev;
        _prevView = _view;
        _prevContent = _contentBounds;
        _prevPosition = now;
        _hasPrev = true;
        if (!first) {
            Vector2 p = normalizedPosition();
            CallGuarded("Scroll view value changed", [&] { onValueChanged.Invoke(p); });
        }
    }
}

}  // namespace engine
