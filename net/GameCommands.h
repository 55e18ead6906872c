#pragma once

// Command codes of a table connection "game". Each connection has its own code space: "R" is
// the ready command here and the rejoin push on "user". "T" and "p" each carry two names (a
// request or command the client sends, and the push the server sends).

class GameCommands {
public:
    GameCommands() = delete;

    static constexpr const char* PLAYER_REMOVED = "PR";
    static constexpr const char* PLAYER_CONNECTED = "PC";
    static constexpr const char* PLAYER_DISCONNECTED = "PD";
    static constexpr const char* PLAYER_SELF = "PS";
    static constexpr const char* PLAYER_OTHER = "PO";
    static constexpr const char* MODE_ALL = "MA";
    static constexpr const char* MODE = "M";
    static constexpr const char* SWAP = "S";
    static constexpr const char* PLAYERS_CHANGE_PLACES = "PCP";
    static constexpr const char* GAME_INFO = "GI";
    static constexpr const char* THROW_TILE = "t";
    static constexpr const char* TAKE_TILE = "ta";
    static constexpr const char* TAKE_SLOT = "T";
    static constexpr const char* UPDATE_PIN = "PIN";
    static constexpr const char* GAME_OVER = "GO";
    static constexpr const char* READY_FOR_GAME = "R";
    static constexpr const char* TIMER = "T";
    static constexpr const char* PLAYER_SCORE = "ps";
    static constexpr const char* ROUND_OVER = "r";
    static constexpr const char* PLAYER_TAKE_TILE = "tt";
    static constexpr const char* ROUND_START = "rs";
    static constexpr const char* UPDATE_USER_INFO = "I";
    static constexpr const char* SMILEYS = "Sm";
    static constexpr const char* GAME_STATE = "G";
    static constexpr const char* SKIP = "p";
    static constexpr const char* PLAYER_SKIP = "p";
    static constexpr const char* PUBLISH_GAME = "P";
    static constexpr const char* PLAYED = "Pd";
};
