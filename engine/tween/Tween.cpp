/*
 * Turns a point in time into an eased value and the callbacks due by then. Goto does the work: it
 * stores the time, runs Startup once after the delay, hands the eased share to the subclass
 * through Apply and fires the start, update, step and completion callbacks. Complete is a Goto to
 * the end. Kill sets a flag that Goto tests between callbacks, since a callback may kill the very
 * tween that is running.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ErrorReporter.h"

namespace engine {

Tween::Ptr Tween::SetEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}
Tween::Ptr Tween::SetDelay(float seconds) {
    _delay = std::max(0.0f, seconds);
    return shared_from_this();
}
Tween::Ptr Tween::SetLoops(int loops, LoopType type) {
    // Zero becomes one loop and any negative count becomes -1, so the code below can test for
    // endless with _loops < 0 and otherwise count on at least one loop.
    _loops = loops < 0 ? -1 : std::max(1, loops);
    _loopType = type;
    return shared_from_this();
}
Tween::Ptr Tween::SetUnscaledTime(bool unscaled) {
    _unscaled = unscaled;
    return shared_from_this();
}
Tween::Ptr Tween::SetRelative(bool relative) {
    _relative = relative;
    return shared_from_this();
}
Tween::Ptr Tween::SetTarget(const void* target) {
    _target = target;
    return shared_from_this();
}
Tween::Ptr Tween::OnStart(Callback callback) {
    _onStart = std::move(callback);
    return shared_from_this();
}
Tween::Ptr Tween::OnUpdate(Callback callback) {
    _onUpdate = std::move(callback);
    return shared_from_this();
}
Tween::Ptr Tween::OnStepComplete(Callback callback) {
    _onStepComplete = std::move(callback);
    return shared_from_this();
}
Tween::Ptr Tween::OnComplete(Callback callback) {
    _onComplete = std::move(callback);
    return shared_from_this();
}
Tween::Ptr Tween::OnKill(Callback callback) {
    _onKill = std::move(callback);
    return shared_from_this();
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops)
        return _duration;
    if (_loops < 0)
        return std::numeric_limits<float>::infinity();
    return _duration * static_cast<float>(_loops);
}

float Tween::Elapsed(bool includeLoops) const {
    float t = std::max(0.0f, _time - _delay);
    if (_complete)
        t = Duration(true);
    if (includeLoops || _duration <= 0)
        return std::min(t, Duration(true));
    return t - _duration * static_cast<float>(_completedLoops);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    float d = Duration(includeLoops);
    if (_complete)
        return 1;
    // Without a finite positive length to divide by, an endless tween reports the share of its
    // current loop, and a zero-length one goes from 0 to 1 once started.
    if (!(d > 0) || std::isinf(d)) {
        if (_duration <= 0)
            return _started ? 1.0f : 0.0f;
        return std::clamp(Elapsed(false) / _duration, 0.0f, 1.0f);
    }
    return std::clamp(Elapsed(includeLoops) / d, 0.0f, 1.0f);
}

bool Tween::TargetAlive() const {
    // A tween that was never given an owner counts as alive for good.
    if (!_hasOwner)
        return true;
    auto owner = _owner.lock();
    return owner && !owner->IsDestroyed();
}

void Tween::Fire(const Callback& callback, const char* what) {
    if (!callback)
        return;
    auto protector = shared_from_this();  // a callback may drop the last handle
    CallGuarded(what, callback);
}

void Tween::Rewind() {
    // _started and _killFired stay set, so a replay keeps the captured start value and repeats
    // neither OnStart nor OnKill.
    _complete = false;
    _completedLoops = 0;
    _time = 0;
}

void Tween::Finish() {
    // Set before the callbacks run, so a Kill or Complete made from inside them returns at once.
    _complete = true;
    Fire(_onComplete, "Tween completion callback");
    if (!_killFired) {
        _killFired = true;
        Fire(_onKill, "Tween kill callback");
    }
}

void Tween::Goto(float time) {
    if (_killed || _complete)
        return;
    _time = time;
    float t = time - _delay;
    if (t < 0)
        return;
    if (!_started) {
        _started = true;
        Startup();
        Fire(_onStart, "Tween start callback");
        if (_killed)
            return;
    }
    bool endless = _loops < 0;
    float total = Duration(true);
    if (_duration <= 0 || (!endless && t >= total)) {
        if (endless) {  // an endless zero-length tween has nothing to repeat
            Apply(EaseValue(_ease, 1), 0);
            Fire(_onUpdate, "Tween update callback");
            return;
        }
        int lastLoop = _loops - 1;
        // An even Yoyo count finishes where it began: with 2 loops the second runs backwards and
        // ends at share 0, with 3 the end is share 1.
        bool atStart = _loopType == LoopType::Yoyo && _loops % 2 == 0;
        Apply(EaseValue(_ease, atStart ? 0.0f : 1.0f),
              _loopType == LoopType::Incremental ? lastLoop : 0);
        Fire(_onUpdate, "Tween update callback");
        while (_completedLoops < _loops && !_killed) {
            ++_completedLoops;
            Fire(_onStepComplete, "Tween step callback");
        }
        if (!_killed)
            Finish();
        return;
    }
    // With duration 2 and t 3.5, loop is 1 and local 0.75; Yoyo turns that odd loop round to 0.25.
    int loop = static_cast<int>(std::floor(t / _duration));
    float local = (t - static_cast<float>(loop) * _duration) / _duration;
    // One long frame can cross several loop ends, and each gets its own step callback.
    while (_completedLoops < loop && !_killed) {
        ++_completedLoops;
        Fire(_onStepComplete, "Tween step callback");
    }
    if (_killed)
        return;
    if (_loopType == LoopType::Yoyo && loop % 2 == 1)
        local = 1 - local;
    Apply(EaseValue(_ease, local), _loopType == LoopType::Incremental ? loop : 0);
    Fire(_onUpdate, "Tween update callback");
}

void Tween::Complete() {
    if (!IsActive() || _loops < 0)
        return;
    Goto(_delay + Duration(true));
}

void Tween::Kill(bool complete) {
    if (!IsActive())
        return;
    // Complete ends in Finish, which already fires OnKill; _killFired stops a second one below. An
    // endless tween is not completed, just killed.
    if (complete)
        Complete();
    if (_killed)
        return;
    _killed = true;
    if (!_killFired) {
        _killFired = true;
        Fire(_onKill, "Tween kill callback");
    }
}

}  // namespace engine
