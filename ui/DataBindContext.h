#pragma once
// The data-binding root of a view. A controller stores values by key,
//   context["title"] = text;
// and every bindable component of the view (IBindable, inactive objects included) whose key is
// that key, or who has no key, is bound again. The bindable children are collected once, on the
// first store, so components added to the view later are not seen (BindAll collects afresh).
//
// A null value is ignored: the earlier value and what it shows stay. A value of the wrong type
// for a component throws BindTypeError to the code that stored it; the value stays stored and
// the children after the failing one are not refreshed for that store.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "ui/DataContext.h"
#include "ui/IBindable.h"

class DataBindContext : public engine::Component {
public:
    // context[key] = value stores; reading it back gives the stored value.
    class Slot {
    public:
        Slot& operator=(DataValue value) {
            _owner.Set(_key, std::move(value));
            return *this;
        }
        const DataValue& Value() const { return _owner.Get(_key); }
        operator const DataValue&() const { return Value(); }

    private:
        friend class DataBindContext;
        Slot(DataBindContext& owner, std::string key) : _owner(owner), _key(std::move(key)) {}
        DataBindContext& _owner;
        std::string _key;
    };

    Slot operator[](std::string key) { return Slot(*this, std::move(key)); }
    void Set(const std::string& key, DataValue value);
    // The stored value; std::out_of_range for a key that was never stored.
    const DataValue& Get(const std::string& key) const;
    bool ContainsKey(const std::string& key) const;

    // Binds the children whose key is key or empty (the handler of the store's change event).
    void BindChanged(const std::string& key);
    // Collects the children afresh and binds every one of them.
    void BindAll();

    // The store, null before the first store or BindAll.
    const DataContext* Context() const { return _dataContext.get(); }

protected:
    void OnDestroy() override;

private:
    struct Child {
        engine::Weak<engine::Component> component;
        IBindable* bindable;
    };
    void Collect();
    void EnsureContext();

    std::unique_ptr<DataContext> _dataContext;
    std::vector<Child> _children;
    bool _collected = false;
};
