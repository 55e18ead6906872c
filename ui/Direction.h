#pragma once
// An end of a list.

enum class Direction { Top = 0, Bottom = 1, Left = 2, Right = 3 };
