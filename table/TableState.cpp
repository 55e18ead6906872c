/*
 * Turns pushes from the table server into a few flags and one duration factor that components read
 * when they need them. State, mode and factor are set through separate calls, and none of these
 * notifies the readers.
 */
#include "table/TableState.h"

#include "foundation/GameConsts.h"

bool IsStepMode(PlayerModeState mode) {
    return mode == PlayerModeState::STEP || mode == PlayerModeState::TAKE ||
           mode == PlayerModeState::SKIP;
}

TableState::TableState() : Animation(GameConsts::ANIMATION_NORMAL) {}

void TableState::SetUserMode(PlayerModeState mode) {
    _userMode = mode;
    _isUserStep = IsStepMode(mode);
}

void TableState::SetState(GameState state) {
    _gameState = state;
    if (state == GameState::STATE_OVER)
        _isFullGameOver = true;
    if (state == GameState::STATE_OPEN) {
        _isFullGameOver = false;
        _isUserStep = false;
    }
}

void TableState::OnTableLoaded() {
    Animation = GameConsts::ANIMATION_NORMAL;
}

void TableState::OnTableCleared() {
    Animation = GameConsts::ANIMATION_FLASH;
}

void TableState::OnModeOrTimerPush() {
    Animation = GameSpeed != 0 ? GameConsts::ANIMATION_FAST : GameConsts::ANIMATION_NORMAL;
}

bool TableState::IsGameOver(int userSlot) const {
    if (_gameState == GameState::STATE_OPEN)
        return true;
    // Slot -1 falls through to the flag below, which a STATE_OVER set through SetInfoState doesn't
    // raise.
    if (_gameState == GameState::STATE_READY && _userMode == PlayerModeState::WAIT_READY &&
        userSlot >= 0)
        return true;
    return _isFullGameOver;
}
