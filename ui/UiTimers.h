#pragma once
// The timer source of the UI's periodic checks (the dialog countdown, the notices' expiry). Its
// timers run on engine time (the unscaled frame clock) as routines of the executor, so their
// callbacks come on the main thread, in the frame their period ends, and a manual clock in tests
// drives them by stepping frames. Tests may hand it another source with Use() before the first
// dialog or notice. It survives scene loads.

#include <memory>

#include "engine/Services.h"
#include "engine/timer/Timer.h"

class UiTimers : public engine::Service<UiTimers> {
public:
    UiTimers();
    ~UiTimers() override;

    // The source timers are made from; must outlive every timer made from it.
    void Use(engine::Timers* timers) { _timers = timers; }
    engine::Timers& Timers();

    void OnServiceCreate() override;

private:
    class FrameTimers;
    engine::Timers* _timers = nullptr;
    std::unique_ptr<FrameTimers> _own;
};
