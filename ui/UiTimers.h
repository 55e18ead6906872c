#pragma once
// The pool-thread timer source of the UI's periodic checks (the dialog countdown, the notices'
// expiry). It survives scene loads. Tests and the application hand it their source with Use()
// before the first dialog or notice; without one it runs its own pool of one thread, made on
// first use. Timer callbacks run on that pool and must hand their work to the main thread.

#include <memory>
#include <thread>

#include "engine/Services.h"
#include "engine/timer/Timer.h"

namespace asio {
class io_context;
}

class UiTimers : public engine::Service<UiTimers> {
public:
    UiTimers();
    ~UiTimers() override;

    // The source timers are made from; must outlive every timer made from it.
    void Use(engine::Timers* timers) { _timers = timers; }
    engine::Timers& Timers();

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    struct OwnPool;
    engine::Timers* _timers = nullptr;
    std::unique_ptr<OwnPool> _own;
};
