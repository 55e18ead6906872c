/*
 * Implements the object tree and the passes that run component callbacks over it. Ownership runs
 * downwards through shared pointers, from a scene's root list or a parent's child list, while
 * parent and scene links are raw. SetActive and SetParent compare activeInHierarchy before and
 * after the change and hand a difference to Lifecycle::Activate or Deactivate. Destroy only marks
 * and queues; FlushDestroyQueue later runs DestroyTree or DestroyComponent. The flags _awoken,
 * _enabledCalled and _destroying are set before the callbacks they guard, so a callback that
 * re-enters these methods does not run the same step twice.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Internal.h"
#include "engine/Scene.h"

// Sections: GameObject, Component, lifecycle passes, destruction, free functions.

namespace engine {

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject(std::string name) : _name(std::move(name)) {
    // An object has a transform from construction on, and SetTransform refuses null, so
    // transform() can dereference without a check.
    _transform = std::make_unique<Transform>();
    _transform->_gameObject = this;
}

GameObject::~GameObject() {
    // Components and children may still point back at this object while they are released.
    for (auto& c : _components)
        c->_gameObject = nullptr;
    for (auto& child : _children)
        child->_parent = nullptr;
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (parent && (parent->_destroyed || parent->_destroying))
        throw std::logic_error("GameObject::Create under a destroyed parent");
    // The constructor is private, so std::make_shared cannot reach it. The shared_ptr must exist
    // before anything calls shared_from_this on the object.
    std::shared_ptr<GameObject> object(new GameObject(std::move(name)));
    if (parent) {
        object->_parent = parent;
        object->_scene = parent->_scene;
        parent->_children.push_back(object);
    } else {
        Scene& scene = Engine::Current().scenes().CreationScene();
        object->_scene = &scene;
        Lifecycle::Roots(scene).push_back(object);
    }
    // The list that took the object above is now its owner; the raw pointer stays valid only while
    // some strong reference remains.
    return object.get();
}

// Builds the path from the leaf upwards by prepending: C under B under A goes "C", "B/C", "A/B/C".
std::string GameObject::Path() const {
    std::string path = _name;
    for (const GameObject* o = _parent; o; o = o->_parent)
        path = o->_name + "/" + path;
    return path;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_activeSelf == active || _destroyed)
        return;
    // The flag alone does not decide whether callbacks run. Under an inactive parent both was and
    // now are false, so only the flag changes, and Activate picks the object up when the parent
    // wakes.
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    if (!was && now)
        Lifecycle::Activate(*this);
    if (was && !now)
        Lifecycle::Deactivate(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_destroyed || parent == _parent)
        return;
    // The walk starts at parent itself, so making an object its own parent is rejected too. Both
    // throwing checks come before the first change, which leaves the tree untouched when they
    // fail.
    for (const GameObject* o = parent; o; o = o->_parent)
        if (o == this)
            throw std::invalid_argument("SetParent would make a cycle: " + _name);
    if (parent && parent->_destroyed)
        throw std::logic_error("SetParent to a destroyed object");

    // World values are read while the old parent link is still in place; after Detach they could
    // no longer be worked out from it.
    Vector3 worldPos = _transform->position();
    Vector3 worldRot = _transform->eulerAngles();
    Vector3 worldScale = _transform->lossyScale();
    bool was = activeInHierarchy();

    // Detach erases the owning pointer from the old list, so this reference keeps the object alive
    // until the new list holds it.
    auto self = shared_from_this();
    Scene* scene = _scene;
    Lifecycle::Detach(*this);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(self);
        Lifecycle::SetSceneOfTree(*this, parent->_scene);
    } else {
        _parent = nullptr;
        // An object without a scene that becomes a root needs some root list to own it, so it goes
        // where new parentless objects go.
        if (!scene)
            scene = &Engine::Current().scenes().CreationScene();
        Lifecycle::Roots(*scene).push_back(self);
        Lifecycle::SetSceneOfTree(*this, scene);
    }
    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetEulerAngles(worldRot);
        // Local scale is world scale divided by the new parent's, per axis: world 6 under a parent
        // of 2 gives 3. For a parent axis of 0 the world value is kept, which avoids a division by
        // zero.
        Vector3 parentScale = parent ? parent->transform().lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        _transform->localScale = {div(worldScale.x, parentScale.x),
                                  div(worldScale.y, parentScale.y),
                                  div(worldScale.z, parentScale.z)};
    }
    // Callbacks come last, when links, scene and transform are all settled. A move between two
    // active parents gives true for both was and now and runs none.
    bool now = activeInHierarchy();
    if (!was && now)
        Lifecycle::Activate(*this);
    if (was && !now)
        Lifecycle::Deactivate(*this);
}

GameObject* GameObject::Child(std::size_t index) const {
    if (index >= _children.size())
        throw std::out_of_range("GameObject::Child index");
    return _children[index].get();
}

std::vector<GameObject*> GameObject::Children() const {
    // The list is a copy, so the caller can reparent children while looping over it. The pointers
    // do not keep the children alive.
    std::vector<GameObject*> list;
    list.reserve(_children.size());
    for (auto& c : _children)
        list.push_back(c.get());
    return list;
}

int GameObject::SiblingIndex() const {
    const std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (_parent)
        list = &_parent->_children;
    else if (_scene)
        list = &Lifecycle::Roots(*_scene);
    // Zero is returned both for the first sibling and for an object found in no list, so the
    // result cannot tell these apart.
    if (!list)
        return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<GameObject>>* list = nullptr;
    if (_parent)
        list = &_parent->_children;
    else if (_scene)
        list = &Lifecycle::Roots(*_scene);
    if (!list || list->empty())
        return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == this; });
    if (it == list->end())
        return;
    // The list may hold the only strong reference, so this copy must be taken before the erase.
    auto self = *it;
    list->erase(it);
    // The index counts positions after removal. In A, B, C, moving A to 1 leaves B, C and then
    // gives B, A, C. Negative values clamp to the front and large ones to the end.
    int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + clamped, self);
}

void GameObject::SetAsLastSibling() {
    // Any index past the end clamps to the list size, so this large value means last without
    // counting the siblings.
    SetSiblingIndex(1 << 30);
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Takes one name off the front per round: "a/b/c" gives name "a" and leaves "b/c". Empty parts are
// skipped, so "/a//b" finds the same object as "a/b".
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty())
            continue;
        const GameObject* next = nullptr;
        for (auto& c : current->_children)
            if (!c->_destroyed && c->_name == name) {
                // The first match in sibling order wins and the search does not back up. With two
                // children named "a" where only the second has a "b", "a/b" gives null.
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    // A path with no names in it never leaves this object, and that counts as not found.
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

void GameObject::SetTransform(std::unique_ptr<Transform> transform) {
    if (!transform)
        throw std::invalid_argument("SetTransform(null)");
    transform->_gameObject = this;
    // The previous transform is freed here, so references taken from transform() earlier dangle.
    // Its values are not carried over to the new one.
    _transform = std::move(transform);
}

bool GameObject::VisitTree(bool includeInactive,
                           const std::function<bool(const GameObject&)>& visit) const {
    // True means that visit did not stop the walk, so a destroyed or skipped starting object also
    // returns true.
    if (_destroyed)
        return true;
    if (!includeInactive && !activeInHierarchy())
        return true;
    // Depth-first with an explicit stack so that deep trees cannot exhaust the call stack.
    std::vector<const GameObject*> stack{this};
    // The stack holds raw pointers, so visit must not destroy or move objects. Passes that run
    // user callbacks collect a Snapshot first and call them after the walk.
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!visit(*o))
            return false;
        // Children are pushed in reverse so that the first child is popped first, which gives
        // hierarchy order.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) {
            const GameObject* c = it->get();
            if (c->_destroyed)
                continue;
            // The own flag is enough here: the start was checked through all its parents, and only
            // active objects have had their children pushed.
            if (!includeInactive && !c->_activeSelf)
                continue;
            stack.push_back(c);
        }
    }
    return true;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_destroyed || _destroying)
        throw std::logic_error("AddComponent on a destroyed object: " + _name);
    // The back pointer must be set before AwakeAndEnable, which ignores a component without an
    // object.
    component->_gameObject = this;
    _components.push_back(component);
    // During a build the component is only stored. Awake and OnEnable wait for a later Activate,
    // as they also do when the object is inactive.
    if (Lifecycle::InBuild(*this))
        return;
    if (activeInHierarchy())
        Lifecycle::AwakeAndEnable(*component);
}

// ---- Component -----------------------------------------------------------------------------

void Component::SetEnabled(bool enabled) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Before Awake only the flag is recorded; AwakeAndEnable reads it later and decides on
    // OnEnable then.
    if (!_gameObject || _destroyed || _destroying || !_awoken)
        return;
    // The callback may destroy this component and drop its last owner, so a strong reference is
    // held until the method returns.
    auto protector = shared_from_this();
    if (enabled && !_enabledCalled && _gameObject->activeInHierarchy()) {
        _enabledCalled = true;
        Lifecycle::Call("OnEnable", [&] { OnEnable(); });
    } else if (!enabled && _enabledCalled) {
        // OnDisable runs only after a matching OnEnable: _enabledCalled records that one is
        // outstanding, whatever _enabled has been set to since.
        _enabledCalled = false;
        Lifecycle::Call("OnDisable", [&] { OnDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    // This does not ask whether OnEnable has run yet; Lifecycle::Updatable does.
    return _enabled && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

int Component::StartCoroutine(Routine routine) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!routine.Valid())
        throw std::logic_error("StartCoroutine with an empty routine");
    // The component's own enabled flag is not part of this test, so a disabled component on an
    // active object passes it.
    if (_destroyed || _destroying || !_gameObject || !_gameObject->activeInHierarchy())
        throw std::logic_error("StartCoroutine on an inactive or destroyed component");
    return Engine::Current().impl().routines.Start(*this, std::move(routine));
}

void Component::StopCoroutine(int id) {
    if (!Engine::HasCurrent())
        return;
    Engine::Current().impl().routines.Stop(id);
}

void Component::StopAllCoroutines() {
    if (!Engine::HasCurrent())
        return;
    Engine::Current().impl().routines.StopAllOf(this);
}

// ---- lifecycle passes ----------------------------------------------------------------------

bool Lifecycle::InBuild(const GameObject& object) {
    // Ends up as the topmost ancestor, the only place where _eager is looked at.
    const GameObject* root = &object;
    for (const GameObject* o = &object; o; o = o->_parent) {
        if (o->_inBuild)
            return true;
        root = o;
    }
    // The order of the tests sets the priority: an _inBuild mark on the object or an ancestor
    // delays waking even under an eager root, while an eager root overrides only the scene's
    // _building flag.
    if (root->_eager)
        return false;
    return object._scene && object._scene->_building;
}

void Lifecycle::SetEager(GameObject& root) {
    root._eager = true;
}

void Lifecycle::SetInBuild(GameObject& object, bool inBuild) {
    object._inBuild = inBuild;
}

void Lifecycle::AwakeAndEnable(Component& c) {
    auto protector = c.shared_from_this();
    if (c._destroyed || c._destroying || !c._gameObject)
        return;
    if (!c._awoken) {
        // Set before the call, so an Awake that activates its own object cannot run twice. Call
        // catches exceptions, so a component whose Awake threw still counts as awoken.
        c._awoken = true;
        Call("Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed or released the component, so the state is tested again before
    // OnEnable.
    if (c._destroyed || c._destroying || !c._gameObject)
        return;
    if (c._enabled && !c._enabledCalled && c._gameObject->activeInHierarchy()) {
        c._enabledCalled = true;
        Call("OnEnable", [&] { c.OnEnable(); });
    }
}

namespace {
// Components of the subtree in hierarchy order; activeOnly skips inactive objects.
std::vector<std::shared_ptr<Component>> Snapshot(const GameObject& root, bool activeOnly) {
    // Shared pointers keep the listed components alive even when an earlier callback destroys a
    // later one.
    std::vector<std::shared_ptr<Component>> list;
    root.VisitTree(!activeOnly, [&](const GameObject& o) {
        for (auto& c : o.Components())
            list.push_back(c);
        return true;
    });
    return list;
}
}  // namespace

void Lifecycle::Activate(GameObject& object) {
    if (InBuild(object) || !object.activeInHierarchy())
        return;
    for (auto& c : Snapshot(object, true)) {
        // An earlier callback in this loop may have deactivated, released or moved this
        // component's object since the snapshot, so each one is tested again.
        if (!c->_gameObject || !c->_gameObject->activeInHierarchy() || InBuild(*c->_gameObject))
            continue;
        AwakeAndEnable(*c);
    }
}

void Lifecycle::Deactivate(GameObject& object) {
    auto& routines = Engine::Current().impl().routines;
    // Inactive objects must be included: the root is already inactive at this point, so an
    // active-only snapshot would be empty.
    for (auto& c : Snapshot(object, false)) {
        routines.StopAllOf(c.get());
        // If an earlier OnDisable made the object active again, this component keeps its enabled
        // state and gets no OnDisable.
        if (c->_enabledCalled && !c->_destroyed && c->_gameObject &&
            !c->_gameObject->activeInHierarchy()) {
            c->_enabledCalled = false;
            Call("OnDisable", [&] { c->OnDisable(); });
        }
    }
}

// ---- destruction ---------------------------------------------------------------------------

std::vector<std::shared_ptr<GameObject>>& Lifecycle::Roots(Scene& scene) {
    return scene._roots;
}

void Lifecycle::SetSceneOfTree(GameObject& object, Scene* scene) {
    // Every object stores its own scene pointer, so moving a root means rewriting the whole
    // subtree.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_scene = scene;
        for (auto& c : o->_children)
            stack.push_back(c.get());
    }
}

// The list may hold the last strong reference, so callers must hold one of their own. It finds the
// list through _parent and _scene, so it has to run before either is changed.
void Lifecycle::Detach(GameObject& object) {
    auto erase = [&](std::vector<std::shared_ptr<GameObject>>& list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; }),
            list.end());
    };
    if (object._parent)
        erase(object._parent->_children);
    else if (object._scene)
        erase(object._scene->_roots);
    // _scene is left as it was; callers set it afterwards with SetSceneOfTree or clear it.
    object._parent = nullptr;
}

void Lifecycle::DestroyComponent(Component& c, bool detach) {
    if (c._destroyed || c._destroying)
        return;
    auto protector = c.shared_from_this();
    // Marked before any callback, so destroying the component again from OnDisable or OnDestroy
    // returns at once.
    c._destroying = true;
    c._destroyQueued = true;
    if (Engine::HasCurrent())
        Engine::Current().impl().routines.StopAllOf(&c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        Call("OnDisable", [&] { c.OnDisable(); });
    }
    // A component that never woke gets no OnDestroy, so OnDestroy can rely on Awake having been
    // called.
    if (c._awoken)
        Call("OnDestroy", [&] { c.OnDestroy(); });
    if (Engine::HasCurrent())
        Engine::Current().impl().routines.StopAllOf(&c);
    c._destroyed = true;
    if (detach && c._gameObject) {
        auto& list = c._gameObject->_components;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }),
                   list.end());
    }
}

void Lifecycle::DestroyTree(GameObject& object) {
    if (object._destroyed || object._destroying)
        return;
    auto protector = object.shared_from_this();
    // Phase 1: OnDisable over the intact subtree, parents first.
    std::vector<std::shared_ptr<GameObject>> objects;
    {
        std::vector<std::shared_ptr<GameObject>> stack{protector};
        while (!stack.empty()) {
            auto o = stack.back();
            stack.pop_back();
            if (o->_destroying || o->_destroyed)
                continue;
            // The whole subtree is marked before the first callback. From then on Create and
            // Attach throw on these objects, and a nested DestroyTree on one of them returns at
            // once.
            o->_destroying = true;
            o->_destroyQueued = true;
            objects.push_back(o);
            for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    auto& routines = Engine::Current().impl().routines;
    for (auto& o : objects) {
        // Copied because a callback may destroy a sibling component, which erases it from the
        // object's own list.
        auto components = o->_components;
        for (auto& c : components) {
            routines.StopAllOf(c.get());
            if (c->_enabledCalled && !c->_destroyed) {
                c->_enabledCalled = false;
                Call("OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    // Phase 2: OnDestroy children first (reverse of the pre-order above).
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        // For A with children B and C, and D under B, the collected order A, B, D, C runs here as
        // C, D, B, A.
        auto& o = *it;
        auto components = o->_components;
        for (auto& c : components) {
            if (c->_destroyed)
                continue;
            c->_destroying = true;
            if (c->_awoken)
                Call("OnDestroy", [&] { c->OnDestroy(); });
            // Components were not yet marked in phase 1, so an OnDisable there could still start
            // routines; this stops them.
            routines.StopAllOf(c.get());
            c->_destroyed = true;
        }
        o->_destroyed = true;
    }
    // Children added while the callbacks ran are destroyed too.
    for (auto& o : objects) {
        // Copied because the nested DestroyTree detaches the child, which erases it from this very
        // list. Such children can arrive through SetParent, which does not refuse a parent that is
        // being destroyed.
        auto late = o->_children;
        for (auto& child : late)
            if (!child->_destroyed)
                DestroyTree(*child);
    }
    // Leave the tree: the root, and any object a callback moved out from under a dying parent.
    for (auto& o : objects)
        if (o.get() == &object || !o->_parent || !o->_parent->_destroyed)
            Detach(*o);
    // Links are cut last, after Detach has used them. Code that still holds a strong reference
    // then sees an object without parent, scene or children.
    for (auto& o : objects) {
        o->_scene = nullptr;
        o->_parent = nullptr;
        o->_children.clear();
    }
}

void Lifecycle::FlushDestroyQueue(Engine& engine) {
    auto& queue = engine.impl().destroyQueue;
    // Destruction may queue more; a bounded number of passes keeps a destroy/create cycle from
    // hanging the frame (the rest waits for the next frame).
    for (int pass = 0; pass < 64 && !queue.empty(); ++pass) {
        std::vector<Engine::Impl::Doomed> batch;
        // Swapping leaves the queue empty, so callbacks can queue more without disturbing the loop
        // over batch; the next pass takes those.
        batch.swap(queue);
        for (auto& d : batch) {
            // Entries hold weak pointers. If the target has already gone, both locks fail and the
            // entry is dropped.
            if (auto o = d.object.lock()) {
                if (!o->_destroyed)
                    DestroyTree(*o);
            } else if (auto c = d.component.lock()) {
                if (!c->_destroyed)
                    DestroyComponent(*c, true);
            }
        }
    }
}

std::vector<std::shared_ptr<Component>> Lifecycle::Collect(Engine& engine) {
    std::vector<std::shared_ptr<Component>> list;
    for (GameObject* root : detail::AllRootObjects()) {
        (void)engine;
        // Inactive objects are skipped, but disabled components on active objects are still
        // listed.
        root->VisitTree(false, [&](const GameObject& o) {
            for (auto& c : o.Components())
                list.push_back(c);
            return true;
        });
    }
    return list;
}

bool Lifecycle::Doomed(const Component& c) {
    if (c._destroyed || c._destroying || c._destroyQueued)
        return true;
    // The parents are walked because queuing marks only the object itself, not its descendants.
    for (const GameObject* o = c._gameObject; o; o = o->_parent)
        if (o->_destroyQueued || o->_destroyed)
            return true;
    return false;
}

bool Lifecycle::Updatable(const Component& c) {
    if (c._destroyed || c._destroying || c._destroyQueued || !c._enabledCalled || !c._enabled)
        return false;
    // One walk covers both activity and pending destruction, so a component stops being updatable
    // as soon as an ancestor is queued.
    for (const GameObject* o = c._gameObject; o; o = o->_parent)
        if (!o->_activeSelf || o->_destroyQueued || o->_destroyed)
            return false;
    // Without an object the loop above runs zero times and finds nothing wrong, so that case has
    // to be refused here.
    return c._gameObject != nullptr;
}

// ---- free functions ------------------------------------------------------------------------

void Lifecycle::Queue(GameObject& object) {
    if (object._destroyed || object._destroyQueued)
        return;
    // The mark keeps entries unique: a second Destroy before the flush returns above. DestroyTree
    // does not test it, so the queued object is still destroyed.
    object._destroyQueued = true;
    Engine::Current().impl().destroyQueue.push_back({object.SharedFromBase(), {}});
}

void Lifecycle::Queue(Component& component) {
    if (component._destroyed || component._destroyQueued)
        return;
    component._destroyQueued = true;
    Engine::Current().impl().destroyQueue.push_back({{}, component.SharedFromBase()});
}

void Destroy(GameObject* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (object)
        Lifecycle::Queue(*object);
}

void Destroy(Component* component) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (component)
        Lifecycle::Queue(*component);
}

void DestroyImmediate(GameObject* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!object || object->IsDestroyed())
        return;
    Lifecycle::DestroyTree(*object);
}

void DontDestroyOnLoad(GameObject* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!object || object->IsDestroyed())
        return;
    // Only roots sit in a scene's list, so a call on a nested object moves its whole tree,
    // siblings included.
    GameObject* root = object;
    while (root->parent())
        root = root->parent();
    Scene& kept = Engine::Current().scenes().DontDestroyOnLoadScene();
    if (root->scene() == &kept)
        return;
    // Keeps the root alive between leaving the old list and joining the kept one.
    auto strong = root->SharedFromBase();
    // Must come before SetSceneOfTree: Detach uses the root's current scene to find the list to
    // erase from.
    Lifecycle::Detach(*root);
    Lifecycle::Roots(kept).push_back(strong);
    Lifecycle::SetSceneOfTree(*root, &kept);
}

namespace detail {
std::vector<GameObject*> AllRootObjects() {
    // A fresh list, so scenes may change their roots while a caller loops, but the raw pointers do
    // not keep the objects alive.
    std::vector<GameObject*> roots;
    auto& scenes = Engine::Current().scenes();
    for (Scene* s : scenes.LoadedScenes())
        for (GameObject* r : s->RootObjects())
            roots.push_back(r);
    for (GameObject* r : scenes.DontDestroyOnLoadScene().RootObjects())
        roots.push_back(r);
    return roots;
}
}  // namespace detail

}  // namespace engine
