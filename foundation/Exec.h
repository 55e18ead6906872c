#pragma once
// The main-thread executor: hands work from any thread to the main thread (through the engine's
// main-thread queue), and runs frame-stepped routines under integer ids with delayed actions on
// top.
//
//   exec->Sync([weak] { ... });                       // any thread; runs in the next drain
//   int id = exec->RunAfterDelay(0.5f, [weak] { ... });  // game time; -1 when 256 are running
//   exec->Stop(id);                                    // the action never runs
//
// Ids are 1, 2, 3, ... and never reused. At most EXEC_MAX routines are registered at once; a
// routine's slot is freed when it returns, when its delayed action has run, or on Stop.
//
// Synced actions run in the engine queue's drain every frame (focus or not), in order; an action
// may queue more, and those run in the same drain while the frame's budget lasts, because
// callers queue follow-up work from inside actions and expect it before the frame ends. An
// action's failure is reported and the next action runs. Actions still queued when the service
// is destroyed never run.

#include <functional>
#include <map>
#include <memory>

#include "engine/Routine.h"
#include "engine/Services.h"

namespace engine {
class MainQueue;
}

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

private:
    static engine::Routine Tracked(engine::Routine routine, engine::Weak<Exec> self, int id);
    static engine::Routine Delay(float delay, Action action, engine::Weak<Exec> self, int id);
    int Launch(engine::Routine routine);
    void Release(int id);  // a routine ended by itself: forget its id

    // Set in OnServiceCreate, before any other thread can know the service; read-only after.
    std::shared_ptr<engine::MainQueue> _queue;
    std::weak_ptr<engine::Component> _self;
    std::map<int, int> _list;  // executor id -> the engine's routine id (0 while starting)
    int _execId = 0;
};
