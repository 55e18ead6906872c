#pragma once
// The view of one leaderboard row; the row's look is all in its template.

#include "engine/Component.h"

class LeaderItemView : public engine::Component {};
