#pragma once
// Template parts of EventSystem.h.

#include "engine/GameObject.h"
#include "engine/ui/ErrorReporter.h"

namespace engine {

namespace detail {
bool HandlerAcceptsEvents(const Component& c);
}

template <class T>
GameObject* EventSystem::FindHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->parent())
        for (auto& c : o->Components())
            if (dynamic_cast<T*>(c.get()) && detail::HandlerAcceptsEvents(*c))
                return o;
    return nullptr;
}

template <class T>
bool EventSystem::Execute(GameObject* object, const std::function<void(T&)>& fn) {
    if (!object)
        return false;
    auto protector = object->SharedFromBase();  // a handler may destroy its own object
    auto components = object->Components();
    bool any = false;
    for (auto& c : components) {
        auto* handler = dynamic_cast<T*>(c.get());
        if (!handler || !detail::HandlerAcceptsEvents(*c))
            continue;
        any = true;
        CallGuarded("Pointer event handler", [&] { fn(*handler); });
    }
    return any;
}

}  // namespace engine
