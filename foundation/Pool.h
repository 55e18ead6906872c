#pragma once
// A pool of reusable instances of one UI template. Every instance carries a pooled-object
// component (IPoolObject) that knows its pool and returns itself to it:
//
//   Pool* pool = Pool::Create("Prefabs/Notice", true, container);  // template loaded lazily
//   bool isNew = false;
//   IPoolObject* card = pool->Get(isNew);    // inactive, under the container: caller activates
//   card->Recycle();                          // back to the pool, deactivated
//
// A template that carries its own pooled-object component needs that exact type given to
// Create<T>; a template without one gets a PoolObject on every instance. The pool keeps weak
// handles to its instances: one destroyed elsewhere is simply forgotten.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

class Pool;

// Implemented by components only (the pool tracks them through their component handle).
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual ::Pool* Pool() const = 0;
    virtual void SetPool(::Pool* pool) = 0;
    virtual engine::Transform* Transform() const = 0;
    virtual engine::GameObject* SceneObject() const = 0;
    virtual void Recycle() = 0;
};

class PoolObject : public engine::Component, public IPoolObject {
public:
    ::Pool* Pool() const override;
    void SetPool(::Pool* pool) override;
    engine::Transform* Transform() const override;
    engine::GameObject* SceneObject() const override { return gameObject(); }
    // Back to its pool, stacked at most once; nothing without a pool.
    void Recycle() override;

private:
    engine::Weak<::Pool> _pool;
};

class Pool : public engine::Component {
public:
    static constexpr int POOL_MAX = 256;

    // Null when prefabPath is empty. T is the exact pooled-object type the template carries.
    template <class T>
    static Pool* Create(const std::string& prefabPath, bool isDontDestroy,
                        engine::GameObject* container = nullptr) {
        static_assert(std::is_base_of_v<IPoolObject, T> && std::is_base_of_v<engine::Component, T>,
                      "a pooled-object type is a component implementing IPoolObject");
        return Create(prefabPath, isDontDestroy, container, OverriddenType{typeid(T), &Add<T>});
    }
    static Pool* Create(const std::string& prefabPath, bool isDontDestroy,
                        engine::GameObject* container = nullptr) {
        return Create(prefabPath, isDontDestroy, container, std::nullopt);
    }

    IPoolObject* Get();
    IPoolObject* Get(bool& isNew);
    void Recycle(IPoolObject* obj, bool isCheckForDoubleRecycle);
    void Clear();
    int Count() const { return _counter; }

    const std::string& PrefabPath() const { return _prefabPath; }
    engine::GameObject* ItemsContainer() const { return _itemsContainer.Get(); }

    std::shared_ptr<Pool> SharedPool() { return std::static_pointer_cast<Pool>(SharedFromBase()); }

private:
    struct OverriddenType {
        std::type_index type;
        IPoolObject* (*add)(engine::GameObject&);
    };
    struct Item {
        engine::Weak<engine::Component> handle;
        IPoolObject* object = nullptr;
    };
    template <class T>
    static IPoolObject* Add(engine::GameObject& object) {
        return object.AddComponent<T>();
    }

    static Pool* Create(const std::string& prefabPath, bool isDontDestroy,
                        engine::GameObject* container, std::optional<OverriddenType> type);
    bool LoadTemplate();
    static Item MakeItem(IPoolObject* object);

    std::string _prefabPath;
    engine::Weak<engine::GameObject> _itemsContainer;
    std::vector<Item> _stack;
    std::shared_ptr<const engine::Prefab> _template;
    engine::Weak<engine::GameObject> _firstInstance;  // made while loading, handed out first
    engine::Vector3 _cachedScale{1, 1, 1};
    bool _isAddComponent = false;
    std::optional<OverriddenType> _overriddenType;
    int _counter = 0;
};
