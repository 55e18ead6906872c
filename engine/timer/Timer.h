#pragma once
// Periodic elapsed timers that run their callback off the main thread, and the clock they count
// on. Code that measures elapsed time reads Timers::Now() of the same source, so a manual source
// (tests) moves both the clock and the timers together.
//
// A timer's callback never overlaps itself. Stop() never waits for a callback in progress, so it
// may be called while the caller holds its own locks, or from inside the callback. Destroying a
// timer waits for a callback in progress on another thread (so the callback may use its owner),
// except from inside that callback; owners must not hold a lock the callback takes meanwhile.

#include <chrono>
#include <functional>
#include <memory>

namespace engine {

using TimerClock = std::chrono::steady_clock;

class Timer {
public:
    virtual ~Timer() = default;
    // Starts counting a period from now; does nothing when already running.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Takes effect from the next Start.
    virtual void SetInterval(std::chrono::milliseconds interval) = 0;
};

class Timers {
public:
    virtual ~Timers() = default;
    virtual TimerClock::time_point Now() const = 0;
    // A stopped timer that calls `elapsed` after every full interval while it runs.
    virtual std::unique_ptr<Timer> Create(std::chrono::milliseconds interval,
                                          std::function<void()> elapsed) = 0;
};

// Whole milliseconds between two instants of a timer clock.
inline long long ElapsedMs(TimerClock::time_point from, TimerClock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace engine
