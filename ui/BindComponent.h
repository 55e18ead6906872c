#pragma once
// Base of the bindable components: the key lives in the public text field Tag, set in the view
// template. A component that acts on a component of its own object finds it on its first bind
// (Target<T>()), and a missing one is a fault of the template (std::logic_error).

#include <stdexcept>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "ui/DataContext.h"
#include "ui/IBindable.h"

class BindComponent : public engine::Component, public IBindable {
public:
    std::string Tag;

    void SetKey(std::string key) override { Tag = std::move(key); }
    std::string Key() const override { return Tag; }

protected:
    // The value under Tag, or null when the context does not hold it.
    const DataValue* ValueOf(const DataContext& context) const {
        return context.ContainsKey(Tag) ? &context.Get(Tag) : nullptr;
    }

    template <class T>
    T& OwnTarget(engine::Weak<T>& held, const char* what) {
        if (auto* target = held.Get())
            return *target;
        auto* found = GetComponent<T>();
        if (!found)
            throw std::logic_error(std::string(what) + " needs its target on " +
                                   gameObject()->name());
        held = engine::Weak<T>(found);
        return *found;
    }
};
