#pragma once
// The engine's one main-thread queue. Any thread posts work with a weak target (the object the
// work touches); the engine drains it once per frame (see Engine.h for the phase): the pending
// list is swapped out under the lock and run outside it, work whose target is gone or destroyed
// is dropped, and a failure goes to the engine's exception handler without stopping the rest.
//
// A frame runs at most Budget() items; what is left waits, in order, for the next frame, so a
// poster that never stops cannot keep a frame from ending. Work posted while the drain runs
// (by the work itself or by another thread meanwhile) runs in the same drain while budget is
// left.
//
// A Gate holds its poster's work while closed (a connection's actions while the app has no
// focus): held work keeps its order and runs, before that poster's newer work, once the gate
// opens again. Work of other posters passes a closed gate.
//
//   auto queue = engine.mainQueue();  // a shared handle: pool threads may keep it
//   queue->Post(weak_from_this(), [] { ... });

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/Weak.h"

namespace engine {

class Engine;

class MainQueue {
    struct Item;

public:
    using Work = std::function<void()>;
    static constexpr std::size_t DEFAULT_BUDGET = 1024;

    // Made by MakeGate; opened and closed on the main thread only.
    class Gate {
    public:
        bool IsOpen() const { return _open; }

    private:
        friend class MainQueue;
        bool _open = true;
        std::vector<Item> _held;  // in posting order; these items carry no gate reference
    };

    MainQueue() = default;
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Any thread. Tree objects (anything Destroyable) are also dropped once destroyed.
    template <class T>
    void Post(const std::weak_ptr<T>& target, Work work,
              const std::shared_ptr<Gate>& gate = nullptr) {
        AliveCheck alive = nullptr;
        if constexpr (std::is_base_of_v<Destroyable, T>)
            alive = [](const void* object) {
                return !static_cast<const T*>(object)->IsDestroyed();
            };
        Add(Item{std::weak_ptr<const void>(target), alive, std::move(work), gate});
    }
    template <class T>
    void Post(const std::shared_ptr<T>& target, Work work,
              const std::shared_ptr<Gate>& gate = nullptr) {
        Post(std::weak_ptr<T>(target), std::move(work), gate);
    }

    std::shared_ptr<Gate> MakeGate() const { return std::make_shared<Gate>(); }
    // Main thread. Opening puts the held work in front of everything else not yet run.
    void SetOpen(const std::shared_ptr<Gate>& gate, bool open);

    // Main thread: runs due work until the frame's budget is spent or nothing is left; every
    // item looked at (run, dropped or held back) counts. Returns the number of items run.
    std::size_t Drain();
    // Main thread: a new frame gets its full budget again.
    void BeginFrame() { _spent = 0; }
    void SetBudget(std::size_t items) { _budget = items > 0 ? items : 1; }
    std::size_t Budget() const { return _budget; }
    // True when work was posted since a drain last took the pending list. Any thread.
    bool HasIncoming() const;
    // Main thread: posted and not yet run or dropped, held work included.
    std::size_t Pending() const;
    // Main thread: drops everything (engine teardown).
    void Clear();

private:
    using AliveCheck = bool (*)(const void*);
    struct Item {
        std::weak_ptr<const void> target;
        AliveCheck alive = nullptr;
        Work work;
        std::shared_ptr<Gate> gate;
    };

    void Add(Item item);
    static void Run(Item& item);

    mutable std::mutex _lock;
    std::vector<Item> _incoming;  // guarded by _lock
    std::deque<Item> _ready;      // main thread: taken from _incoming, not yet looked at
    std::vector<std::weak_ptr<Gate>> _holding;  // main thread: gates that have held work
    std::size_t _budget = DEFAULT_BUDGET;
    std::size_t _spent = 0;
};

}  // namespace engine
