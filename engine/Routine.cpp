/*
 * Advances coroutines one step at a time. The Suspend functions store in the promise what a
 * routine waits for, and Tick resumes those whose wait is over and whose owner is still active.
 * Start runs the first step at once. Routines end through Finish, or Clear for all together, and
 * neither destroys a frame that is executing: they flag the entry, and Resume cleans up when the
 * step returns.
 */
#include "engine/Routine.h"

#include <stdexcept>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Internal.h"

namespace engine {

namespace detail {
namespace {
// Resets the whole wait, so no predicate or end time of an earlier one survives. The frame number
// is what Ready compares to keep a routine from resuming in the frame it suspended in.
void Mark(Routine::promise_type& p, Routine::Wait::Kind kind) {
    p.wait = {};
    p.wait.kind = kind;
    p.wait.frame = Engine::Current().time().frameCount;
}
}  // namespace

void SuspendFrame(Routine::promise_type& promise) {
    Mark(promise, Routine::Wait::Kind::Frame);
}

void SuspendGameTime(Routine::promise_type& promise, double seconds) {
    Mark(promise, Routine::Wait::Kind::GameTime);
    // Stored as an absolute clock value: at time 2.0, a wait of 0.5 ends at 2.5.
    promise.wait.until = Engine::Current().time().time + seconds;
}

void SuspendRealtime(Routine::promise_type& promise, double seconds) {
    Mark(promise, Routine::Wait::Kind::Realtime);
    promise.wait.until = Engine::Current().time().realtimeSinceStartup + seconds;
}

void SuspendUntil(Routine::promise_type& promise, std::function<bool()> predicate) {
    Mark(promise, Routine::Wait::Kind::Until);
    promise.wait.predicate = std::move(predicate);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

int RoutineScheduler::Start(Component& owner, Routine routine) {
    auto entry = std::make_shared<RoutineEntry>();
    entry->id = ++_lastId;
    entry->handle = routine.Release();
    entry->owner = owner.SharedFromBase();
    // Registered before the first step, so that code run by the step can already find and stop the
    // routine. If it finishes within that step, the returned id is no longer in the map and Stop
    // ignores it.
    _routines[entry->id] = entry;
    Resume(entry);
    return entry->id;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineEntry>& entry) {
    auto& promise = entry->handle.promise();
    promise.wait = {};
    // Destroying a coroutine that is not suspended is undefined behaviour. While this flag is set,
    // a routine that stops itself is only marked, and the check at the end of this method finishes
    // it.
    entry->running = true;
    entry->handle.resume();
    entry->running = false;
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        _engine.ReportException("routine", error);
        entry->stopped = true;
    }
    if (entry->stopped || entry->handle.done())
        Finish(entry);
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineEntry>& entry) {
    if (entry->running) {
        entry->stopped = true;  // destroyed once the current resume returns
        return;
    }
    auto it = _routines.find(entry->id);
    if (it != _routines.end() && it->second == entry)
        _routines.erase(it);
    if (entry->handle) {
        // The frame's destruction may release captured objects whose destructors stop more
        // routines; the handle is cleared first so nothing sees it twice.
        auto handle = std::exchange(entry->handle, {});
        handle.destroy();
    }
}

void RoutineScheduler::Stop(int id) {
    auto it = _routines.find(id);
    if (it == _routines.end())
        return;
    // Finish erases the map node, so it needs a reference to this copy and not to the pointer
    // inside the node.
    auto entry = it->second;
    Finish(entry);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    if (!owner || _routines.empty())
        return;
    // Collected first because Finish erases from _routines, and a destroyed frame may stop further
    // routines. Finishing an entry twice is harmless, as its handle is already empty. Routines
    // whose owner has expired are swept out too.
    std::vector<std::shared_ptr<RoutineEntry>> doomed;
    for (auto& [id, entry] : _routines) {
        auto o = entry->owner.lock();
        if (!o || o.get() == owner)
            doomed.push_back(entry);
    }
    for (auto& e : doomed)
        Finish(e);
}

namespace {
// Frame times add up in float steps, so frames meant to reach a wait's end can fall short of it
// by a rounding error (three 0.1 s frames make a little less than 0.3 s); those count as reached.
constexpr double CLOCK_TOLERANCE = 1e-5;  // seconds; far below any frame
}  // namespace

bool RoutineScheduler::Ready(RoutineEntry& entry) {
    const Time& t = _engine.time();
    auto& wait = entry.handle.promise().wait;
    if (wait.frame >= t.frameCount)
        return false;  // every wait lasts into a later frame
    switch (wait.kind) {
        case Routine::Wait::Kind::None:
        case Routine::Wait::Kind::Frame:
            return true;
        case Routine::Wait::Kind::GameTime:
            // With an end at 2.5, a clock of 2.499995 counts as reached and 2.49 does not.
            return t.time >= wait.until - CLOCK_TOLERANCE;
        case Routine::Wait::Kind::Realtime:
            return t.realtimeSinceStartup >= wait.until - CLOCK_TOLERANCE;
        case Routine::Wait::Kind::Until:
            // An empty predicate counts as true; calling it would throw.
            return !wait.predicate || wait.predicate();
    }
    return true;
}

void RoutineScheduler::Tick() {
    // Resumed routines may start or stop others, which changes the map. Those started during this
    // pass have already run their first step and are not visited until the next Tick.
    std::vector<std::shared_ptr<RoutineEntry>> snapshot;
    snapshot.reserve(_routines.size());
    for (auto& [id, entry] : _routines)
        snapshot.push_back(entry);
    for (auto& entry : snapshot) {
        // Skips entries that an earlier routine in this same pass has stopped.
        if (!entry->handle || entry->stopped)
            continue;
        auto owner = entry->owner.lock();
        // Checked before Ready, so a predicate is not called for a dead owner. Deactivation ends
        // the routine for good; activating the object again does not resume it.
        if (!owner || Lifecycle::Doomed(*owner) || !owner->gameObject() ||
            !owner->gameObject()->activeInHierarchy()) {
            Finish(entry);
            continue;
        }
        bool ready = false;
        // The predicate runs outside the coroutine, so its exception would not reach promise.error
        // and has to be caught here.
        try {
            ready = Ready(*entry);
        } catch (...) {
            _engine.ReportException("routine wait", std::current_exception());
            Finish(entry);
            continue;
        }
        if (ready)
            Resume(entry);
    }
}

void RoutineScheduler::Clear() {
    // Emptied first, so destructors of captured objects that call Stop find no entry and cannot
    // disturb this loop.
    auto all = std::move(_routines);
    _routines.clear();
    for (auto& [id, entry] : all) {
        if (entry->handle && !entry->running) {
            auto handle = std::exchange(entry->handle, {});
            handle.destroy();
        } else {
            entry->stopped = true;
        }
    }
}

}  // namespace engine
