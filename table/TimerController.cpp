/*
 * Drives a ring image from the share of a turn already used to full, and schedules the two turn
 * signals. Set is the entry point: it cancels what an earlier call left running, then starts a
 * routine that advances the ring each frame and, on request, the delayed signals. The three ids
 * name the work in progress, with -1 for none.
 */
#include "table/TimerController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Image.h"
#include "foundation/Exec.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"

engine::Image* TimerController::TimerImage() {
    if (!_timerImage)
        _timerImage = GetComponent<engine::Image>();
    return _timerImage;
}

void TimerController::StopAll() {
    if (auto* exec = engine::Services::Find<Exec>()) {
        exec->Stop(_fillId);
        exec->Stop(_halfId);
        exec->Stop(_endId);
    }
    _fillId = _halfId = _endId = -1;
}

// With value 20000 and start 5000 the ring begins at 0.25; half-time follows after (0.5 - 0.25) *
// 20 = 5 seconds and the end signal after (0.8 - 0.25) * 20 = 11.
void TimerController::Set(int value, float start, bool isNeedSignal) {
    auto* image = TimerImage();
    auto* exec = engine::Services::Get<Exec>();
    // A turn without length has no time to run out: dividing by it would fill the ring with
    // garbage and send both signals at once.
    const bool on = value > 0;
    _timeout = static_cast<float>(value) / 1000.0f;
    // More time used than the turn has (a late "T") shows a full ring, never more.
    const float begin =
        on && start > 0 ? std::clamp(start / static_cast<float>(value), 0.0f, 1.0f) : 0.0f;
    if (image)
        image->SetFillAmount(begin);
    gameObject()->SetActive(on);
    StopAll();
    if (!on)
        return;

    _fillId = exec->Run(Fill(WeakThis<TimerController>(), begin));
    if (!isNeedSignal)
        return;
    auto weak = WeakThis<TimerController>();
    // A turn that joins at or past its half sends no half-time signal.
    if (begin < HALF_LIMIT)
        _halfId = exec->RunAfterDelay((HALF_LIMIT - begin) * _timeout, [weak] {
            if (auto self = weak.Lock())
                self->_halfId = -1;
            Signals::Send<ITimerAction>([](ITimerAction& s) { s.HalfTimer(); });
        });
    _endId = exec->RunAfterDelay((END_LIMIT - begin) * _timeout, [weak] {
        if (auto self = weak.Lock())
            self->_endId = -1;
        Signals::Send<ITimerAction>([](ITimerAction& s) { s.EndTimer(); });
    });
}

// Holds the ring only weakly and locks it anew each frame, so a waiting routine never keeps a
// destroyed ring alive. Set starts it only for a positive time, which the division below relies
// on.
engine::Routine TimerController::Fill(engine::Weak<TimerController> self, float begin) {
    float share = begin;
    for (;;) {
        auto timer = self.Lock();
        if (!timer)
            co_return;
        auto* image = timer->TimerImage();
        if (share > 1) {
            if (image)
                image->SetFillAmount(1);
            timer->_fillId = -1;
            co_return;
        }
        if (image)
            image->SetFillAmount(share);
        // Copied out because the lock is given up before the wait.
        const float timeout = timer->_timeout;
        timer.reset();
        co_await engine::NextFrame{};
        share += engine::Engine::Current().time().deltaTime / timeout;
    }
}

// Read back from the image, so it is as fresh as the last frame's fill, and 0 without an image.
float TimerController::GetProcessPercent() {
    auto* image = TimerImage();
    return image ? image->fillAmount() * 100.0f : 0.0f;
}

void TimerController::OnDestroy() {
    StopAll();
}
