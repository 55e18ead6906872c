#include "ui/UiTimers.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "engine/timer/AsioTimers.h"

struct UiTimers::OwnPool {
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
    engine::AsioTimers timers{context};
    std::thread thread{[this] { context.run(); }};

    ~OwnPool() {
        guard.reset();
        context.stop();
        if (thread.joinable())
            thread.join();
    }
};

UiTimers::UiTimers() = default;
UiTimers::~UiTimers() = default;

void UiTimers::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

// Timers made from the own pool belong to services that die before this one (they look it up
// in their creation, so they are newer); the pool stops only after them.
void UiTimers::OnServiceDestroy() {
    _own.reset();
}

engine::Timers& UiTimers::Timers() {
    if (_timers)
        return *_timers;
    if (!_own)
        _own = std::make_unique<OwnPool>();
    return _own->timers;
}
