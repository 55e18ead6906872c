#pragma once
// The ring that fills as a player's turn time runs out: one on every seat and one on the user's
// panel. Started with signals, it announces on the bus when half and when 80 % of the time have
// passed.

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Weak.h"

namespace engine {
class Image;
}

class TimerController : public engine::Component {
public:
    static constexpr float HALF_LIMIT = 0.5f;
    static constexpr float END_LIMIT = 0.8f;

    // value: the full time in ms, 0 or less switches the ring off; start: the time already used
    // in ms; isNeedSignal: send HalfTimer and EndTimer on the bus.
    void Set(int value, float start, bool isNeedSignal);
    // The share of the time used, in per cent.
    float GetProcessPercent();
    float Timeout() const { return _timeout; }

protected:
    void OnDestroy() override;

private:
    static engine::Routine Fill(engine::Weak<TimerController> self, float begin);
    engine::Image* TimerImage();
    void StopAll();

    float _timeout = -1;
    engine::Image* _timerImage = nullptr;
    int _fillId = -1;
    int _halfId = -1;
    int _endId = -1;
};
