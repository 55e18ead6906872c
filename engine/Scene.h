#pragma once
// Scenes: builders registered by name; asynchronous single and additive loads completed over
// frames; unload by name; loaded/unloaded events; the active scene's name. A single load destroys
// every object of the loaded scenes except those marked DontDestroyOnLoad.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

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
    std::string _name;
    bool _loaded = false;
    std::vector<std::shared_ptr<GameObject>> _roots;
};

class AsyncOperation {
public:
    float progress = 0;  // 0 .. 1
    bool isDone = false;
    // Completion callbacks run on the main thread when the load finishes.
    void OnCompleted(std::function<void()> callback);

private:
    friend class SceneManager;
    std::vector<std::function<void()>> _completed;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene& scene)>;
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
};

}  // namespace engine
