#pragma once
// Scenes: builders registered by name; asynchronous single and additive loads completed over
// frames; unload by name; loaded/unloaded events; the active scene's name. A single load destroys
// every object of the loaded scenes except those marked DontDestroyOnLoad.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Engine;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return _name; }
    std::vector<GameObject*> RootObjects() const;
    bool isLoaded() const { return _loaded; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    std::string _name;
    bool _loaded = false;
    bool _building = false;  // the scene builder runs; Awake waits until it returns
    std::vector<std::shared_ptr<GameObject>> _roots;
};

class AsyncOperation {
public:
    float progress = 0;  // 0 .. 1
    bool isDone = false;
    // Completion callbacks run on the main thread when the operation finishes; one added after
    // that runs at once.
    void OnCompleted(std::function<void()> callback);

private:
    friend class SceneManager;
    std::vector<std::function<void()>> _completed;
};

// The engine starts with one empty scene named "Untitled" so that objects can be made before any
// load. Operations complete in order, each in the scene phase of the first Step after the frame
// in which it was requested (never inside the call). A single load unloads every loaded scene
// (OnDisable/OnDestroy of their objects, then the unloaded events), builds the new one, runs
// Awake/OnEnable of what it built, makes it active and raises the loaded event. Unloading the
// last loaded scene is refused (the operation completes and nothing is unloaded).
class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
    explicit SceneManager(Engine& engine);
    ~SceneManager();
    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const;

    // Throws std::invalid_argument for an unknown name.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    std::string ActiveSceneName() const;
    Scene* ActiveScene() const;
    Scene* Get(const std::string& name) const;

    int OnSceneLoaded(std::function<void(const std::string& name, LoadSceneMode mode)> handler);
    int OnSceneUnloaded(std::function<void(const std::string& name)> handler);
    void RemoveHandler(int id);

    // Loaded scenes in load order (the kept-objects scene is not among them).
    std::vector<Scene*> LoadedScenes() const;
    // The scene that holds objects marked DontDestroyOnLoad.
    Scene& DontDestroyOnLoadScene() { return *_kept; }
    // Where a parentless new object goes: the scene being built, else the active scene.
    Scene& CreationScene();

private:
    friend class Engine;
    struct Operation {
        bool load = true;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        long requestedFrame = 0;
        std::shared_ptr<AsyncOperation> op;
    };
    void Progress();  // called by Engine::Step
    void CompleteLoad(const Operation& operation);
    void CompleteUnload(const Operation& operation);
    void UnloadNow(Scene& scene);
    void Finish(AsyncOperation& op);
    void DestroyAll();  // engine teardown
    std::unique_ptr<Scene> MakeScene(const std::string& name);

    Engine& _engine;
    std::map<std::string, Builder> _builders;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    Scene* _building = nullptr;
    std::unique_ptr<Scene> _kept;
    std::deque<Operation> _operations;
    int _nextHandlerId = 0;
    std::map<int, std::function<void(const std::string&, LoadSceneMode)>> _loadedHandlers;
    std::map<int, std::function<void(const std::string&)>> _unloadedHandlers;
};

}  // namespace engine
