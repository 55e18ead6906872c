/*
 * Keeps a clock that moves only through Advance and fires timers as it passes their due instants.
 * Each handle shares an Entry with the source's map and edits it under the source's mutex. Handles
 * refer back to the source, so it must outlive them.
 */
#include "engine/timer/ManualTimers.h"

#include <algorithm>

namespace engine {

struct ManualTimers::Entry {
    std::chrono::milliseconds interval;
    std::function<void()> elapsed;
    bool running = false;
    TimerClock::time_point due;
};

class ManualTimer : public Timer {
public:
    ManualTimer(ManualTimers& owner, int id, std::shared_ptr<ManualTimers::Entry> entry)
        : _owner(owner), _id(id), _entry(std::move(entry)) {}

    ~ManualTimer() override {
        std::lock_guard lock(_owner._mutex);
        _entry->running = false;
        // Advance holds its own reference to the entry it is firing, so a timer may be destroyed
        // from its own callback.
        _owner._entries.erase(_id);
    }

    void Start() override {
        std::lock_guard lock(_owner._mutex);
        if (_entry->running)
            return;
        _entry->running = true;
        _entry->due = _owner._now + _entry->interval;
    }
    void Stop() override {
        std::lock_guard lock(_owner._mutex);
        _entry->running = false;
    }
    bool IsRunning() const override {
        std::lock_guard lock(_owner._mutex);
        return _entry->running;
    }
    // A due instant already set stays; the new length counts when due is next computed. The 1 ms
    // minimum matters because a zero interval would never move due past the target, and Advance
    // would not end.
    void SetInterval(std::chrono::milliseconds interval) override {
        std::lock_guard lock(_owner._mutex);
        _entry->interval = std::max(interval, std::chrono::milliseconds(1));
    }

private:
    ManualTimers& _owner;
    int _id;
    std::shared_ptr<ManualTimers::Entry> _entry;
};

ManualTimers::ManualTimers() : _now(TimerClock::time_point{} + std::chrono::hours(1)) {}

ManualTimers::~ManualTimers() = default;

TimerClock::time_point ManualTimers::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

std::unique_ptr<Timer> ManualTimers::Create(std::chrono::milliseconds interval,
                                            std::function<void()> elapsed) {
    std::lock_guard lock(_mutex);
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max(interval, std::chrono::milliseconds(1));
    entry->elapsed = std::move(elapsed);
    int id = _nextId++;
    _entries[id] = entry;
    return std::make_unique<ManualTimer>(*this, id, entry);
}

// With a 100 ms timer just started, Advance(250) fires at 100 and 200, leaves due at 300 and ends
// with the clock at 250.
void ManualTimers::Advance(std::chrono::milliseconds by) {
    TimerClock::time_point target;
    {
        std::lock_guard lock(_mutex);
        target = _now + by;
    }
    for (;;) {
        std::shared_ptr<Entry> next;
        {
            std::lock_guard lock(_mutex);
            // Searched afresh each round, because a callback may have changed the timers. The
            // strict comparison lets the lowest id, the timer created first, win a tie.
            for (auto& [id, entry] : _entries) {
                if (!entry->running || entry->due > target)
                    continue;
                if (!next || entry->due < next->due)
                    next = entry;
            }
            if (!next) {
                _now = target;
                return;
            }
            _now = next->due;
            next->due += next->interval;  // the next period counts from this due instant
        }
        // Outside the lock: the callback may start, stop or destroy timers.
        if (auto callback = next->elapsed)
            callback();
    }
}

int ManualTimers::RunningCount() const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (auto& [id, entry] : _entries)
        count += entry->running ? 1 : 0;
    return count;
}

}  // namespace engine
