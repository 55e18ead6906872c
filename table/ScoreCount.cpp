/*
 * Turns elapsed frame time into a rising number for a callback.
 */
#include "table/ScoreCount.h"

#include "engine/Engine.h"

engine::Routine CountScoreUp(int score, float duration,
                             std::function<bool(long long shown, bool last)> show) {
    float t = 0;
    for (;;) {
        if (t >= duration) {
            show(score, true);
            co_return;
        }
        // With score 50 and duration 0.3, half the time gives 25; fractions are cut off.
        if (!show(static_cast<long long>(static_cast<float>(score) * (t / duration)), false))
            co_return;
        co_await engine::NextFrame{};
        t += engine::Engine::Current().time().deltaTime;
    }
}
