/*
 * Keeps anchor-based rectangles in agreement with the plain transforms they extend, and converts
 * between local, world and screen space. A position exists twice, as _anchored and as
 * localPosition, and Sync reconciles them: a localPosition that differs from the last one written
 * is adopted, then localPosition is recomputed from the anchors. Setters that affect size, anchors
 * or pivot go through Mutate, which syncs the subtree before and after the change. Sizes are not
 * stored but derived from the parents on each call to rect().
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

// Scales, then rotates, then translates, using only the z angle, in degrees. At 90 degrees with
// scale (2, 1), a is 0 and b is 2, so the local x axis points up at double length.
Affine2 Affine2::FromTransform(const Transform& t) {
    float rad = t.localEulerAngles.z * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2 m;
    m.a = cs * t.localScale.x;
    m.b = sn * t.localScale.x;
    m.c = -sn * t.localScale.y;
    m.d = cs * t.localScale.y;
    m.tx = t.localPosition.x;
    m.ty = t.localPosition.y;
    return m;
}

// The product applies o first and this second, so a parent's matrix belongs on the left.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // An object scaled to zero has no inverse. The all-zero matrix sends points to the origin
    // instead of dividing by zero.
    if (std::abs(det) < 1e-12f)
        return Affine2{0, 0, 0, 0, 0, 0};
    float inv = 1.0f / det;
    Affine2 r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The translation is undone last, by running it through the inverted linear part with the sign
    // reversed.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// Climbs from the object to its root, putting each parent's matrix on the left. Each RectTransform
// is synced before it is read, since its localPosition may be stale after a change of anchors or
// of a parent's size.
Affine2 LocalToWorld(const GameObject& object) {
    Affine2 m;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (auto* rt = o->TransformAs<RectTransform>())
            rt->Sync();
        m = Affine2::FromTransform(o->transform()) * m;
    }
    return m;
}

Vector3 WorldPosition(const Transform& t) {
    if (auto* rt = dynamic_cast<const RectTransform*>(&t))
        rt->Sync();
    GameObject* parent = t.gameObject() ? t.gameObject()->parent() : nullptr;
    if (!parent)
        return t.localPosition;
    Affine2 m = LocalToWorld(*parent);
    Vector2 p = m.Apply({t.localPosition.x, t.localPosition.y});
    // Depth is a plain sum up the chain; rotation and scale do not affect it.
    float z = t.localPosition.z;
    for (GameObject* o = parent; o; o = o->parent())
        z += o->transform().localPosition.z;
    return {p.x, p.y, z};
}

// The reverse of WorldPosition, with z subtracted instead of added. It writes localPosition
// directly; a RectTransform that has synced before adopts the new place at its next Sync.
void SetWorldPosition(Transform& t, Vector3 world) {
    GameObject* parent = t.gameObject() ? t.gameObject()->parent() : nullptr;
    if (!parent) {
        t.localPosition = world;
        return;
    }
    Affine2 inv = LocalToWorld(*parent).Inverse();
    Vector2 p = inv.Apply({world.x, world.y});
    float z = world.z;
    for (GameObject* o = parent; o; o = o->parent())
        z -= o->transform().localPosition.z;
    t.localPosition = {p.x, p.y, z};
}

namespace {
// Takes a separate fraction for each axis, since a pivot's x and y are independent.
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

// Recurses through rect() up to the topmost RectTransform. With no parent, or a parent of another
// transform type, a default Rect is returned.
Rect RectTransform::ParentRect() const {
    if (!_gameObject || !_gameObject->parent())
        return {};
    if (auto* parent = _gameObject->parent()->TransformAs<RectTransform>())
        return parent->rect();
    return {};
}

// The point that _anchored is measured from: the pivot's fraction of the way between the two
// anchors. For a parent from x = -100 to 100, anchors 0.5 and 1 lie at 0 and 100, and a pivot of
// 0.5 gives 50.
Vector2 RectTransform::AnchorReference(const Rect& p) const {
    Vector2 aMin{p.x + p.width * _anchorMin.x, p.y + p.height * _anchorMin.y};
    Vector2 aMax{p.x + p.width * _anchorMax.x, p.y + p.height * _anchorMax.y};
    return Lerp(aMin, aMax, _pivot);
}

// Const because getters call it, though it updates the position. It measures with the anchors and
// parent size as they are now, so a pending direct move has to be adopted before those change.
void RectTransform::Sync() const {
    auto* self = const_cast<RectTransform*>(this);
    Vector2 reference = AnchorReference(ParentRect());
    // Exact comparison works because _written is a copy of the stored values. Before the first
    // Sync there is nothing to compare with, and the anchored position wins over localPosition.
    if (_hasWritten && (localPosition.x != _written.x || localPosition.y != _written.y)) {
        // Someone moved the transform directly: adopt it.
        _anchored = {localPosition.x - reference.x, localPosition.y - reference.y};
    }
    self->localPosition.x = reference.x + _anchored.x;
    self->localPosition.y = reference.y + _anchored.y;
    _written = {localPosition.x, localPosition.y};
    _hasWritten = true;
}

// The parent goes before its children. The walk stops at a child without a RectTransform, below
// which ParentRect no longer depends on this rectangle.
void RectTransform::SyncSubtree() const {
    Sync();
    if (!_gameObject)
        return;
    for (GameObject* child : _gameObject->Children())
        if (auto* rt = child->TransformAs<RectTransform>())
            rt->SyncSubtree();
}

template <class F>
void RectTransform::Mutate(F&& change) {
    // Adopts direct moves while the old anchors and sizes still hold. Measured after the change,
    // they would give a wrong anchored position. The second pass then moves the subtree to match
    // the new values.
    SyncSubtree();
    change();
    SyncSubtree();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return _anchored;
}

// The rectangle's lower-left corner relative to its lower-left anchor. With an anchored x of 10, a
// size delta of 100 and a pivot of 0.5, it is -40, and offsetMax gives 60.
Vector2 RectTransform::offsetMin() const {
    Vector2 p = anchoredPosition();
    return {p.x - _sizeDelta.x * _pivot.x, p.y - _sizeDelta.y * _pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 p = anchoredPosition();
    return {p.x + _sizeDelta.x * (1 - _pivot.x), p.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Mutate([&] { _anchorMin = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Mutate([&] { _anchorMax = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Mutate([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    Mutate([&] { _pivot = v; });
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without this first Sync, a pending direct move would be adopted by the second one and
    // overwrite v. Children need no sync, as their places depend on this rectangle's size and
    // pivot, not its position.
    Sync();
    _anchored = v;
    Sync();
}
void RectTransform::SetAnchoredPositionX(float x) {
    // Reading y through anchoredPosition() syncs first, so a direct move along the other axis is
    // kept.
    SetAnchoredPosition({x, anchoredPosition().y});
}
void RectTransform::SetAnchoredPositionY(float y) {
    SetAnchoredPosition({anchoredPosition().x, y});
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Mutate([&] { _sizeDelta = v; });
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and anchored
// 0, setting -30 is a change of 20: the size becomes 80 and the position 10, so offsetMax stays
// 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 current = offsetMin();
    Vector2 change{v.x - current.x, v.y - current.y};
    Mutate([&] {
        _sizeDelta = {_sizeDelta.x - change.x, _sizeDelta.y - change.y};
        _anchored = {_anchored.x + change.x * (1 - _pivot.x),
                     _anchored.y + change.y * (1 - _pivot.y)};
    });
}

// The mirror case: the size grows by the change and the position shifts by the pivot's share,
// which leaves offsetMin where it was.
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 current = offsetMax();
    Vector2 change{v.x - current.x, v.y - current.y};
    Mutate([&] {
        _sizeDelta = {_sizeDelta.x + change.x, _sizeDelta.y + change.y};
        _anchored = {_anchored.x + change.x * _pivot.x, _anchored.y + change.y * _pivot.y};
    });
}

// The size delta is what remains after the part that the anchors span. With a parent 200 wide and
// anchors 0 to 1, a size of 150 stores -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = ParentRect();
    Mutate([&] {
        if (axis == Axis::Horizontal)
            _sizeDelta.x = size - parent.width * (_anchorMax.x - _anchorMin.x);
        else
            _sizeDelta.y = size - parent.height * (_anchorMax.y - _anchorMin.y);
    });
}

void RectTransform::StretchToParent() {
    Mutate([&] {
        _anchorMin = {0, 0};
        _anchorMax = {1, 1};
        _sizeDelta = {0, 0};
        // Can be assigned directly because Mutate has just synced, so localPosition equals
        // _written and the closing pass will not overwrite it.
        _anchored = {0, 0};
    });
}

// The origin is the pivot, so a width of 100 with a pivot of 0.5 gives x = -50.
Rect RectTransform::rect() const {
    Rect p = ParentRect();
    float w = p.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
    float h = p.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
    return {-_pivot.x * w, -_pivot.y * h, w, h};
}

// The order is lower left, upper left, upper right, lower right, before any rotation. Without an
// object, the transform's own matrix stands in for the whole chain.
std::array<Vector2, 4> RectTransform::WorldCorners() const {
    Rect r = rect();
    Affine2 m = _gameObject ? LocalToWorld(*_gameObject) : Affine2::FromTransform(*this);
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
            m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
}

// The upright box around the four corners, so a rotated rectangle gives a larger one than its own
// size.
Rect RectTransform::WorldRect() const {
    auto c = WorldCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect RectTransform::ScreenRect() const {
    Rect w = WorldRect();
    float screenHeight = 0;
    if (Engine::HasCurrent())
        screenHeight = static_cast<float>(Engine::Current().device().screenHeight);
    // Flips from y up to y down, and the top edge becomes the origin: on a screen 1000 high, y =
    // 100 with height 50 gives 850. Without a current engine the height counts as 0.
    return {w.x, screenHeight - (w.y + w.height), w.width, w.height};
}

Vector2 RectTransform::WorldToLocal(Vector2 world) const {
    Affine2 m = _gameObject ? LocalToWorld(*_gameObject) : Affine2::FromTransform(*this);
    return m.Inverse().Apply(world);
}

Vector2 RectTransform::LocalToWorldPoint(Vector2 local) const {
    Affine2 m = _gameObject ? LocalToWorld(*_gameObject) : Affine2::FromTransform(*this);
    return m.Apply(local);
}

// Tests in local space, so rotated and scaled rectangles are matched by their true shape rather
// than by WorldRect. Points on the edges count as inside.
bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    Rect r = rect();
    Vector2 p = WorldToLocal(world);
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace engine
