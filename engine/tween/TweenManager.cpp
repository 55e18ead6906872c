/*
 * Holds the registered tweens and moves each running one forward once per frame through a hook on
 * the engine. Advance works on a copy of the active list while Add diverts new tweens to a pending
 * list, which joins the active one when the pass ends. Killed tweens stay listed until that
 * clean-up, so the queries and kills filter by IsActive, and tweens owned by a sequence are
 * skipped throughout.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

void TweenManager::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
    _hook = Engine::Current().AddFrameHook(FramePhase::AfterUpdate, [this](float) {
        const Time& time = Engine::Current().time();
        Advance(time.deltaTime, time.unscaledDeltaTime);
    });
}

void TweenManager::OnServiceDestroy() {
    // The hook captures this, so it has to go before the manager does, unless the engine is
    // already gone.
    if (_hook >= 0 && Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(_hook);
    _hook = -1;
    _active.clear();
    _pending.clear();
}

void TweenManager::Add(const Tween::Ptr& tween) {
    if (!tween)
        return;
    (_advancing ? _pending : _active).push_back(tween);
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    _advancing = true;
    // The copied pointers keep each tween alive during its callbacks. The flags are tested per
    // tween because an earlier callback may have killed or paused a later one.
    auto snapshot = _active;
    for (auto& t : snapshot) {
        if (!t->IsActive() || t->_inSequence || t->_paused)
            continue;
        if (!t->TargetAlive()) {
            t->_killed = true;  // silently: the target is gone
            continue;
        }
        t->Goto(t->_time + (t->_unscaled ? unscaledDeltaTime : deltaTime));
    }
    _advancing = false;
    std::erase_if(_active, [](const Tween::Ptr& t) { return !t->IsActive() || t->_inSequence; });
    for (auto& t : _pending)
        _active.push_back(t);
    _pending.clear();
}

int TweenManager::Kill(const void* target, bool complete) {
    // Tweens without a target store null, so a null key would match all of them.
    if (!target)
        return 0;
    int count = 0;
    for (auto* list : {&_active, &_pending}) {
        // Kill callbacks may add tweens and so grow the list being walked; the copy keeps the
        // iteration valid.
        auto snapshot = *list;
        for (auto& t : snapshot) {
            if (t->target() == target && t->IsActive() && !t->_inSequence) {
                t->Kill(complete && t->TargetAlive());
                ++count;
            }
        }
    }
    return count;
}

void TweenManager::KillAll(bool complete) {
    for (auto* list : {&_active, &_pending}) {
        auto snapshot = *list;
        for (auto& t : snapshot)
            if (!t->_inSequence)
                t->Kill(complete && t->TargetAlive());
    }
}

bool TweenManager::IsTweening(const void* target) const {
    for (auto* list : {&_active, &_pending})
        for (auto& t : *list)
            if (t->target() == target && t->IsActive() && !t->_inSequence)
                return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto* list : {&_active, &_pending})
        for (auto& t : *list)
            if (t->IsActive() && !t->_inSequence)
                ++n;
    return n;
}

}  // namespace engine
