/*
 * Owns the scenes and turns load and unload requests into queued operations that complete in a
 * later frame. The request methods check the name and stamp the current frame; Progress takes due
 * operations from the front and hands them to CompleteLoad or CompleteUnload, which both end in
 * Finish. CreationScene uses the scene being built, then the active one, to decide where new
 * objects land. Handlers and destruction hooks can change the lists being walked, so many loops
 * here work on copies.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Internal.h"

namespace engine {

namespace {
constexpr const char* INITIAL_SCENE = "Untitled";
constexpr const char* KEPT_SCENE = "DontDestroyOnLoad";
}  // namespace

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> list;
    list.reserve(_roots.size());
    for (auto& r : _roots)
        if (!r->IsDestroyed())
            list.push_back(r.get());
    return list;
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback)
        return;
    if (isDone) {
        // Already finished: run at once rather than never.
        callback();
        return;
    }
    _completed.push_back(std::move(callback));
}

SceneManager::SceneManager(Engine& engine) : _engine(engine) {
    // Gives the manager an active scene from the start, without needing a registered builder.
    auto initial = MakeScene(INITIAL_SCENE);
    initial->_loaded = true;
    _active = initial.get();
    _scenes.push_back(std::move(initial));
    // Held outside _scenes, so Get and LoadedScenes do not return it and a Single load does not
    // unload it.
    _kept = MakeScene(KEPT_SCENE);
    _kept->_loaded = true;
}

SceneManager::~SceneManager() = default;

std::unique_ptr<Scene> SceneManager::MakeScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->_name = name;
    return scene;
}

void SceneManager::Register(const std::string& name, Builder builder) {
    if (name.empty() || name == KEPT_SCENE)
        throw std::invalid_argument("bad scene name: " + name);
    if (!builder)
        throw std::invalid_argument("scene without a builder: " + name);
    // Registering a name again replaces its builder. A load already queued uses the new one,
    // because CompleteLoad looks it up only when it runs.
    _builders[name] = std::move(builder);
}

bool SceneManager::Has(const std::string& name) const {
    return _builders.count(name) != 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!Has(name))
        throw std::invalid_argument("unknown scene: " + name);
    auto op = std::make_shared<AsyncOperation>();
    _operations.push_back({true, name, mode, _engine.time().frameCount, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The initial scene has no builder but may be unloaded, so the names of present scenes count
    // as well. A registered scene that is not loaded is accepted too; its operation then just
    // finishes.
    bool known = Has(name) || std::any_of(_scenes.begin(), _scenes.end(),
                                          [&](auto& s) { return s->_name == name; });
    if (!known)
        throw std::invalid_argument("unknown scene: " + name);
    auto op = std::make_shared<AsyncOperation>();
    _operations.push_back({false, name, LoadSceneMode::Single, _engine.time().frameCount, op});
    return op;
}

std::string SceneManager::ActiveSceneName() const {
    return _active ? _active->_name : "";
}
Scene* SceneManager::ActiveScene() const {
    return _active;
}

Scene* SceneManager::Get(const std::string& name) const {
    // A scene is listed while its builder runs but is not yet marked loaded, so it cannot be found
    // here until the builder has returned. If a name is loaded twice, the earlier scene is
    // returned.
    for (auto& s : _scenes)
        if (s->_name == name && s->_loaded)
            return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> list;
    for (auto& s : _scenes)
        list.push_back(s.get());
    return list;
}

Scene& SceneManager::CreationScene() {
    // Comes before the active scene because an additive load builds its scene while another one
    // stays active.
    if (_building)
        return *_building;
    if (_active)
        return *_active;
    return *_kept;
}

int SceneManager::OnSceneLoaded(
    std::function<void(const std::string& name, LoadSceneMode mode)> handler) {
    // Both kinds of handler draw from one counter, so an id exists in at most one map and
    // RemoveHandler can erase from both.
    int id = ++_nextHandlerId;
    _loadedHandlers[id] = std::move(handler);
    return id;
}

int SceneManager::OnSceneUnloaded(std::function<void(const std::string& name)> handler) {
    int id = ++_nextHandlerId;
    _unloadedHandlers[id] = std::move(handler);
    return id;
}

void SceneManager::RemoveHandler(int id) {
    _loadedHandlers.erase(id);
    _unloadedHandlers.erase(id);
}

void SceneManager::Progress() {
    // A request made in frame 7 is left alone while the count is 7 and completes at the first call
    // in frame 8 or later.
    long frame = _engine.time().frameCount;
    // Operations requested while this runs (by loaded handlers, Awake) wait for the next frame.
    while (!_operations.empty() && _operations.front().requestedFrame < frame) {
        // Taken off the queue before it runs, since the callbacks it triggers may append new
        // operations.
        Operation operation = std::move(_operations.front());
        _operations.pop_front();
        if (operation.load)
            CompleteLoad(operation);
        else
            CompleteUnload(operation);
    }
    // Requests still waiting show as half done; max keeps the value from going backwards.
    for (auto& op : _operations)
        op.op->progress = std::max(op.op->progress, 0.5f);
}

void SceneManager::Finish(AsyncOperation& op) {
    // Set before the callbacks run, so that an OnCompleted call made inside one of them fires at
    // once. Otherwise it would join a list that is not run again.
    op.progress = 1;
    op.isDone = true;
    auto callbacks = std::move(op._completed);
    op._completed.clear();
    for (auto& cb : callbacks)
        Lifecycle::Call("scene operation completed", cb);
}

void SceneManager::UnloadNow(Scene& scene) {
    // Copied because destroying a tree can change the scene's own root list during the loop.
    auto roots = scene._roots;
    for (auto& r : roots)
        if (!r->IsDestroyed())
            Lifecycle::DestroyTree(*r);
    scene._roots.clear();
    scene._loaded = false;
    std::string name = scene._name;
    auto it =
        std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    // Keeps the scene allocated until the handlers below have returned, although it is already out
    // of the list and the reference parameter still points to it.
    std::unique_ptr<Scene> holder;
    if (it != _scenes.end()) {
        holder = std::move(*it);
        _scenes.erase(it);
    }
    // The oldest remaining scene takes over, or none if this was the last.
    if (_active == &scene)
        _active = _scenes.empty() ? nullptr : _scenes.front().get();
    // Iterates a copy so handlers may add or remove handlers. The id check skips one that an
    // earlier handler removed; one added meanwhile is not called this time.
    auto handlers = _unloadedHandlers;
    for (auto& [id, h] : handlers)
        if (_unloadedHandlers.count(id))
            Lifecycle::Call("scene unloaded", [&] { h(name); });
}

void SceneManager::CompleteLoad(const Operation& operation) {
    // A copy, so a builder that registers its own name again does not replace the function being
    // executed.
    auto builder = _builders.at(operation.name);
    auto owned = MakeScene(operation.name);
    Scene* scene = owned.get();
    _scenes.push_back(std::move(owned));
    if (operation.mode == LoadSceneMode::Single) {
        // The new scene is active first, so that objects made by the old scenes' OnDestroy or
        // unloaded handlers land in it rather than in a dying scene.
        _active = scene;
        // The new scene was appended last, so everything before it is old: with A, B and new C, A
        // goes, then B, and the loop stops at C. Scenes of the same name are unloaded too, as the
        // comparison is by pointer.
        while (_scenes.front().get() != scene)
            UnloadNow(*_scenes.front());
    }
    if (!_active)
        _active = scene;

    scene->_building = true;
    Scene* outer = _building;
    _building = scene;
    Lifecycle::Call("scene builder", [&] { builder(*scene); });
    _building = outer;
    scene->_building = false;
    scene->_loaded = true;

    // Activation waits until the whole scene is built, so hooks can rely on objects built after
    // their own. Waking one root may destroy a later one or move it to another scene, hence the
    // check on each.
    auto roots = scene->_roots;
    for (auto& r : roots)
        if (!r->IsDestroyed() && r->scene() == scene)
            Lifecycle::Activate(*r);

    // The roots are already active here, but the operation does not yet report isDone; its own
    // callbacks come after these handlers.
    auto handlers = _loadedHandlers;
    for (auto& [id, h] : handlers)
        if (_loadedHandlers.count(id))
            Lifecycle::Call("scene loaded", [&] { h(operation.name, operation.mode); });
    Finish(*operation.op);
}

void SceneManager::CompleteUnload(const Operation& operation) {
    Scene* target = nullptr;
    // When several loaded scenes share the name, the first one loaded is chosen.
    for (auto& s : _scenes)
        if (s->_name == operation.name) {
            target = s.get();
            break;
        }
    // The last loaded scene stays: there must always be a scene for new objects.
    if (target && _scenes.size() > 1)
        UnloadNow(*target);
    // Reached even if nothing was unloaded, so code waiting on the operation does not hang.
    Finish(*operation.op);
}

// Destroys objects only: the scenes stay listed and no unloaded handlers are called.
void SceneManager::DestroyAll() {
    for (auto& s : _scenes) {
        auto roots = s->_roots;
        for (auto& r : roots)
            if (!r->IsDestroyed())
                Lifecycle::DestroyTree(*r);
    }
    // Kept objects go last and newest first: services made later usually depend on earlier ones,
    // so an earlier one is still there when a later one's destruction hook reaches for it.
    auto kept = _kept->_roots;
    // Walks the copied root list backwards, and skips roots that an earlier destruction has
    // already taken down.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (!(*it)->IsDestroyed())
            Lifecycle::DestroyTree(**it);
}

}  // namespace engine
