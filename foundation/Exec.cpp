#include "foundation/Exec.h"

#include <exception>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainQueue.h"
#include "foundation/Stats.h"

void Exec::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _queue = engine::Engine::Current().mainQueue();
    _self = weak_from_this();
}

void Exec::OnServiceDestroy() {
    StopAllCoroutines();
    _list.clear();
}

void Exec::Sync(Action action) {
    if (!action || !_queue)
        return;
    _queue->Post(_self, [action = std::move(action)] {
        try {
            action();
        } catch (...) {
            Stats::Report("Exec queued action crash", std::current_exception());
        }
    });
}

int Exec::Launch(engine::Routine routine) {
    const int id = ++_execId;
    _list[id] = 0;
    // The routine runs up to its first wait inside StartCoroutine and may end there.
    const int routineId = StartCoroutine(std::move(routine));
    auto it = _list.find(id);
    if (it != _list.end())
        it->second = routineId;
    else
        StopCoroutine(routineId);  // stopped during that first step (a returned one is gone)
    return id;
}

int Exec::Run(engine::Routine routine) {
    if (!IsAvailable() || !routine.Valid())
        return -1;
    return Launch(Tracked(std::move(routine), WeakThis<Exec>(), _execId + 1));
}

int Exec::RunAfterDelay(float delay, Action action) {
    if (!IsAvailable())
        return -1;
    return Launch(Delay(delay, std::move(action), WeakThis<Exec>(), _execId + 1));
}

void Exec::Stop(int id) {
    auto it = _list.find(id);
    if (it == _list.end())
        return;
    const int routineId = it->second;
    _list.erase(it);
    if (routineId > 0)
        StopCoroutine(routineId);
}

void Exec::Release(int id) {
    _list.erase(id);
}

namespace {

// Owns the inner coroutine of a tracked routine, so that stopping the outer one destroys it.
struct InnerRoutine {
    engine::Routine::Handle handle;
    ~InnerRoutine() {
        if (handle)
            handle.destroy();
    }
};

// Suspends the outer routine on whatever the inner one waits for.
struct SameWait {
    engine::Routine::Handle inner;
    bool await_ready() const noexcept { return false; }
    void await_suspend(engine::Routine::Handle outer) const {
        outer.promise().wait = inner.promise().wait;
    }
    void await_resume() const noexcept {}
};

}  // namespace

engine::Routine Exec::Tracked(engine::Routine routine, engine::Weak<Exec> self, int id) {
    InnerRoutine inner{routine.Release()};
    for (;;) {
        inner.handle.resume();
        if (inner.handle.done())
            break;
        co_await SameWait{inner.handle};
    }
    // Returned (or failed): the slot is free again.
    if (auto exec = self.Lock())
        exec->Release(id);
    if (auto error = inner.handle.promise().error)
        std::rethrow_exception(error);
}

engine::Routine Exec::Delay(float delay, Action action, engine::Weak<Exec> self, int id) {
    co_await engine::WaitForSeconds{delay};
    try {
        action();
    } catch (...) {
        Stats::Report("Exec delayed action crash", std::current_exception());
    }
    if (auto exec = self.Lock())
        exec->Release(id);
}
