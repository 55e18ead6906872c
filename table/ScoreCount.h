#pragma once
// The round's points counting up on a seat, frame by frame.

#include <functional>

#include "engine/Routine.h"

// Shows the points from 0 up to score over duration, a value a frame, score itself last (with
// last set); ends as soon as show returns false, its owner gone.
engine::Routine CountScoreUp(int score, float duration,
                             std::function<bool(long long shown, bool last)> show);
