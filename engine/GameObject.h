#pragma once
// A node of the object tree: name, active flag, ordered children, components and a transform.
// Objects are owned by the tree (their scene, or their parent); code keeps raw pointers only for
// the duration of a call and Weak<GameObject> for anything later.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {

class Scene;

class GameObject : public Destroyable, public std::enable_shared_from_this<GameObject> {
public:
    // Creates an object in the active scene (or under parent). Prefer these over constructors.
    // While a scene builder runs, parentless objects go to the scene being built.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // Path from the scene root, names joined by '/'.
    std::string Path() const;

    // A free-form tag that input code tests on hit objects ("DropZone", "Tile").
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Active flags: activeSelf is the object's own flag; activeInHierarchy also needs every parent.
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Hierarchy.
    GameObject* parent() const { return _parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* Child(std::size_t index) const;
    std::vector<GameObject*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name or by path "a/b/c" below this object (inactive included); null if none.
    GameObject* Find(std::string_view path) const;
    Scene* scene() const { return _scene; }

    // Transform: plain by default; the UI swaps in a RectTransform (see engine/ui).
    Transform& transform() const { return *_transform; }
    template <class T>
    T* TransformAs() const {
        return dynamic_cast<T*>(_transform.get());
    }
    void SetTransform(std::unique_ptr<Transform> transform);

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed())
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed())
                found.push_back(t);
        return found;
    }
    // Depth-first in hierarchy order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& o) {
            if (!found)
                found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitTree(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>())
                found.push_back(t);
            return true;
        });
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    // Visits this object and its descendants in hierarchy order; stops when visit returns false.
    // Inactive subtrees are skipped unless includeInactive.
    bool VisitTree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

    std::shared_ptr<GameObject> SharedFromBase() { return shared_from_this(); }
    Weak<GameObject> WeakThis() { return Weak<GameObject>(shared_from_this()); }

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    explicit GameObject(std::string name);
    void Attach(std::shared_ptr<Component> component);

    std::string _name;
    std::string _tag;
    bool _activeSelf = true;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::shared_ptr<GameObject>> _children;
    std::vector<std::shared_ptr<Component>> _components;
    std::unique_ptr<Transform> _transform;
    bool _destroyQueued = false;
    bool _destroying = false;
    bool _inBuild = false;  // a template builder is filling this subtree; Awake waits
    bool _eager = false;    // a service root: wakes at once even while its scene is built
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}

// Queues destruction; the tree destroys at the end of the frame (children first, OnDisable then
// OnDestroy on each component). Destroying a component removes only that component.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Immediate destruction, for teardown and tests only.
void DestroyImmediate(GameObject* object);

// Keeps an object alive across single scene loads: its root moves to the scene that is never
// unloaded ("DontDestroyOnLoad").
void DontDestroyOnLoad(GameObject* object);

namespace detail {
// Roots of every loaded scene (load order), then those kept across loads.
std::vector<GameObject*> AllRootObjects();
}  // namespace detail

// Scene-wide lookups in hierarchy order over every loaded scene and the kept objects.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* root : detail::AllRootObjects())
        if (T* t = root->GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (GameObject* root : detail::AllRootObjects())
        for (T* t : root->GetComponentsInChildren<T>(includeInactive))
            found.push_back(t);
    return found;
}

}  // namespace engine
