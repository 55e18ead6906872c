/*
 * Holds the single component registered for each type in the current engine, and gives the service
 * templates plain functions to reach it. A lookup that finds nothing makes a named object; adding
 * the component to it runs Awake, which registers it, and its OnDestroy removes the entry. The map
 * stores raw pointers and owns nothing.
 */
#include "engine/Services.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/Engine.h"
#include "engine/Internal.h"

namespace engine {

Component* ServiceRegistry::Find(std::type_index type) const {
    auto it = _services.find(type);
    return it == _services.end() ? nullptr : it->second;
}

bool ServiceRegistry::Register(std::type_index type, Component* instance) {
    auto it = _services.find(type);
    // A live instance keeps its place and a second one is refused; the same instance again, or a
    // newcomer whose predecessor is already destroyed, is accepted.
    if (it != _services.end() && it->second != instance && !it->second->IsDestroyed())
        return false;
    _services[type] = instance;
    return true;
}

void ServiceRegistry::Unregister(std::type_index type, Component* instance) {
    auto it = _services.find(type);
    // A stale instance must not remove the entry of its replacement.
    if (it != _services.end() && it->second == instance)
        _services.erase(it);
}

namespace detail {

Component* FindService(std::type_index type) {
    ENGINE_ASSERT_MAIN_THREAD();
    return Engine::Current().registry().Find(type);
}

bool RegisterService(std::type_index type, Component* instance) {
    return Engine::Current().registry().Register(type, instance);
}

void UnregisterService(std::type_index type, Component* instance) {
    if (Engine::HasCurrent())
        Engine::Current().registry().Unregister(type, instance);
}

std::string ServiceObjectName(const char* mangledTypeName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangledTypeName, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangledTypeName;
    return "[" + name + "]";
}

GameObject* CreateServiceObject(std::string name) {
    GameObject* object = GameObject::Create(std::move(name));
    Lifecycle::SetEager(*object);
    return object;
}

}  // namespace detail
}  // namespace engine
