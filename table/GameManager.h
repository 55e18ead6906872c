#pragma once
// The controller of the game at the table. One lives on the Game service's object for the whole
// run; each table scene binds it to that scene's table and HUD, which it reaches through weak
// handles only, so it never touches a scene that is gone. It registers the table's pushes,
// feeds the queued ones through the command queue one at a time (GameManagerCommands.cpp holds
// the handlers), answers the table components' questions as their table context, and leaves,
// clears and restores the table.
//
// Sections: the connection's life (GameManager.cpp), the commands (GameManagerCommands.cpp),
// the table context (GameManagerContext.cpp).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/ConnectionState.h"
#include "table/CommandsQueue.h"
#include "table/IGameManager.h"
#include "table/TableContext.h"
#include "table/TableState.h"

class BankController;
class Connection;
class PanelController;
class SlotsManager;
class TableController;
class UIController;

class GameManager : public engine::Component,
                    public IGameManager,
                    public ITableContext,
                    public ICommandExecutor {
public:
    // ---- IGameManager. Exit is also the table context's leave; every way out goes through
    // Game.Exit, which clears the stored table server record and then calls LeaveTable.
    void Enter() override;
    void Exit() override;
    void Loaded() override;
    void Kicked(int reason) override;
    void InitGame() override;
    void FailInit(const std::string& code) override;

    // ---- pushes and the queue
    void Subscribe();
    void Unsubscribe();
    void ExecuteCommand(const CommandData& command) override;
    // The "game" connection's state changes.
    void OnStateChanged(ConnectionState state);
    CommandsQueue* Queue() const { return _queue.get(); }
    bool IsSubscribed() const { return _isSubscribed; }

    // ---- leaving and restoring
    void LeaveTable();
    void ExitClearing();
    void ReturnToMenu(bool isUserObserver);
    void ClearData();
    void OnSceneExitRequest();
    bool IsBackHandlerRegistered() const { return _backHandler >= 0; }

    // ---- the state every table component reads
    TableController* Table() const;
    UIController* UI() const;
    bool IsGameOver() const;
    bool IsUserStep() const { return _state.IsUserStep(); }
    PlayerModeState UserMode() const { return _state.UserMode(); }
    GameState CurrentState() const { return _state.State(); }
    float Animation() const { return _state.Animation; }

    // ---- manager operations used by the commands
    void RestoreAnimation();
    void UpdateUserUI(int slot, int mode);
    void ThrowTile(int slot, int value, int direction);
    void SwitchWhenPlay();
    void DropHandsOnRound();

    // ---- ITableContext
    TableState& State() override { return _state; }
    bool IsTablet() const override { return _isTablet; }
    void Restore() override;
    int UserSlot() const override;
    int GetSlotPosition(int slot) const override;
    int GetMaxLevelTable() const override;
    int GetMaxLevelBone() const override;
    std::vector<int> UserHandValues() const override;
    void ShowRows(int rows) override;
    bool ThrowSelectedTile(int end) override;
    void ReleaseSelectedTile(int value) override;
    TileController* SelectedTile() const override;
    void SetSelectedTile(TileController* tile) override;
    engine::Vector3 PreviousSelectedPosition() const override;
    void SetPreviousSelectedPosition(engine::Vector3 position) override;
    float PanelTop() const override;
    bool PanelStatus() const override;
    float GetTimerPercent() const override;
    engine::Vector3 GetHandPosition() const override;
    void RefreshHand() override;
    void ReverseTile(int value, bool isReverseBack) override;
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value) override;
    void AddToHand(int value, TileController* tile) override;
    void SwitchRefreshWaiter(bool value) override;
    void ApplyTable(std::shared_ptr<engine::Sprite> frame, std::shared_ptr<engine::Sprite> material,
                    bool animated) override;
    BankController* Bank() override;

    // The codes registered on "game", in registration order.
    static const std::vector<std::string>& GamePushes();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // The scene's components; null once the scene is gone.
    SlotsManager* Slots() const;
    PanelController* Panel() const;
    // The same for a command: a missing component fails the command.
    TableController& RequireTable() const;
    UIController& RequireUI() const;
    SlotsManager& RequireSlots() const;
    PanelController& RequirePanel() const;
    BankController& RequireBank() const;

    Connection* GameConnection() const;
    void OnPush(const std::string& code, Json fields);
    void OnUserInfoPush(const Json& fields);
    void OnGiftPush(const Json& fields);
    void OnSmileyPush(const Json& fields);
    void OnAssetPush(const Json& fields);
    void RemoveBackHandler();
    void StopQueue();

    // Commands
    void RunCommand(const std::string& name, const Json& param);
    void OnGameInfo(const Json& param);
    void OnGameState(const Json& param);
    void OnThrowTile(const Json& param);
    void OnRoundOver(const Json& param);
    void OnPlayerScore(const Json& param);
    void OnPlayed(const Json& param);
    void OnTimer(const Json& param);
    void Finish(const std::string& name);
    // Runs action after delay on the executor, as part of the command name: a failure is
    // reported and releases the command (none for an empty name); a continuation of a queue that
    // has since been stopped does nothing.
    void After(float delay, const std::string& name, std::function<void(GameManager&)> action);
    std::function<void()> Continuation(const std::string& name,
                                       std::function<void(GameManager&)> action);
    void ReportCommandFailure(const std::string& name, std::exception_ptr error);

    TableState _state;
    engine::Weak<TableController> _tableController;
    engine::Weak<UIController> _uiController;
    std::shared_ptr<CommandsQueue> _queue;
    bool _isSubscribed = false;
    bool _isTablet = false;
    int _skipCounter = 0;
    int _scoreCounter = 0;
    int _lastTurnSlot = -1;
    int _stateHandler = -1;
    int _backHandler = -1;
    // Bumped whenever the queue stops, so continuations of the stopped queue's commands (delays,
    // motions' ends) do nothing on the table rebuilt after it.
    int _generation = 0;
    // The running command, for the stall report.
    std::uint64_t _commandSerial = 0;
    std::uint64_t _reportedSerial = 0;
    double _commandStart = 0;
    std::string _commandName;
};
