#pragma once
// The leaderboard shown on the leaders screen; the value is also the tab's index.

enum class LeadersType { RATING = 0, POINTS = 1 };
