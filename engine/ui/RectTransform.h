#pragma once
// The UI rectangle of an object: anchors in the parent's rectangle, a pivot, a position relative
// to the anchors and a size relative to the anchors' span (all in the parent's units).
//
// The anchored values are the source of truth; localPosition (of Transform) is derived from them
// and the parent's rectangle. A direct write to localPosition (a plain move, a world move) is
// noticed on the next read and turned back into an anchored position, so both views stay in
// step. Changing a rectangle's size, anchors or pivot re-places its children.
//
// World space of the UI is screen pixels with y up (the canvas, engine/ui/Canvas.h, maps its
// reference units to pixels through its scale).

#include <array>

#include "engine/Device.h"
#include "engine/Transform.h"

namespace engine {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 FromTransform(const Transform& t);
    Affine2 operator*(const Affine2& o) const;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 Inverse() const;
};

// Local-to-world map of an object's transform through its parents.
Affine2 LocalToWorld(const GameObject& object);

// World position of any transform, through UI rectangles kept up to date, and its inverse.
Vector3 WorldPosition(const Transform& t);
void SetWorldPosition(Transform& t, Vector3 world);

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return _sizeDelta; }
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    void SetSizeDelta(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Makes the rectangle `size` long on axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Stretches over the whole parent (anchors 0..1, offsets 0).
    void StretchToParent();

    float zRotation() const { return localEulerAngles.z; }
    void SetZRotation(float degrees) { localEulerAngles.z = degrees; }

    // The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> WorldCorners() const;
    // Axis-aligned bounds of the world corners (pixels, y up).
    Rect WorldRect() const;
    // The same in screen pixels with y from the top of the screen.
    Rect ScreenRect() const;
    // World point (pixels, y up) to the rectangle's local space and back.
    Vector2 WorldToLocal(Vector2 world) const;
    Vector2 LocalToWorldPoint(Vector2 local) const;
    bool ContainsWorldPoint(Vector2 world) const;

    // Brings localPosition up to date (see the header comment); cheap when nothing changed.
    void Sync() const;
    void Refresh() const override { Sync(); }

private:
    template <class F>
    void Mutate(F&& change);
    void SyncSubtree() const;
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
    mutable Vector2 _anchored{0, 0};
    mutable Vector2 _written{0, 0};  // the local x/y this rectangle last wrote
    mutable bool _hasWritten = false;
};

}  // namespace engine
