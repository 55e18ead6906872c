#pragma once
// How a standard dialog or a custom popup enters. Every exit is the same slide to the left.

enum class PopupTransition {
    DEFAULT = 0,  // slides in from the right
    ERROR = 1,    // slides in, then shakes
    WARNING = 2,  // slides in, then shakes
    BOTTOM = 3,   // anchored y = -H / 2.5 first, then slides in
};
