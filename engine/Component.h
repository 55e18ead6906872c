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

#include <memory>
#include <string>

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
    //   _exec->RunAfterDelay(1, [weak = WeakThis<MyScreen>()] { if (auto self = weak.Lock()) ... });
    template <class T = Component>
    Weak<T> WeakThis() {
        return Weak<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Lookups forwarded to the object (see GameObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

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
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine
