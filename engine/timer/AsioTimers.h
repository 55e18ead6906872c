#pragma once
// Timers on an Asio io_context: each timer runs on its own strand of the context's pool threads.
// The context must outlive every timer made here.

#include <asio/io_context.hpp>

#include "engine/timer/Timer.h"

namespace engine {

class AsioTimers : public Timers {
public:
    explicit AsioTimers(asio::io_context& context) : _context(context) {}

    TimerClock::time_point Now() const override { return TimerClock::now(); }
    std::unique_ptr<Timer> Create(std::chrono::milliseconds interval,
                                  std::function<void()> elapsed) override;

private:
    asio::io_context& _context;
};

}  // namespace engine
