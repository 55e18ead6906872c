/*
 * Times a pointer's stay in unscaled seconds, so a changed time scale does not alter the wait;
 * leaving or disabling cancels it.
 */
#include "ui/LongPress.h"

#include "engine/Engine.h"

void LongPress::OnPointerEnter(engine::PointerEventData&) {
    _waiter.running = true;
    _waiter.start = engine::Engine::Current().time().unscaledTime;
}

void LongPress::OnPointerExit(engine::PointerEventData&) {
    _waiter.running = false;
}

void LongPress::OnDisable() {
    _waiter.running = false;
}

void LongPress::Update() {
    if (!_waiter.running)
        return;
    double elapsed = engine::Engine::Current().time().unscaledTime - _waiter.start;
    // A small tolerance keeps a float frame clock from missing the exact delay.
    if (elapsed * 1000 + 1e-6 < Delay)
        return;
    // Cleared before the event, so one stay raises it once; the pointer must enter again for
    // another.
    _waiter.running = false;
    if (isActiveAndEnabled())
        _onPress.Invoke();
}
