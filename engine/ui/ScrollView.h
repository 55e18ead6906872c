#pragma once
// A viewport over one content rectangle that the user drags. Released content glides on by
// inertia (its velocity decays by decelerationRate per second) and, past an end, springs back
// (elastic movement) - while pulled past an end the normalized position leaves 0..1. Runs on
// real time in Update; raises onValueChanged whenever the content or the bounds moved.
//
// The content is a direct child of the viewport. Normalized positions: horizontal 0 at the left
// end, 1 at the right; vertical 0 at the bottom, 1 at the top.

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"

namespace engine {

class GameObject;
class RectTransform;

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // spring-back smoothing time, seconds
    bool inertia = true;
    float scrollSensitivity = 40;     // UI units per wheel step
    float decelerationRate = 0.135f;  // velocity share kept after one second
    Event<Vector2> onValueChanged;

    void SetContent(GameObject* content);
    void SetViewport(GameObject* viewport);  // default: this object
    RectTransform* content() const;
    RectTransform* viewport() const;

    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool dragging() const { return _dragging; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(v, 1); }

    // One step of the glide and spring with dt seconds (Update calls it with the real frame time).
    void Step(float dt);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return {max.x - min.x, max.y - min.y}; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(float value, int axis);

    Weak<GameObject> _content, _viewport;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocal, _contentStartPosition;
    mutable Bounds _view, _contentBounds;
    Bounds _prevView, _prevContent;
    Vector2 _prevPosition;
    bool _hasPrev = false;
};

}  // namespace engine
