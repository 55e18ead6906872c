#pragma once
// Position, z rotation and scale of an object relative to its parent. World values compose the
// parents' transforms. The UI's RectTransform derives from this.

namespace engine {

class GameObject;

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

class Transform {
public:
    virtual ~Transform() = default;

    GameObject* gameObject() const { return _gameObject; }

    Vector3 localPosition;
    Vector3 localEulerAngles;  // degrees; only z is used by a 2D UI
    Vector3 localScale{1, 1, 1};

    Vector3 position() const;  // world
    void SetPosition(const Vector3& world);
    Vector3 eulerAngles() const;  // world
    void SetEulerAngles(const Vector3& world);
    Vector3 lossyScale() const;

    // Maps a local point to world and back through the parent chain.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Brings localPosition up to date before it is read; a RectTransform derives it from its
    // anchors, so a read right after a reparent must not see the old value.
    virtual void Refresh() const {}

protected:
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

}  // namespace engine
