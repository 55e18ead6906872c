#pragma once
// How a notice card enters.

enum class NoticeTransition {
    DEFAULT = 0,  // slides down into its slot
    ERROR = 1,    // slides down, then shakes
    WARNING = 2,  // slides down, then shakes
    SUCCESS = 3,  // slides down, then pulses to 1.1 times its size and back
};
