#pragma once
// The state of the game at the table that every table component reads: the enumerations of the
// table protocol, the table parameters from the game info, the user's mode and the duration
// factor that scales the table's motions. The game manager owns one; components reach it through
// their table context.

#include <string>

enum class GameType : int { CLASSIC = 0, BLOCK = 1, GOAT = 2 };

// No value 1 exists on the wire.
enum class GameState : int { STATE_OPEN = 0, STATE_READY = 2, STATE_PLAYING = 3, STATE_OVER = 4 };

enum class PlayerModeState : int {
    WAIT_READY = -2,
    WAIT_OTHERS = -1,
    WAIT_STEP = 0,
    STEP = 1,
    TAKE = 2,
    SKIP = 3,
};

enum class KickReason : int {
    READY_TIMEOUT = 1,
    RESTART_OFFLINE = 2,
    DISCONNECT_OPEN_GAME = 3,
    SERVER_DOWN = 4,
    NOT_ENOUGH_POINTS = 5,
    CONNECT_TIMEOUT = 6,
    OTHER_CONNECTION = 7,
    DISCONNECT_OBSERVER = 8,
};

// It is a player's turn while the mode is STEP, TAKE or SKIP.
bool IsStepMode(PlayerModeState mode);

class TableState {
public:
    // Table parameters, as the game info sends them.
    int GameScore = 0;
    int PlayersCount = 0;
    int GameSpeed = 0;
    int TilesCount = 0;
    int Blitz = 0;
    int TypeOfGame = 0;
    int Bet = 0;
    std::string Pin;
    // Multiplies the durations and delays of the table's motions.
    float Animation;

    TableState();

    GameState State() const { return _gameState; }
    PlayerModeState UserMode() const { return _userMode; }
    bool IsUserStep() const { return _isUserStep; }
    bool IsFullGameOver() const { return _isFullGameOver; }

    // The user's mode and, with it, whether it is the user's turn.
    void SetUserMode(PlayerModeState mode);
    // The table state from "G"; STATE_OVER marks the game fully over, STATE_OPEN clears that and
    // the user's turn.
    void SetState(GameState state);
    // The state the game info reports; only a "G" marks the game fully over.
    void SetInfoState(GameState state) { _gameState = state; }
    // The table went into play.
    void ClearFullGameOver() { _isFullGameOver = false; }
    // A table clear, "Pd" and "r" end the user's turn.
    void ClearUserStep() { _isUserStep = false; }

    // The duration factor: normal when a table scene starts, instant while a table state is
    // rebuilt, and back to the table's speed with the next mode or timer push.
    void OnTableLoaded();
    void OnTableCleared();
    void OnModeOrTimerPush();

    // Leaving needs no confirmation and the menu opens the table list: the table is open, the
    // seated user has not declared ready, or the game has ended. userSlot < 0 means no seat.
    bool IsGameOver(int userSlot) const;

private:
    GameState _gameState = GameState::STATE_OVER;
    PlayerModeState _userMode = PlayerModeState::WAIT_READY;
    bool _isUserStep = false;
    bool _isFullGameOver = false;
};
