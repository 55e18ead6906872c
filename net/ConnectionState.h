/*
 * Names the stages a connection reports and gives each a fixed text.
 */
#pragma once
// State of one named connection; CLOSED only before its first connect.

enum class ConnectionState : int {
    CLOSED = 0,
    CONNECTING = 1,
    CONNECTED = 2,
    DISCONNECTED = 3,
    TIMEOUT = 4,
    ERROR = 5,
};

inline const char* ToString(ConnectionState state) {
    switch (state) {
        case ConnectionState::CLOSED:
            return "CLOSED";
        case ConnectionState::CONNECTING:
            return "CONNECTING";
        case ConnectionState::CONNECTED:
            return "CONNECTED";
        case ConnectionState::DISCONNECTED:
            return "DISCONNECTED";
        case ConnectionState::TIMEOUT:
            return "TIMEOUT";
        case ConnectionState::ERROR:
            return "ERROR";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int. Without a
    // default case, compilers can warn when a new state lacks its text.
    return "?";
}
