#pragma once
// The five effect channels of the interface sounds. MAX is the last channel, not a count.

enum class FxChannel { FIRST = 0, SECOND = 1, THIRD = 2, FOURTH = 3, FIFTH = 4, MAX = 4 };
