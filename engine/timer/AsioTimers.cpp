/*
 * Runs a callback periodically on an Asio io_context. The handle and its posted work share one
 * state object: Start and Stop change flags under the mutex, then post the timer work to the
 * strand. Each expiry enters Fire, which calls back without the lock and only then arms the next
 * wait, so runs cannot overlap. A generation number ties every wait to the Start that made it.
 */
#include "engine/timer/AsioTimers.h"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Shared by the timer handle and its pending waits, so a wait that completes after the handle is
// gone finds a stopped state instead of freed memory. The steady_timer is touched on the strand
// only; the flags under the mutex.
struct TimerState : std::enable_shared_from_this<TimerState> {
    TimerState(asio::io_context& context, std::chrono::milliseconds period,
               std::function<void()> callback)
        : strand(asio::make_strand(context)),
          timer(strand),
          interval(period),
          elapsed(std::move(callback)) {}

    // Must stay declared before timer, which is constructed from it and so runs its wait handlers
    // on it.
    asio::strand<asio::io_context::executor_type> strand;
    asio::steady_timer timer;
    std::mutex mutex;
    bool running = false;
    unsigned long generation = 0;  // bumped by every Start and Stop; stale waits see a mismatch
    std::chrono::milliseconds interval;
    std::function<void()> elapsed;
    bool firing = false;
    std::thread::id firingThread;
    std::condition_variable idle;

    // On the strand.
    void Schedule(unsigned long forGeneration, std::chrono::milliseconds period) {
        timer.expires_after(period);
        timer.async_wait([self = shared_from_this(), forGeneration](const std::error_code& ec) {
            // A cancelled wait ends here. A cancel that comes after expiry leaves ec clear, and
            // the generation check in Fire stops that one.
            if (ec)
                return;
            self->Fire(forGeneration);
        });
    }

    void Fire(unsigned long forGeneration) {
        std::function<void()> callback;
        std::chrono::milliseconds period;
        {
            std::lock_guard lock(mutex);
            if (!running || generation != forGeneration)
                return;
            // Copied so the callback runs unlocked: it may call Stop or SetInterval, which take
            // this same non-recursive mutex.
            callback = elapsed;
            period = interval;
            firing = true;
            firingThread = std::this_thread::get_id();
        }
        if (callback)
            callback();
        {
            std::lock_guard lock(mutex);
            firing = false;
            idle.notify_all();
            // The callback may have stopped or restarted the timer; a restart has already posted
            // its own Schedule.
            if (!running || generation != forGeneration)
                return;
        }
        // The period counts from the end of the callback: a 100 ms interval with a 30 ms callback
        // fires about every 130 ms.
        Schedule(forGeneration, period);
    }
};

class AsioTimer : public Timer {
public:
    AsioTimer(asio::io_context& context, std::chrono::milliseconds interval,
              std::function<void()> elapsed)
        : _state(std::make_shared<TimerState>(context, interval, std::move(elapsed))) {}

    // Waits for a callback in progress on another thread, so owners may capture themselves.
    ~AsioTimer() override {
        // Stopping first keeps later waits from firing. Clearing elapsed does not disturb a
        // running callback, since Fire holds a copy. The wait releases the mutex so Fire can reset
        // firing; on the firing thread itself it would never end, hence the thread check.
        Stop();
        std::unique_lock lock(_state->mutex);
        _state->elapsed = nullptr;
        _state->idle.wait(lock, [&] {
            return !_state->firing || _state->firingThread == std::this_thread::get_id();
        });
    }

    void Start() override {
        unsigned long generation;
        std::chrono::milliseconds period;
        {
            std::lock_guard lock(_state->mutex);
            if (_state->running)
                return;
            _state->running = true;
            generation = ++_state->generation;
            period = _state->interval;
        }
        asio::post(_state->strand, [state = _state, generation, period] {
            {
                // Start, Stop, Start gives generations 1, 2, 3, so the first posted Schedule sees
                // 3 instead of 1 and drops out.
                std::lock_guard lock(state->mutex);
                if (state->generation != generation)
                    return;
            }
            state->Schedule(generation, period);
        });
    }

    void Stop() override {
        {
            std::lock_guard lock(_state->mutex);
            if (!_state->running)
                return;
            _state->running = false;
            ++_state->generation;
        }
        asio::post(_state->strand, [state = _state] { state->timer.cancel(); });
    }

    bool IsRunning() const override {
        std::lock_guard lock(_state->mutex);
        return _state->running;
    }

    // A wait already armed keeps its length; a running timer picks up the new one when Fire next
    // reads it.
    void SetInterval(std::chrono::milliseconds interval) override {
        std::lock_guard lock(_state->mutex);
        _state->interval = interval;
    }

private:
    std::shared_ptr<TimerState> _state;
};

}  // namespace

std::unique_ptr<Timer> AsioTimers::Create(std::chrono::milliseconds interval,
                                          std::function<void()> elapsed) {
    return std::make_unique<AsioTimer>(_context, interval, std::move(elapsed));
}

}  // namespace engine
