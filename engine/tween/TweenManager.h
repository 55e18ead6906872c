#pragma once
// Advances every running tween once per frame, in the AfterUpdate phase. Tweens made while the
// manager runs its pass (in a callback) start with the next pass; a zero-length tween completes
// on the first pass after it was made.

#include <cstdint>
#include <random>
#include <vector>

#include "engine/Services.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager : public Service<TweenManager> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    void Add(const Tween::Ptr& tween);
    // One pass; the frame hook calls it with the engine's clock.
    void Advance(float deltaTime, float unscaledDeltaTime);

    int Kill(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    int ActiveCount() const;

    std::mt19937& random() { return _random; }
    void SetSeed(std::uint32_t seed) { _random.seed(seed); }

private:
    std::vector<Tween::Ptr> _active;
    std::vector<Tween::Ptr> _pending;
    bool _advancing = false;
    int _hook = -1;
    std::mt19937 _random{5489u};
};

}  // namespace engine
