#pragma once
// Engine internals shared by the engine's own .cpp files: the frame state behind Engine::Impl,
// the lifecycle passes over the tree and the routine scheduler. Not for use outside engine/.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

// Tree calls must come from the main thread; pool threads hand work over through queues. The
// check has its own build switch (on wherever tests are built) because a race it catches would
// otherwise only show as a rare crash, and NDEBUG builds run the tests too.
#if RUVEVE_THREAD_CHECKS
#define ENGINE_ASSERT_MAIN_THREAD()                                                        \
    do {                                                                                   \
        if (::engine::Engine::HasCurrent() && !::engine::Engine::Current().IsMainThread()) \
            ::engine::OffMainThread(__FILE__, __LINE__, __func__);                         \
    } while (false)
#else
#define ENGINE_ASSERT_MAIN_THREAD() static_cast<void>(0)
#endif

namespace engine {

// Aborts at once: going on would let two threads change the tree together.
[[noreturn]] inline void OffMainThread(const char* file, int line, const char* function) {
    std::fprintf(stderr, "%s:%d: %s: tree call off the main thread\n", file, line, function);
    std::fflush(stderr);
    std::abort();
}

class Scene;

struct RoutineEntry {
    int id = 0;
    Routine::Handle handle;
    std::weak_ptr<Component> owner;
    bool running = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : _engine(engine) {}
    ~RoutineScheduler();
    int Start(Component& owner, Routine routine);
    void Stop(int id);
    void StopAllOf(const Component* owner);
    void Tick();  // once per frame, after Update
    void Clear();
    std::size_t Count() const { return _routines.size(); }

private:
    void Resume(const std::shared_ptr<RoutineEntry>& entry);
    void Finish(const std::shared_ptr<RoutineEntry>& entry);
    bool Ready(RoutineEntry& entry);
    Engine& _engine;
    int _lastId = 0;
    std::map<int, std::shared_ptr<RoutineEntry>> _routines;  // id order = start order
};

struct Engine::Impl {
    explicit Impl(Engine& engine) : routines(engine) {}
    struct Hook {
        int id;
        FramePhase phase;
        FrameHook hook;
    };
    std::vector<Hook> hooks;
    int nextHookId = 0;

    struct Doomed {
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
    };
    std::vector<Doomed> destroyQueue;

    RoutineScheduler routines;
    ExceptionHandler exceptionHandler;
    bool tearingDown = false;
    bool inStep = false;
};

// The lifecycle passes. Every user callback runs inside a catch that reports to the engine, and
// every pass works over a snapshot taken first, holding strong references, so callbacks may
// change the tree freely.
class Lifecycle {
public:
    // True while a template builder or scene builder is filling the object's tree.
    static bool InBuild(const GameObject& object);
    static void SetInBuild(GameObject& object, bool inBuild);
    static void SetEager(GameObject& root);
    // Awake (once) and OnEnable (when enabled and active) for one component.
    static void AwakeAndEnable(Component& component);
    // After object became active in the hierarchy (or a build finished): Awake/OnEnable in
    // hierarchy order for every component that needs it.
    static void Activate(GameObject& object);
    // After object became inactive in the hierarchy: OnDisable and routine stop below it.
    static void Deactivate(GameObject& object);
    // Immediate destruction of a subtree: OnDisable everywhere (hierarchy order), then OnDestroy
    // children first; the subtree is detached from its parent or scene.
    static void DestroyTree(GameObject& object);
    // Immediate destruction of one component (removed from its object when detach is set).
    static void DestroyComponent(Component& component, bool detach);
    static void FlushDestroyQueue(Engine& engine);
    static void Queue(GameObject& object);
    static void Queue(Component& component);
    // Active components of every scene in hierarchy order.
    static std::vector<std::shared_ptr<Component>> Collect(Engine& engine);
    static bool Updatable(const Component& component);
    // Destroyed, or queued for destruction with its object or an ancestor.
    static bool Doomed(const Component& component);
    static void SetSceneOfTree(GameObject& object, Scene* scene);
    static void Detach(GameObject& object);  // from parent or scene roots, without callbacks
    static std::vector<std::shared_ptr<GameObject>>& Roots(Scene& scene);

    template <class F>
    static void Call(const char* where, F&& f) {
        try {
            f();
        } catch (...) {
            if (Engine::HasCurrent())
                Engine::Current().ReportException(where, std::current_exception());
        }
    }

    // Virtual dispatch of the protected callbacks (Lifecycle is a friend of Component).
    static void CallStart(Component& c) {
        Call("Start", [&] { c.Start(); });
    }
    static void CallUpdate(Component& c) {
        Call("Update", [&] { c.Update(); });
    }
    static void CallFixedUpdate(Component& c) {
        Call("FixedUpdate", [&] { c.FixedUpdate(); });
    }
    static void CallFocus(Component& c, bool f) {
        Call("OnApplicationFocus", [&] { c.OnApplicationFocus(f); });
    }
    static void CallPause(Component& c, bool p) {
        Call("OnApplicationPause", [&] { c.OnApplicationPause(p); });
    }
    static bool& Started(Component& c) { return c._started; }
    static bool Awoken(const Component& c) { return c._awoken; }
};

}  // namespace engine
