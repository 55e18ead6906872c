/*
 * Supplies timers driven by the frame clock. UiTimers hands out a source, either the one given to
 * it or its own, and that source creates timers which run as executor routines. A timer and its
 * routine share a State, whose run number tells a routine whether it still belongs to the current
 * run.
 */
#include "ui/UiTimers.h"

#include <chrono>
#include <functional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Weak.h"
#include "foundation/Exec.h"

namespace {

double RealTime() {
    return engine::Engine::Current().time().realtimeSinceStartup;
}

// One timer: while running, an executor routine that calls back at every whole period counted
// from Start, on the frame clock.
class FrameTimer : public engine::Timer {
public:
    FrameTimer(engine::Weak<Exec> exec, std::chrono::milliseconds interval,
               std::function<void()> elapsed)
        : _exec(std::move(exec)),
          _state(std::make_shared<State>(State{std::move(elapsed), interval})) {}
    ~FrameTimer() override { Stop(); }

    // Does nothing while already running, or when the executor is gone; in the latter case the
    // timer stays stopped and Start may be tried again.
    void Start() override {
        if (_id > 0)
            return;
        auto exec = _exec.Lock();
        if (!exec)
            return;
        ++_state->run;
        _id = exec->Run(Ticks(_state, _state->run, RealTime()));
    }
    void Stop() override {
        ++_state->run;  // a routine of an earlier run ends at its next wake-up
        if (_id > 0)
            if (auto exec = _exec.Lock())
                exec->Stop(_id);
        _id = 0;
    }
    bool IsRunning() const override { return _id > 0; }
    void SetInterval(std::chrono::milliseconds interval) override { _state->interval = interval; }

private:
    struct State {
        std::function<void()> elapsed;
        std::chrono::milliseconds interval;
        int run = 0;
    };

    // Holds the State by shared pointer, so it stays valid even if the timer is destroyed while
    // the routine waits.
    static engine::Routine Ticks(std::shared_ptr<State> state, int run, double start) {
        // The period is read once per run, so SetInterval takes effect at the next Start.
        double period = std::chrono::duration<double>(state->interval).count();
        for (long k = 1;; ++k) {
            // Counted from the start, not from the last tick, so late frames do not add up: start
            // 10 with a period of 1 s gives 11, 12, 13, even if the first tick comes at 11.02.
            double due = start + static_cast<double>(k) * period;
            // A little slack: frames of 0.1 s reach 0.3 s although their float sum falls short.
            co_await engine::WaitUntil([due] { return RealTime() >= due - 1e-5; });
            if (state->run != run)
                co_return;
            auto elapsed = state->elapsed;  // the callback may stop or destroy its timer
            elapsed();
        }
    }

    engine::Weak<Exec> _exec;
    std::shared_ptr<State> _state;
    int _id = 0;
};

}  // namespace

class UiTimers::FrameTimers : public engine::Timers {
public:
    // Reads the same clock the timers wait on, so times taken here agree with their ticks.
    engine::TimerClock::time_point Now() const override {
        return engine::TimerClock::time_point{} +
               std::chrono::duration_cast<engine::TimerClock::duration>(
                   std::chrono::duration<double>(RealTime()));
    }
    std::unique_ptr<engine::Timer> Create(std::chrono::milliseconds interval,
                                          std::function<void()> elapsed) override {
        Exec* exec = engine::Services::Get<Exec>();
        return std::make_unique<FrameTimer>(engine::Weak<Exec>(exec), interval, std::move(elapsed));
    }
};

UiTimers::UiTimers() = default;
// Defined here because destroying _own needs the complete FrameTimers, which the header only
// declares.
UiTimers::~UiTimers() = default;

void UiTimers::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

// A source given to Use comes first; otherwise the own one is built on first need and kept.
engine::Timers& UiTimers::Timers() {
    if (_timers)
        return *_timers;
    if (!_own)
        _own = std::make_unique<FrameTimers>();
    return *_own;
}
