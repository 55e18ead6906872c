#pragma once
// Base of every behaviour attached to a GameObject. Lifecycle (order fixed, see engine/README.md):
//   Awake      once, when the component first exists on an active object (after a template
//              finished building, or at once for AddComponent on an active object)
//   OnEnable   after Awake, and whenever the component becomes active and enabled again
//   Start      once, before the component's first Update (at the start of the next frame)
//   FixedUpdate / Update  every fixed step / every frame while active and enabled
//   OnDisable  when it becomes inactive or disabled, and before OnDestroy
//   OnDestroy  when the tree destroys it (end of the frame in which Destroy was called)
//   OnApplicationFocus / OnApplicationPause  broadcast to every awake component
// A component's routines (StartCoroutine) stop when it is destroyed or its object deactivated;
// disabling the component alone does not stop them.

#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/Weak.h"

namespace engine {

class GameObject;

class Component : public Destroyable, public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    std::shared_ptr<Component> SharedFromBase() { return shared_from_this(); }
    // A weak handle to this component as its own type, for callbacks that may outlive it:
    //   RunLater([weak = WeakThis<MyScreen>()] { if (auto self = weak.Lock()) self->Show(); });
    template <class T = Component>
    Weak<T> WeakThis() {
        return Weak<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Lookups forwarded to the object (see GameObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a routine owned by this component and runs it up to its first wait; returns its id
    // (ids start at 1 and are never reused). Throws std::logic_error when the object is
    // inactive or destroyed, or the routine is empty.
    int StartCoroutine(Routine routine);
    // Stops one of this component's routines; unknown or finished ids are ignored.
    void StopCoroutine(int id);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroyQueued = false;  // Destroy was called; no further Start/Update
    bool _destroying = false;     // OnDisable/OnDestroy are running
};

}  // namespace engine
