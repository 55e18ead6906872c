#pragma once
// Timers on a hand-driven clock, for tests. Advance() moves the clock and runs every callback
// that falls due on the calling thread, in time order, each at its own due instant (Now() reads
// that instant while it runs). Start/Stop may be called from any thread.

#include <map>
#include <memory>
#include <mutex>

#include "engine/timer/Timer.h"

namespace engine {

class ManualTimers : public Timers {
public:
    ManualTimers();
    ~ManualTimers() override;

    TimerClock::time_point Now() const override;
    std::unique_ptr<Timer> Create(std::chrono::milliseconds interval,
                                  std::function<void()> elapsed) override;

    // Moves the clock forward by `by`, running the callbacks that fall due meanwhile.
    void Advance(std::chrono::milliseconds by);
    // Number of running timers.
    int RunningCount() const;

    struct Entry;

private:
    friend class ManualTimer;
    mutable std::recursive_mutex _mutex;
    TimerClock::time_point _now;
    std::map<int, std::shared_ptr<Entry>> _entries;
    int _nextId = 1;
};

}  // namespace engine
