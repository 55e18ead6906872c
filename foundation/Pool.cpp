/*
 * Hands out instances of one template and takes them back for reuse. Get loads the template on
 * first use, then prefers a resting item from _stack over building a new one. Each new item is
 * given its pool through SetPool, which is how PoolObject::Recycle finds the way back and how
 * Pool::Recycle recognises its own items. Handles are weak throughout, so each use checks that the
 * object still exists.
 */
#include "foundation/Pool.h"

#include <algorithm>

#include "engine/Engine.h"

// ---- PoolObject ----

Pool* PoolObject::Pool() const {
    return _pool.Get();
}

void PoolObject::SetPool(::Pool* pool) {
    _pool = pool ? engine::Weak<::Pool>(pool) : engine::Weak<::Pool>();
}

engine::Transform* PoolObject::Transform() const {
    return gameObject() ? &gameObject()->transform() : nullptr;
}

void PoolObject::Recycle() {
    if (auto pool = _pool.Lock())
        pool->Recycle(this, true);
}

// ---- Pool ----

Pool* Pool::Create(const std::string& prefabPath, bool isDontDestroy, engine::GameObject* container,
                   std::optional<OverriddenType> type) {
    // Only an empty path fails here; a template that cannot be loaded shows up as null from Get.
    if (prefabPath.empty())
        return nullptr;
    engine::GameObject* object = engine::GameObject::Create("Pool-" + prefabPath);
    Pool* pool = object->AddComponent<Pool>();
    pool->_prefabPath = prefabPath;
    if (container)
        pool->_itemsContainer = container->WeakThis();
    pool->_overriddenType = type;
    pool->_stack.reserve(POOL_MAX);
    if (isDontDestroy)
        engine::DontDestroyOnLoad(object);
    return pool;
}

// The interface pointer cannot tell whether its object still exists, so the component handle is
// stored beside it and asked first.
Pool::Item Pool::MakeItem(IPoolObject* object) {
    auto* component = dynamic_cast<engine::Component*>(object);
    return Item{
        component ? engine::Weak<engine::Component>(component) : engine::Weak<engine::Component>(),
        object};
}

bool Pool::LoadTemplate() {
    auto prefab = engine::Engine::Current().resources().LoadTemplate(_prefabPath);
    if (!prefab)
        return false;
    // A template is a builder: its components are known once one instance is built.
    engine::GameObject* instance = engine::Instantiate(prefab);
    if (!instance)
        return false;
    if (auto* own = instance->GetComponent<IPoolObject>()) {
        // The types must match exactly: a class derived from the requested one is refused as well.
        // _template stays unset, so the next Get tries the load again.
        if (!_overriddenType || std::type_index(typeid(*own)) != _overriddenType->type) {
            instance->SetActive(false);
            engine::Destroy(instance);
            return false;
        }
        _isAddComponent = false;
    } else {
        // Replaces even a type given to Create, as the template has no pooled component of its
        // own.
        _overriddenType = OverriddenType{typeid(PoolObject), &Add<PoolObject>};
        _isAddComponent = true;
    }
    _template = std::move(prefab);
    _cachedScale = instance->transform().localScale;
    if (!_itemsContainer)
        _itemsContainer = gameObject()->WeakThis();
    _firstInstance = instance->WeakThis();
    return true;
}

IPoolObject* Pool::Get() {
    bool isNew = false;
    return Get(isNew);
}

IPoolObject* Pool::Get(bool& isNew) {
    if (!_template && !LoadTemplate()) {
        isNew = true;
        return nullptr;
    }
    while (!_stack.empty()) {
        Item item = _stack.back();
        _stack.pop_back();
        // No change to _counter: it already went down when this item was recycled.
        if (!item.handle.Alive())
            continue;  // destroyed while it lay in the pool
        isNew = false;
        ++_counter;
        return item.object;
    }

    // The instance built to inspect the template becomes the first item, so it is not wasted. If
    // it has been destroyed meanwhile, a fresh one is built.
    engine::GameObject* instance = _firstInstance.Get();
    _firstInstance.Reset();
    if (!instance)
        instance = engine::Instantiate(_template);
    if (!instance) {
        isNew = true;
        return nullptr;
    }
    IPoolObject* object =
        _isAddComponent ? _overriddenType->add(*instance) : instance->GetComponent<IPoolObject>();
    object->SetPool(this);
    instance->SetActive(false);
    instance->SetParent(ItemsContainer(), false);
    // Set after the parenting, so the item ends with the template's own scale whatever the move
    // did to it.
    instance->transform().localScale = _cachedScale;
    isNew = true;
    ++_counter;
    return object;
}

void Pool::Recycle(IPoolObject* obj, bool isCheckForDoubleRecycle) {
    if (!obj || obj->Pool() != this)
        return;
    engine::GameObject* object = obj->SceneObject();
    if (!object)
        return;
    object->SetActive(false);
    engine::GameObject* container = ItemsContainer();
    if (object->parent() != container)
        object->SetParent(container, true);
    // The liveness test matters: a dead entry may hold the same address as a newer object, and
    // that is no duplicate.
    if (isCheckForDoubleRecycle && std::any_of(_stack.begin(), _stack.end(), [&](const Item& i) {
            return i.object == obj && i.handle.Alive();
        }))
        return;
    _stack.push_back(MakeItem(obj));
    // _counter follows items in use, so it drops only when an item is really stacked.
    --_counter;
}

void Pool::Clear() {
    while (!_stack.empty()) {
        Item item = _stack.back();
        _stack.pop_back();
        if (item.handle.Alive())
            engine::Destroy(item.object->SceneObject());
    }
    _counter = 0;
}
