/*
 * Connects the value store to the bindable components under this object. Set writes to the store,
 * the store raises its change event, and BindChanged passes the store to the matching children.
 * The store is created on demand and the child list is filled on first use, so a view that binds
 * nothing pays for neither.
 */
#include "ui/DataBindContext.h"

#include <stdexcept>

#include "engine/GameObject.h"

void DataBindContext::Set(const std::string& key, DataValue value) {
    if (value.IsNull())
        return;
    EnsureContext();
    _dataContext->Set(key, std::move(value));
}

void DataBindContext::EnsureContext() {
    if (_dataContext)
        return;
    // A store made by BindAll listens too, so that later stores are shown.
    _dataContext = std::make_unique<DataContext>();
    // Capturing this is enough: the store belongs to this component and is handed out only as
    // const, so no other owner keeps the handler.
    _dataContext->AddContextChanged([this](const std::string& changed) { BindChanged(changed); });
}

const DataValue& DataBindContext::Get(const std::string& key) const {
    if (!_dataContext)
        throw std::out_of_range("no bind value under \"" + key + "\"");
    return _dataContext->Get(key);
}

bool DataBindContext::ContainsKey(const std::string& key) const {
    return _dataContext && _dataContext->ContainsKey(key);
}

void DataBindContext::Collect() {
    _children.clear();
    _collected = true;
    if (!gameObject())
        return;
    for (engine::Component* component :
         gameObject()->GetComponentsInChildren<engine::Component>(true)) {
        // The raw IBindable pointer is a second view of the same component, so it may be used only
        // while the weak reference beside it still locks.
        if (auto* bindable = dynamic_cast<IBindable*>(component))
            _children.push_back(Child{component->WeakThis(), bindable});
    }
}

void DataBindContext::BindChanged(const std::string& key) {
    if (!_collected)
        Collect();
    // The store may destroy or rebuild parts of the view; hold each child while it binds.
    auto children = _children;
    for (const Child& child : children) {
        auto alive = child.component.Lock();
        if (!alive)
            continue;
        // The key is read at every store, so a component whose key changed after collection is
        // matched by its new one.
        std::string childKey = child.bindable->Key();
        if (childKey.empty() || childKey == key)
            child.bindable->Bind(*_dataContext);
    }
}

void DataBindContext::BindAll() {
    Collect();
    EnsureContext();
    auto children = _children;
    for (const Child& child : children)
        if (auto alive = child.component.Lock())
            child.bindable->Bind(*_dataContext);
}

void DataBindContext::OnDestroy() {
    // _collected stays as it was, so after a collection a later store finds an empty list and does
    // not search the object again.
    _children.clear();
}
