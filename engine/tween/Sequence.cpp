/*
 * Plays tweens and callbacks placed on one shared timeline. The building methods record start
 * times and stretch the duration to fit. Apply turns the eased share into a position, moves each
 * child tween to its local time, then fires the callbacks that position has reached.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Sequence::Place(const Tween::Ptr& tween, float at) {
    if (!tween)
        return;
    if (tween.get() == this)
        throw std::invalid_argument("a sequence cannot contain itself");
    // An endless tween has no finite length to add to the duration below.
    if (tween->Loops() < 0)
        throw std::invalid_argument("endless tweens cannot join a sequence");
    tween->_inSequence = true;
    // Without a key of its own the sequence answers to its first tween's target, so killing the
    // tweens of an object also stops a sequence that animates it.
    if (_items.empty()) {
        if (!target())
            SetTarget(tween->target());
        // ...and lives as long as that tween's object, so it dies silently with it.
        if (!_hasOwner && tween->_hasOwner) {
            _owner = tween->_owner;
            _hasOwner = true;
        }
    }
    _items.push_back({tween, at});
    // Join starts its tween here. With undelayed tweens, Append of 1 s, Join of 2 s and another
    // Append start at 0, 0 and 2.
    _lastStart = at;
    SetDuration(std::max(_duration, at + tween->Delay() + tween->Duration(true)));
}

Sequence::SequencePtr Sequence::Append(const Tween::Ptr& tween) {
    Place(tween, _duration);
    return Self();
}

Sequence::SequencePtr Sequence::Join(const Tween::Ptr& tween) {
    Place(tween, _lastStart);
    return Self();
}

Sequence::SequencePtr Sequence::Insert(float at, const Tween::Ptr& tween) {
    Place(tween, std::max(0.0f, at));
    return Self();
}

Sequence::SequencePtr Sequence::AppendInterval(float seconds) {
    SetDuration(_duration + std::max(0.0f, seconds));
    return Self();
}

// Everything already placed moves by the same shift, _lastStart included, so a later Join still
// lines up with the last tween placed.
Sequence::SequencePtr Sequence::PrependInterval(float seconds) {
    float shift = std::max(0.0f, seconds);
    for (auto& item : _items)
        item.start += shift;
    for (auto& call : _calls)
        call.at += shift;
    _lastStart += shift;
    SetDuration(_duration + shift);
    return Self();
}

// Placed at the current end without lengthening the sequence, so a tween appended next starts at
// the same instant.
Sequence::SequencePtr Sequence::AppendCallback(Callback callback) {
    _calls.push_back({_duration, std::move(callback)});
    return Self();
}

Sequence::SequencePtr Sequence::InsertCallback(float at, Callback callback) {
    at = std::max(0.0f, at);
    _calls.push_back({at, std::move(callback)});
    SetDuration(std::max(_duration, at));
    return Self();
}

void Sequence::Rewind() {
    Tween::Rewind();
    for (auto& item : _items)
        item.tween->Rewind();
    for (auto& call : _calls)
        call.fired = false;
}

void Sequence::Apply(float eased, int loop) {
    // A new loop replays the timeline, so children go back to their start and callbacks may fire
    // again.
    if (loop != _lastLoop) {
        _lastLoop = loop;
        for (auto& item : _items)
            item.tween->Rewind();
        for (auto& call : _calls)
            call.fired = false;
    }
    float position = eased * _duration;
    // Tweens and callbacks run in timeline order, tweens first at equal times.
    auto items = _items;
    // Iterates a copy, since code run by a child may add to _items. It may also end the sequence,
    // hence the check on every pass.
    for (auto& item : items) {
        if (!IsActive())
            return;
        float local = position - item.start;
        // At position 1.0 a tween starting at 1.5 has local time -0.5 and is left alone until
        // reached. One already started is held at 0 instead, as when an easing curve moves back.
        if (local < 0 && !item.tween->_started)
            continue;
        if (!item.tween->TargetAlive())
            continue;
        item.tween->Goto(std::max(0.0f, local));
    }
    // Holds indices because a callback may add to _calls and move its storage. The stable sort
    // keeps callbacks with equal times in the order they were added.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < _calls.size(); ++i)
        if (!_calls[i].fired && _calls[i].at <= position)
            due.push_back(i);
    std::stable_sort(due.begin(), due.end(),
                     [&](std::size_t a, std::size_t b) { return _calls[a].at < _calls[b].at; });
    for (std::size_t i : due) {
        if (!IsActive())
            return;
        // Marked before the call, so an Apply made from inside the callback does not fire it again
        // in the same loop.
        _calls[i].fired = true;
        auto callback = _calls[i].callback;
        Fire(callback, "Sequence callback");
    }
}

}  // namespace engine
