#pragma once
// State of one line protocol: CLOSED while its transport starts and after it closed.

enum class ProtocolState : int {
    WORKING = 0,
    CLOSED = 1,
};
