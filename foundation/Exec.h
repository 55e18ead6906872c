#pragma once
// The main-thread executor: a locked queue through which any thread hands work to the main
// thread, and frame-stepped routines under integer ids with delayed actions on top.
//
//   exec->Sync([weak] { ... });                       // any thread; runs in the next frame's drain
//   int id = exec->RunAfterDelay(0.5f, [weak] { ... });  // game time; -1 when 256 are running
//   exec->Stop(id);                                    // the action never runs
//
// Ids are 1, 2, 3, ... and never reused. At most EXEC_MAX routines are registered at once; a
// routine's slot is freed when it returns, when its delayed action has run, or on Stop.
//
// The drain runs every frame (focus or not): the queue is swapped out under the lock and run
// outside it, so an action may queue more; those run in the same pass, because callers queue
// follow-up work from inside actions and expect it before the frame ends. An action's failure
// is reported and the next action runs.

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/Routine.h"
#include "engine/Services.h"

class Exec : public engine::Service<Exec> {
public:
    static constexpr int EXEC_MAX = 256;
    using Action = std::function<void()>;

    void Sync(Action action);  // any thread

    int Run(engine::Routine routine);
    int RunAfterDelay(float delay, Action action);
    int RunAction(Action action) { return RunAfterDelay(0, std::move(action)); }
    void Stop(int id);
    int GetNextId() const { return _execId + 1; }
    bool IsAvailable() const { return static_cast<int>(_list.size()) < EXEC_MAX; }

    // Registered routines (running ones and delays not yet run).
    int Count() const { return static_cast<int>(_list.size()); }

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

protected:
    void Update() override;

private:
    static engine::Routine Tracked(engine::Routine routine, engine::Weak<Exec> self, int id);
    static engine::Routine Delay(float delay, Action action, engine::Weak<Exec> self, int id);
    int Launch(engine::Routine routine);
    void Release(int id);  // a routine ended by itself: forget its id
    void Drain();

    std::mutex _locker;
    std::vector<Action> _actions;  // guarded by _locker
    std::vector<Action> _running;  // the batch being run, main thread only
    std::map<int, int> _list;      // executor id -> the engine's routine id (0 while starting)
    int _execId = 0;
};
