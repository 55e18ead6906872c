/*
 * Converts points, positions, angles and scales between an object's local space and world space.
 * Nothing is cached: the world values are worked out on each call along the parent chain, outward
 * for local to world and from the root inward for the inverse. The point functions call Refresh on
 * each transform before reading its localPosition, which a derived class may compute.
 */
#include "engine/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"

// Transforms compose scale, then rotation about z, then translation; x and y rotations are kept
// as values but take no part (the UI is flat).

namespace engine {

namespace {
constexpr float DEG = std::numbers::pi_v<float> / 180.0f;

const Transform* ParentOf(const Transform& t) {
    GameObject* o = t.gameObject();
    return o && o->parent() ? &o->parent()->transform() : nullptr;
}

// Scale 2, rotation 90 and position (10, 0) take the point (1, 0) to (2, 0), then (0, 2), then
// (10, 2).
Vector3 LocalToParent(const Transform& t, const Vector3& p) {
    t.Refresh();
    float sx = p.x * t.localScale.x, sy = p.y * t.localScale.y, sz = p.z * t.localScale.z;
    float a = t.localEulerAngles.z * DEG;
    float c = std::cos(a), s = std::sin(a);
    return {sx * c - sy * s + t.localPosition.x, sx * s + sy * c + t.localPosition.y,
            sz + t.localPosition.z};
}

// Undoes the steps of LocalToParent in reverse order: with the same values (10, 2) becomes (0, 2),
// then (2, 0), then (1, 0).
Vector3 ParentToLocal(const Transform& t, const Vector3& p) {
    t.Refresh();
    float x = p.x - t.localPosition.x, y = p.y - t.localPosition.y, z = p.z - t.localPosition.z;
    float a = -t.localEulerAngles.z * DEG;
    float c = std::cos(a), s = std::sin(a);
    float rx = x * c - y * s, ry = x * s + y * c;
    // A zero scale flattens its axis and has no inverse; the result there is 0 rather than
    // infinity or NaN.
    auto div = [](float v, float d) { return d != 0 ? v / d : 0.0f; };
    return {div(rx, t.localScale.x), div(ry, t.localScale.y), div(z, t.localScale.z)};
}
}  // namespace

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = LocalToParent(*this, local);
    for (const Transform* t = ParentOf(*this); t; t = ParentOf(*t))
        p = LocalToParent(*t, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* parent = ParentOf(*this);
    Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return ParentToLocal(*this, inParent);
}

Vector3 Transform::position() const {
    Refresh();
    const Transform* parent = ParentOf(*this);
    // localPosition is already a point in the parent's space, so this object's own rotation and
    // scale do not apply.
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* parent = ParentOf(*this);
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

// Adds the angles up the chain without wrapping: 350 under a parent at 20 gives 370.
Vector3 Transform::eulerAngles() const {
    Vector3 e = localEulerAngles;
    for (const Transform* t = ParentOf(*this); t; t = ParentOf(*t)) {
        e.x += t->localEulerAngles.x;
        e.y += t->localEulerAngles.y;
        e.z += t->localEulerAngles.z;
    }
    return e;
}

void Transform::SetEulerAngles(const Vector3& world) {
    const Transform* parent = ParentOf(*this);
    Vector3 p = parent ? parent->eulerAngles() : Vector3{};
    localEulerAngles = {world.x - p.x, world.y - p.y, world.z - p.z};
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = ParentOf(*this); t; t = ParentOf(*t)) {
        s.x *= t->localScale.x;
        s.y *= t->localScale.y;
        s.z *= t->localScale.z;
    }
    return s;
}

}  // namespace engine
