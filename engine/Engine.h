#pragma once
// The engine instance: frame loop, clock, scenes, resources, storage, device and app state.
// One Engine exists at a time (tests make their own); it is the root of the service registry.
//
// Engine::Step(dt), in order:
//   1. clock advance (game time scaled by timeScale, real time unscaled)
//   2. FramePhase::Input hooks (pointer events, back key)
//   3. Start for components that have not started
//   4. fixed steps (FixedUpdate) for the accumulated game time
//   5. Update, then the routines (StartCoroutine) whose wait is over
//   6. FramePhase::AfterUpdate hooks (tweens)
//   7. the main-thread queue (MainQueue.h): work handed over by pool threads and posted from
//      the main thread, including what is posted while it drains, up to the frame's budget
//   8. FramePhase::EndOfFrame hooks
//   9. end-of-frame destruction of everything Destroy queued
//  10. scene load progress (loads requested in an earlier frame or between frames complete here)
//  11. the main-thread queue again when work arrived since step 7, within what is left of the
//      same budget (a reply that came in meanwhile does not wait a whole frame)
//  12. FramePhase::Render hooks (drawing, when a window or offscreen renderer exists)
// Exceptions thrown by component callbacks, routines, hooks and queued work are caught one by
// one and passed to the exception handler (default: printed to stderr); the frame goes on.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class SceneManager;
class Resources;
class Preferences;
class ProtectedStore;
class Device;
class ServiceRegistry;
class GameObject;
class MainQueue;

enum class FramePhase { Input, AfterUpdate, EndOfFrame, Render };

class Time {
public:
    float deltaTime = 0;  // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;  // scaled game time since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float fixedDeltaTime = 0.02f;
    long frameCount = 0;

    // Wall clock: in manual mode the start time plus the real time stepped so far.
    std::chrono::system_clock::time_point Now() const;
    void SetWallClockStart(std::chrono::system_clock::time_point start) { _wallStart = start; }
    bool manual = true;

private:
    friend class Engine;
    std::chrono::system_clock::time_point _wallStart = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point _realStart = std::chrono::steady_clock::now();
    double _fixedAccumulator = 0;
};

struct EngineOptions {
    std::string dataDir;       // persistent data; empty: $RUVEVE_DATA_DIR or XDG data home
    std::string cacheDir;      // temporary cache; empty: $RUVEVE_CACHE_DIR or XDG cache home
    std::string resourcesDir;  // package data; empty: $RUVEVE_RESOURCES_DIR or <source>/resources
    bool manualClock = true;   // tests step time themselves
    std::string appVersion = "1.0.0";
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    // Destroys every object (OnDisable/OnDestroy run): the loaded scenes first, then the kept
    // objects newest first; then saves changed preferences and drops the registry.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // throws std::logic_error when none exists
    static bool HasCurrent();

    // Runs one frame; throws std::logic_error when called from inside a frame.
    void Step(float dt);
    // Steps `frames` frames of dt each.
    void Run(int frames, float dt = 1.0f / 60);

    Time& time() { return *_time; }
    SceneManager& scenes() { return *_scenes; }
    Resources& resources() { return *_resources; }
    Preferences& preferences() { return *_preferences; }
    ProtectedStore& protectedStore() { return *_protected; }
    Device& device() { return *_device; }
    ServiceRegistry& registry() { return *_registry; }

    // Application state, broadcast to every awake component when it changes.
    void SetFocus(bool hasFocus);
    void SetPause(bool paused);
    bool HasFocus() const { return _hasFocus; }
    bool IsPaused() const { return _paused; }
    void Quit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }

    using FrameHook = std::function<void(float dt)>;
    int AddFrameHook(FramePhase phase, FrameHook hook);
    void RemoveFrameHook(int id);

    bool IsMainThread() const { return std::this_thread::get_id() == _mainThread; }

    // The one main-thread queue. Take the handle on the main thread; any thread may then keep
    // it and post, even after the engine is gone (such work never runs).
    const std::shared_ptr<MainQueue>& mainQueue() const { return _mainQueue; }

    // Receives exceptions of callbacks the engine dispatches; `where` names the callback.
    using ExceptionHandler = std::function<void(const std::string& where, std::exception_ptr)>;
    void SetExceptionHandler(ExceptionHandler handler);
    void ReportException(const std::string& where, std::exception_ptr error);

    // The options with the folders resolved (flag, environment or XDG default).
    const EngineOptions& options() const { return _options; }
    // Routines started and not yet finished or stopped.
    std::size_t RoutineCount() const;

    // Engine internals (frame state, destroy queue, routines); opaque outside engine/.
    struct Impl;
    Impl& impl() { return *_impl; }

private:
    EngineOptions _options;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<Time> _time;
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Resources> _resources;
    std::unique_ptr<Preferences> _preferences;
    std::unique_ptr<ProtectedStore> _protected;
    std::unique_ptr<Device> _device;
    std::unique_ptr<ServiceRegistry> _registry;
    std::shared_ptr<MainQueue> _mainQueue;
    bool _hasFocus = true;
    bool _paused = false;
    bool _quitRequested = false;
    std::thread::id _mainThread;
    friend class GameObject;
    friend class SceneManager;
};

}  // namespace engine
