/*
 * Builds the engine's subsystems, drives them one frame at a time and takes them down again. The
 * constructor resolves the folders first, because the stores, resources and device are created
 * from those paths, and publishes the instance through g_current. Step advances the clock, then
 * runs Start, fixed steps and Update over one list of components collected for that frame; hooks,
 * routines, queued work, destruction and scene progress follow in a fixed order. Focus and pause
 * changes are broadcast outside that sequence, and errors from dispatched callbacks end in
 * ReportException.
 */
#include "engine/Engine.h"

#include <atomic>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "engine/Device.h"
#include "engine/Internal.h"
#include "engine/MainQueue.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/Storage.h"

// Sections: clock, folders, construction and teardown, the frame, app state, hooks, errors.

#ifndef RUVEVE_SOURCE_DIR
#define RUVEVE_SOURCE_DIR "."
#endif

namespace engine {

namespace {
// The one pointer to the running engine; the service registry hangs off it.
// Read by pool threads (the logger asks whether an engine runs), written by the main thread.
std::atomic<Engine*> g_current = nullptr;

// At most this much game time is turned into fixed steps in one frame, so that a long stall
// does not make the next frame run hundreds of them.
constexpr double MAX_FIXED_CATCH_UP = 1.0 / 3.0;

// An unset variable and an empty one both give an empty string, so the callers below treat them
// alike and try the next source.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The first source that is set wins: option, own variable, XDG variable, HOME. The first two are
// used exactly as given, while the others get an application folder appended. A relative XDG path
// is ignored, as the XDG rules ask.
std::string ResolveDir(const std::string& option, const char* envName, const char* xdgName,
                       const char* homeSuffix) {
    if (!option.empty())
        return option;
    if (auto v = Env(envName); !v.empty())
        return v;
    if (auto xdg = Env(xdgName); !xdg.empty() && xdg[0] == '/')
        return xdg + "/ruveve";
    if (auto home = Env("HOME"); !home.empty())
        return home + homeSuffix + "/ruveve";
    // The suffix goes last here, which keeps the data and cache folders apart even without a HOME.
    return std::string("/tmp/ruveve") + homeSuffix;
}

std::string ResolveResources(const std::string& option) {
    if (!option.empty())
        return option;
    if (auto v = Env("RUVEVE_RESOURCES_DIR"); !v.empty())
        return v;
    return std::string(RUVEVE_SOURCE_DIR) + "/resources";
}
}  // namespace

// ---- clock ---------------------------------------------------------------------------------

std::chrono::system_clock::time_point Time::Now() const {
    if (!manual)
        return std::chrono::system_clock::now();
    // Manual time moves only by what Step has added: after 60 steps of 0.5 s the wall clock reads
    // 30 s past its start.
    auto stepped = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(realtimeSinceStartup));
    return _wallStart + stepped;
}

// ---- construction and teardown -------------------------------------------------------------

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    if (g_current)
        throw std::logic_error("an Engine already exists");
    // The constructing thread becomes the main thread for the engine's whole life; IsMainThread
    // compares against it.
    _mainThread = std::this_thread::get_id();
    _options.dataDir =
        ResolveDir(_options.dataDir, "RUVEVE_DATA_DIR", "XDG_DATA_HOME", "/.local/share");
    _options.cacheDir =
        ResolveDir(_options.cacheDir, "RUVEVE_CACHE_DIR", "XDG_CACHE_HOME", "/.cache");
    _options.resourcesDir = ResolveResources(_options.resourcesDir);
    _impl = std::make_unique<Impl>(*this);
    _mainQueue = std::make_shared<MainQueue>();
    _time = std::make_unique<Time>();
    _time->manual = _options.manualClock;
    // Published before the subsystems exist, so Engine::Current() already works inside their
    // constructors. A constructor that throws never gets its destructor run, so the catch block
    // has to clear the pointer itself, or no later engine could be made.
    g_current = this;
    try {
        _registry = std::make_unique<ServiceRegistry>();
        _scenes = std::make_unique<SceneManager>(*this);
        _resources = std::make_unique<Resources>(_options.resourcesDir);
        _preferences = std::make_unique<Preferences>(_options.dataDir + "/prefs.json");
        _protected = std::make_unique<ProtectedStore>(_options.dataDir + "/protected.json");
        _device = std::make_unique<Device>(_options.dataDir);
        _device->persistentDataPath = _options.dataDir;
        _device->temporaryCachePath = _options.cacheDir;
        _device->appVersion = _options.appVersion;
    } catch (...) {
        g_current = nullptr;
        throw;
    }
}

Engine::~Engine() {
    // From here on Step returns at once, so a teardown callback cannot run a frame over
    // half-destroyed objects.
    _impl->tearingDown = true;
    // Teardown callbacks may look services up again and so create objects; a few passes catch
    // those, and whatever is left after them is released without callbacks.
    for (int pass = 0; pass < 8; ++pass) {
        _scenes->DestroyAll();
        Lifecycle::FlushDestroyQueue(*this);
        if (detail::AllRootObjects().empty())
            break;
    }
    _impl->routines.Clear();
    _mainQueue->Clear();
    // A destructor that lets an exception out ends the program, so a failed save is only printed.
    // Saving comes after the teardown passes, which lets OnDisable and OnDestroy still change
    // preferences.
    try {
        if (_preferences)
            _preferences->SaveIfChanged();
    } catch (const std::exception& e) {
        std::cerr << "engine: preferences not saved: " << e.what() << "\n";
    }
    _scenes.reset();
    // g_current is still set here, so services can reach the engine from their own destructors.
    _registry.reset();
    _impl.reset();
    g_current = nullptr;
}

Engine& Engine::Current() {
    // Loaded once, so that the pointer tested is the one returned.
    Engine* current = g_current.load();
    if (!current)
        throw std::logic_error("no Engine exists");
    return *current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// ---- the frame -----------------------------------------------------------------------------

void Engine::Step(float dt) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_impl->inStep)
        throw std::logic_error("Engine::Step called from inside a frame");
    if (_impl->tearingDown)
        return;
    _impl->inStep = true;
    // Clears the flag on every way out, including an exception; otherwise each later Step would
    // throw.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{_impl->inStep};
    if (!(dt >= 0))
        dt = 0;  // negative or NaN steps would run the clock backwards
    Time& t = *_time;

    // 1. clock
    t.frameCount += 1;
    t.unscaledDeltaTime = dt;
    // A timeScale of 0 stops game time and adds nothing to the fixed-step accumulator, while
    // unscaled and real time go on.
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    if (t.manual)
        t.realtimeSinceStartup += dt;
    else
        t.realtimeSinceStartup =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t._realStart).count();

    // Works on a copy because a hook may add or remove hooks while it runs. One removed by an
    // earlier hook is skipped by the id check; one added for the phase now running waits for the
    // next time that phase runs. Hooks receive the unscaled dt.
    auto runHooks = [&](FramePhase phase) {
        std::vector<Impl::Hook> hooks;
        for (auto& h : _impl->hooks)
            if (h.phase == phase)
                hooks.push_back(h);
        for (auto& h : hooks) {
            bool present = std::any_of(_impl->hooks.begin(), _impl->hooks.end(),
                                       [&](const Impl::Hook& x) { return x.id == h.id; });
            if (present)
                Lifecycle::Call("frame hook", [&] { h.hook(dt); });
        }
    };

    // 2. input
    runHooks(FramePhase::Input);

    // 3. Start
    auto components = Lifecycle::Collect(*this);
    for (auto& c : components) {
        // Tested per component right before its call, since an earlier Start may have changed its
        // state. A component created during this frame is not in the list and waits for the next
        // one.
        if (!Lifecycle::Updatable(*c) || Lifecycle::Started(*c))
            continue;
        // Marked before the call, so a Start that throws is not tried again.
        Lifecycle::Started(*c) = true;
        Lifecycle::CallStart(*c);
    }

    // 4. fixed steps
    if (t.fixedDeltaTime > 0) {
        // With fixedDeltaTime 0.02, a game-time delta of 0.05 gives two steps and carries 0.01
        // over. A stall of 5 s is cut to a third of a second, which gives 16 steps; the excess is
        // dropped, not caught up later.
        t._fixedAccumulator = std::min(t._fixedAccumulator + t.deltaTime, MAX_FIXED_CATCH_UP);
        while (t._fixedAccumulator >= t.fixedDeltaTime) {
            t._fixedAccumulator -= t.fixedDeltaTime;
            for (auto& c : components)
                if (Lifecycle::Updatable(*c) && Lifecycle::Started(*c))
                    Lifecycle::CallFixedUpdate(*c);
        }
    }

    // 5. Update, then routines
    for (auto& c : components)
        if (Lifecycle::Updatable(*c) && Lifecycle::Started(*c))
            Lifecycle::CallUpdate(*c);
    components.clear();
    _impl->routines.Tick();

    // 6. tweens
    runHooks(FramePhase::AfterUpdate);

    // 7. the main-thread queue
    _mainQueue->BeginFrame();
    // The second drain, in step 11, does not call BeginFrame again and so shares this frame's
    // budget.
    _mainQueue->Drain();

    // 8. end-of-frame hooks
    runHooks(FramePhase::EndOfFrame);

    // 9. destruction
    Lifecycle::FlushDestroyQueue(*this);

    // 10. scenes
    _scenes->Progress();

    // 11. what arrived since step 7
    if (_mainQueue->HasIncoming())
        _mainQueue->Drain();

    // 12. drawing
    runHooks(FramePhase::Render);
}

std::size_t Engine::RoutineCount() const {
    return _impl->routines.Count();
}

void Engine::Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

// ---- app state -----------------------------------------------------------------------------

namespace {
// Gathers components without testing whether they are awake; the callers do that. The shared
// pointers keep each one alive if a callback drops its object during the broadcast.
std::vector<std::shared_ptr<Component>> AwakeComponents() {
    std::vector<std::shared_ptr<Component>> list;
    for (GameObject* root : detail::AllRootObjects())
        root->VisitTree(true, [&](const GameObject& o) {
            for (auto& c : o.Components())
                list.push_back(c);
            return true;
        });
    return list;
}
}  // namespace

void Engine::SetFocus(bool hasFocus) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_hasFocus == hasFocus)
        return;
    // Stored before the broadcast, so a callback that asks HasFocus sees the new value.
    _hasFocus = hasFocus;
    for (auto& c : AwakeComponents())
        if (Lifecycle::Awoken(*c) && !c->IsDestroyed())
            Lifecycle::CallFocus(*c, hasFocus);
}

// Only stores the state and tells the components. Step does not look at it, so frames go on for as
// long as the caller steps.
void Engine::SetPause(bool paused) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_paused == paused)
        return;
    _paused = paused;
    for (auto& c : AwakeComponents())
        if (Lifecycle::Awoken(*c) && !c->IsDestroyed())
            Lifecycle::CallPause(*c, paused);
}

// ---- hooks ---------------------------------------------------------------------------------

int Engine::AddFrameHook(FramePhase phase, FrameHook hook) {
    if (!hook)
        throw std::invalid_argument("AddFrameHook with an empty hook");
    int id = ++_impl->nextHookId;
    // Appending makes hooks of one phase run in the order they were added.
    _impl->hooks.push_back({id, phase, std::move(hook)});
    return id;
}

// An unknown id is ignored, and a hook may remove itself while it runs because the frame calls a
// copy.
void Engine::RemoveFrameHook(int id) {
    auto& hooks = _impl->hooks;
    hooks.erase(
        std::remove_if(hooks.begin(), hooks.end(), [&](const Impl::Hook& h) { return h.id == id; }),
        hooks.end());
}

// ---- errors --------------------------------------------------------------------------------

void Engine::SetExceptionHandler(ExceptionHandler handler) {
    _impl->exceptionHandler = std::move(handler);
}

// A handler replaces the printed message, and setting an empty one brings printing back. The test
// of _impl covers calls made once teardown has released it.
void Engine::ReportException(const std::string& where, std::exception_ptr error) {
    if (_impl && _impl->exceptionHandler) {
        try {
            _impl->exceptionHandler(where, error);
        } catch (...) {
            // A failing handler must not take the frame down with it.
        }
        return;
    }
    // An exception_ptr cannot be inspected directly, so it is rethrown here to get at the message.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "engine: exception in " << where << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "engine: unknown exception in " << where << "\n";
    }
}

}  // namespace engine
