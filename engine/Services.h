#pragma once
// The service registry: single-instance components found by type.
//   Services::Get<T>()  the first lookup creates a new object named after T carrying a T, which
//                       registers itself and runs its creation hook; later lookups return it.
//                       A lookup made while T's creation hook runs returns the instance being
//                       built. A second T (added by hand) destroys itself at once.
//   Services::Find<T>() the instance, or null; never creates.
// A service marks its own object with DontDestroyOnLoad in its creation hook when it must survive
// scene loads; otherwise it dies with the scene it was created in. Destruction runs the
// destruction hook and unregisters, so the next lookup creates it again.

#include <map>
#include <string>
#include <typeindex>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {

// Registered instances by type; one per Engine (Engine::registry()).
class ServiceRegistry {
public:
    Component* Find(std::type_index type) const;
    bool Register(std::type_index type, Component* instance);
    void Unregister(std::type_index type, Component* instance);
    std::size_t Count() const { return _services.size(); }

private:
    std::map<std::type_index, Component*> _services;
};

// Registry access for the templates below; implemented in Services.cpp over Engine::Current().
namespace detail {
Component* FindService(std::type_index type);
// Returns false when another instance is registered (the caller then destroys itself).
bool RegisterService(std::type_index type, Component* instance);
void UnregisterService(std::type_index type, Component* instance);
std::string ServiceObjectName(const char* mangledTypeName);
// A root in the active scene that wakes its components at once, even while a scene or template
// builder runs, so that the service registers before the lookup returns.
GameObject* CreateServiceObject(std::string name);
}  // namespace detail

template <class T>
class Service : public Component {
public:
    // Creation hook: runs once, in Awake, after registration.
    virtual void OnServiceCreate() {}
    // Destruction hook: runs in OnDestroy of the registered instance, before it unregisters.
    virtual void OnServiceDestroy() {}

protected:
    void Awake() final {
        if (!detail::RegisterService(typeid(T), this)) {
            _duplicate = true;
            SetEnabled(false);  // no OnEnable, no Update for the doomed copy
            Destroy(gameObject());
            return;
        }
        OnServiceCreate();
    }
    void OnDestroy() final {
        if (_duplicate)
            return;
        OnServiceDestroy();
        detail::UnregisterService(typeid(T), this);
    }

private:
    bool _duplicate = false;
};

class Services {
public:
    template <class T>
    static T* Get() {
        if (auto* found = detail::FindService(typeid(T)))
            return static_cast<T*>(found);
        GameObject* object =
            detail::CreateServiceObject(detail::ServiceObjectName(typeid(T).name()));
        return object->AddComponent<T>();  // Awake registers it and runs the creation hook
    }
    template <class T>
    static T* Find() {
        return static_cast<T*>(detail::FindService(typeid(T)));
    }
};

}  // namespace engine
