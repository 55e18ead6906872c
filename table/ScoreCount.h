#pragma once
// The round's points counting up on a seat, frame by frame.

#include <functional>
#include <string>

#include "engine/Routine.h"
#include "engine/Services.h"
#include "foundation/Exec.h"

// Shows the points from 0 up to score over duration, a value a frame, score itself last (with
// last set); ends as soon as show returns false, its owner gone.
engine::Routine CountScoreUp(int score, float duration,
                             std::function<bool(long long shown, bool last)> show);

// Counts score up on the seat's "moving-score" key through store over duration, keeping the
// routine's id in countId until it ends; the count stops once the seat is gone.
template <class Seat>
void RunScoreCount(Seat& seat, int Seat::*countId,
                   void (Seat::*store)(const std::string&, const std::string&), int score,
                   float duration) {
    seat.*countId = engine::Services::Get<Exec>()->Run(CountScoreUp(
        score, duration,
        [weak = seat.template WeakThis<Seat>(), countId, store](long long shown, bool last) {
            auto self = weak.Lock();
            if (!self)
                return false;
            ((*self).*store)("moving-score", std::to_string(shown));
            if (last)
                (*self).*countId = -1;
            return true;
        }));
}
