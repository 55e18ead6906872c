// The queued table commands: ExecuteCommand runs one, the case of its name updates the table
// state and drives the table, seats, pot, HUD and panel, and the command is released by
// Finish(name), here or at the end of the motion it started. Every path of every case releases
// it: a case that throws, now or in a delayed continuation, is reported and released by name.

#include <cmath>
#include <stack>
#include <stdexcept>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "net/GameCommands.h"
#include "table/BankController.h"
#include "table/CommandRanges.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TileUtils.h"
#include "table/UIController.h"
#include "ui/Notice.h"
#include "ui/Sounder.h"

namespace {

std::string Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

Stats& Statistics() {
    return *engine::Services::Get<Stats>();
}

// Names are for the statistics only. A value outside the four is logged as its number, and the
// switch has no default so that a compiler can warn when a state is added to the enum.
std::string StateName(int state) {
    switch (static_cast<GameState>(state)) {
        case GameState::STATE_OPEN:
            return "STATE_OPEN";
        case GameState::STATE_READY:
            return "STATE_READY";
        case GameState::STATE_PLAYING:
            return "STATE_PLAYING";
        case GameState::STATE_OVER:
            return "STATE_OVER";
    }
    return std::to_string(state);
}

// Turns a missing component into an exception, which ExecuteCommand or Continuation reports before
// releasing the command. A null HUD reads "the table scene has no HUD" in the log.
template <class T>
T& Require(T* component, const char* what) {
    if (!component)
        throw std::logic_error(std::string("the table scene has no ") + what);
    return *component;
}

}  // namespace

// ---- components a command needs ----------------------------------------------------------------

TableController& GameManager::RequireTable() const {
    // The reference is good for the current call only. A delayed step has to ask again, because
    // the scene may have gone while it waited.
    return Require(Table(), "table");
}

UIController& GameManager::RequireUI() const {
    return Require(UI(), "HUD");
}

SlotsManager& GameManager::RequireSlots() const {
    return Require(Slots(), "seats");
}

PanelController& GameManager::RequirePanel() const {
    return Require(Panel(), "user panel");
}

BankController& GameManager::RequireBank() const {
    // The pot is reached through the HUD, so a missing HUD is reported as such before the pot is
    // looked for.
    return Require(RequireUI().Bank(), "pot");
}

// ---- the frame of every command ----------------------------------------------------------------

void GameManager::ExecuteCommand(const CommandData& command) {
    if (_queue)
        _queue->Current = command.Name;
    // Update measures a stall from these three values. The new serial also makes the next command
    // reportable after an earlier one was reported.
    ++_commandSerial;
    _commandName = command.Name;
    _commandStart = engine::Engine::Current().time().realtimeSinceStartup;
    // This covers what runs before RunCommand returns. Steps that run later are covered by the try
    // inside Continuation.
    try {
        const Config& config = ClientConfig();
        // A number out of range refuses the whole command before any of it is applied.
        CommandRanges::Check(command.Name, command.Param,
                             {_state.PlayersCount, config.PlayersMinCount, config.PlayersMaxCount});
        RunCommand(command.Name, command.Param);
    } catch (...) {
        // The failure is reported first and the command then released, so one bad command does not
        // hold up those behind it.
        ReportCommandFailure(command.Name, std::current_exception());
        Finish(command.Name);
    }
}

void GameManager::ReportCommandFailure(const std::string& name, std::exception_ptr error) {
    Statistics().LogException("GameManager command " + name + " fail", error);
}

// Continuation calls this with the empty name when a step that belongs to no command fails, and
// that call must end here without touching the queue.
void GameManager::Finish(const std::string& name) {
    // An empty name would be taken as a finish after a stop and blank the previous command.
    if (_queue && !name.empty())
        _queue->Finish(name);
}

std::function<void()> GameManager::Continuation(const std::string& name,
                                                std::function<void(GameManager&)> action) {
    // The generation is captured when the continuation is made, not when it runs. Made at 3 and
    // fired after a stop has raised the count to 4, it returns without running the action and
    // without a Finish, so it cannot release a command of the restarted queue.
    return [weak = WeakThis<GameManager>(), generation = _generation, name,
            action = std::move(action)] {
        auto self = weak.Lock();
        if (!self || self->_generation != generation)
            return;
        try {
            action(*self);
        } catch (...) {
            // An action that throws is reported and releases its command here, because by now
            // ExecuteCommand has long returned and can no longer catch it.
            self->ReportCommandFailure(name, std::current_exception());
            self->Finish(name);
        }
    };
}

void GameManager::After(float delay, const std::string& name,
                        std::function<void(GameManager&)> action) {
    const int id =
        engine::Services::Get<Exec>()->RunAfterDelay(delay, Continuation(name, std::move(action)));
    // A negative id means the step will never run. Throwing passes this to ExecuteCommand or to
    // the enclosing Continuation, which releases the command instead of leaving it held for good.
    if (id < 0)
        throw std::runtime_error("no executor slot left for " + name);
}

// ---- manager operations ------------------------------------------------------------------------

void GameManager::RestoreAnimation() {
    _state.OnModeOrTimerPush();
}

void GameManager::UpdateUserUI(int slot, int mode) {
    auto& ui = RequireUI();
    auto* slots = Slots();
    // Only a seated user's own mode reaches the HUD and the state. Another player's mode, an
    // observer's view or missing seats just hide the deck.
    if (slots && slot == slots->UserSlot() && !slots->IsUserObserver()) {
        ui.SetUserMode(mode);
        _state.SetUserMode(static_cast<PlayerModeState>(mode));
        return;
    }
    ui.HideDeck();
}

// Called for a game state that is neither open nor over. The HUD is optional here, so without one
// the mark is still cleared and the command goes on.
void GameManager::SwitchWhenPlay() {
    _state.ClearFullGameOver();
    if (auto* ui = UI()) {
        ui->SwitchInviteButton(false);
        ui->SwitchOpenButton(false);
        ui->HideListForInvite();
    }
}

void GameManager::ThrowTile(int slot, int value, int direction) {
    auto& table = RequireTable();
    auto& slots = RequireSlots();
    // Only other seats are checked here; for the user's own seat OnThrowTile has already looked
    // for the tile in the panel's hand.
    if (slot != slots.UserSlot()) {
        // The chain's next place is taken only for a tile that can really be played.
        auto* seat = slots.GetSlot(slot);
        if (!seat || seat->GetHand().empty())
            throw std::logic_error("seat " + std::to_string(slot) + " has no tile to play");
    }
    // The place on the chain is worked out before the tile leaves the hand, since PlayTile needs
    // the position and rotation to move it to.
    const TileInfo info = table.GetNextTileInfo(value, direction);
    TileController* moving = slots.PlayTile(slot, info.position, info.rotation, value);
    if (!moving)
        throw std::logic_error("seat " + std::to_string(slot) + " played no tile");
    // The tile can be destroyed during the motion, so the delayed step keeps a weak handle and
    // fails the command if the tile is gone.
    engine::Weak<TileController> tile(moving);
    // The wait is scaled by the animation factor: at 0.5 the tile joins the chain after half of
    // TILE_MOVE_TIME. The step does not call Finish itself, so the command stays held until
    // another call finishes it by name or the step throws.
    After(GameConsts::TILE_MOVE_TIME * _state.Animation, GameCommands::THROW_TILE,
          [tile, direction](GameManager& self) {
              auto* played = tile.Get();
              if (!played)
                  throw std::logic_error("the played tile is gone");
              auto& chain = self.RequireTable();
              chain.ThrowTile(direction, played);
              chain.CheckAndCorrect();
          });
}

// Ends a round as one chain under the name PLAYER_SCORE: a delay, the hands' drop, the tiles'
// drop, a second delay and then Finish. Until that last step the queue is held, so the next
// round's commands cannot touch a table still being cleared.
void GameManager::DropHandsOnRound() {
    After(GameConsts::DROP_HANDS_DELAY * _state.Animation, GameCommands::PLAYER_SCORE,
          [](GameManager& self) {
              auto& table = self.RequireTable();
              auto& slots = self.RequireSlots();
              // The boneyard is where the hands fly to. It is checked before anything is dropped,
              // so a failure leaves the hands in place.
              auto* deck = table.DeckContainer();
              if (!deck)
                  throw std::logic_error("the table has no boneyard");
              slots.DropHands(deck->transform().position());
              slots.ClearMoveScore();
              table.Clear();
              engine::Services::Get<Sounder>()->PlayRandom("drop");
              // DropTiles calls this when it is done. With an animation factor of 0.5 the last
              // delay is 2 * 0.5 = 1. Both inner steps go through Continuation, so a queue stopped
              // in between ends the chain without a Finish.
              table.DropTiles(self.Continuation(GameCommands::PLAYER_SCORE, [](GameManager& me) {
                  me.After(2 * me._state.Animation, GameCommands::PLAYER_SCORE,
                           [](GameManager& m) { m.Finish(GameCommands::PLAYER_SCORE); });
              }));
          });
}

// ---- the cases ---------------------------------------------------------------------------------

void GameManager::RunCommand(const std::string& name, const Json& param) {
    using C = GameCommands;
    // Cases that are complete on return call Finish here. The others hand the work to the seats,
    // the table or a delay and leave the command held until that work finishes it by name. A new
    // case must do one or the other, or the queue stays blocked behind it.
    if (name == C::GAME_INFO) {
        OnGameInfo(param);
    } else if (name == C::GAME_STATE) {
        OnGameState(param);
    } else if (name == C::PLAYER_SELF) {
        const int slot = param[0].AsInt();
        const Json data = param[1];
        const int mode = data["m"].AsInt();
        // The mode is stored before the HUD, the seats and the table are driven, so whatever they
        // ask the manager meanwhile is answered with the new mode.
        _state.SetUserMode(static_cast<PlayerModeState>(mode));
        auto& ui = RequireUI();
        ui.SetUserMode(mode);
        ui.ShowUserBank(mode);
        RequireSlots().AddUser(slot, data);
        auto& table = RequireTable();
        table.ApplyBonesSkin();
        table.ApplyTableSkin();
    } else if (name == C::PLAYER_OTHER) {
        RequireSlots().AddPlayer(param[0].AsInt(), param[1]);
    } else if (name == C::PLAYER_REMOVED) {
        auto& slots = RequireSlots();
        slots.RemovePlayer(param[0].AsInt());
        slots.Reset();
        RequireUI().OffUserMode();
        RequireBank().Clear();
        auto& table = RequireTable();
        table.ApplyBonesSkin();
        table.ApplyTableSkin();
        Finish(name);
    } else if (name == C::PLAYER_CONNECTED) {
        RequireSlots().ConnectPlayer(param[0].AsInt());
        Finish(name);
    } else if (name == C::PLAYER_DISCONNECTED) {
        RequireSlots().DisconnectPlayer(param[0].AsInt());
        Finish(name);
    } else if (name == C::MODE) {
        RestoreAnimation();
        const int slot = param[0].AsInt();
        const int mode = param[1].AsInt();
        UpdateUserUI(slot, mode);
        RequireSlots().SetPlayerMode(slot, mode);
    } else if (name == C::MODE_ALL) {
        RestoreAnimation();
        const int mode = param[0].AsInt();
        auto& slots = RequireSlots();
        UpdateUserUI(slots.UserSlot(), mode);
        slots.SetModeAll(mode);
    } else if (name == C::TIMER) {
        OnTimer(param);
    } else if (name == C::THROW_TILE) {
        OnThrowTile(param);
    } else if (name == C::TAKE_TILE) {
        const int slot = param[0].AsInt();
        engine::Services::Get<Sounder>()->PlayRandom("deck");
        // The push names only the seat, so the tile is added with -1 in place of a value. The
        // user's own tile comes with its value in PLAYER_TAKE_TILE.
        RequireSlots().AddTileToHand(slot, -1);
    } else if (name == C::PLAYER_TAKE_TILE) {
        auto& slots = RequireSlots();
        slots.AddTileToHand(slots.UserSlot(), param[0].AsInt());
    } else if (name == C::PLAYER_SKIP) {
        const int slot = param[0].AsInt();
        // Counts the skips since the last played tile; OnThrowTile sets it back to zero and
        // OnRoundOver compares it with the number of players.
        ++_skipCounter;
        RequireSlots().SkipStep(slot);
    } else if (name == C::ROUND_OVER) {
        OnRoundOver(param);
    } else if (name == C::PLAYER_SCORE) {
        OnPlayerScore(param);
    } else if (name == C::PLAYED) {
        OnPlayed(param);
    } else if (name == C::SWAP) {
        RequireSlots().RequestChangeSlot(param[0].AsInt());
    } else if (name == C::PLAYERS_CHANGE_PLACES) {
        RequireSlots().ChangePlayersPlaces(param[0].AsInt(), param[1].AsInt());
    } else if (name == C::PUBLISH_GAME) {
        const int slot = param[0].AsInt();
        const Config& config = ClientConfig();
        // The open picture is shown through the same seat call as a smiley.
        auto picture =
            engine::Services::Get<Caches>()->GetSprite(config.SmileOpen, config.RuntimeAtlas());
        RequireSlots().ShowSmile(slot, picture);
        Finish(name);
    } else if (name == C::UPDATE_PIN) {
        Statistics().LogEvent("Game", "Publish game");
        // Emptied before the status is set, so the HUD shows the game without a pin. The open
        // button goes off too, as in OnGameInfo, where an empty pin also switches it off.
        _state.Pin.clear();
        auto& ui = RequireUI();
        ui.SwitchOpenButton(false);
        ui.SetGameStatus(_state.TypeOfGame, _state.GameSpeed, _state.Blitz, _state.Pin);
        engine::Services::Get<Notice>()->Success(Text(Localizations::Game::PUBLISHED_NOTICE),
                                                 nullptr);
        Finish(name);
    }
    // Any other name (the local hold "WH") waits for its own Finish.
}

void GameManager::OnGameInfo(const Json& param) {
    // The rebuild below starts from an empty table, whatever the previous game or connection left
    // on it.
    ClearData();
    const Json info = param[0];
    // Every key is read before anything is set: a game info missing one changes nothing.
    const int tiles = info["tiles"].AsInt();
    const int size = info["size"].AsInt();
    const int fast = info["fast"].AsInt();
    const int blitz = info["blitz"].AsInt();
    const int bet = info["bet"].AsInt();
    const int score = info["score"].AsInt();
    const std::string pin = info["pin"].AsString();
    const int type = info["type"].AsInt();
    const int state = info["state"].AsInt();
    _state.TilesCount = tiles;
    _state.PlayersCount = size;
    _state.GameSpeed = fast;
    _state.Blitz = blitz;
    _state.Bet = bet;
    _state.GameScore = score;
    _state.Pin = pin;
    _state.TypeOfGame = type;
    _state.SetInfoState(static_cast<GameState>(state));

    // Seats and panel are set up only after the state is filled, so what they read through the
    // context already belongs to the new game.
    auto& slots = RequireSlots();
    slots.Init();
    RequirePanel().Init();
    slots.SetPlayersSlots();
    auto& ui = RequireUI();
    ui.SwitchOpenButton(!_state.Pin.empty());
    ui.SetGameStatus(_state.TypeOfGame, _state.GameSpeed, _state.Blitz, _state.Pin);
    if (_state.Blitz == 1)
        engine::Services::Get<Notice>()->Info(Text(Localizations::Game::BLITZ), nullptr);
    // A game not in play has no chain to rebuild, so the command ends here. One in play goes on to
    // the table's Restore and is not finished in this method.
    if (static_cast<GameState>(state) != GameState::STATE_PLAYING) {
        Finish(GameCommands::GAME_INFO);
        return;
    }
    // The table is in play: a game that ended at the previous table ended there.
    _state.ClearFullGameOver();
    _state.OnTableCleared();
    ui.SwitchOpenButton(false);
    RequireBank().Restore();
    // The "table" and "first" keys are read only on this path, as they matter only for a game in
    // play.
    RequireTable().Restore(info["table"], info["first"].AsInt());
}

void GameManager::OnGameState(const Json& param) {
    const int state = param[0].AsInt();
    // The state is stored before the switch, so components driven by the cases below already see
    // the new one.
    _state.SetState(static_cast<GameState>(state));
    Statistics().LogEvent("Game", "Game state changed", StateName(state), 0);
    switch (static_cast<GameState>(state)) {
        case GameState::STATE_OPEN:
            // A score count left from an unfinished round would make the next round's hands drop
            // too early.
            _scoreCounter = 0;
            RequireTable().Clear();
            RequireSlots().Reset();
            RequireBank().HideWinner();
            break;
        // Kept apart from the default, where SwitchWhenPlay would clear the full game-over mark
        // just as the game ends.
        case GameState::STATE_OVER:
            break;
        default:
            SwitchWhenPlay();
            break;
    }
    Finish(GameCommands::GAME_STATE);
}

void GameManager::OnTimer(const Json& param) {
    RestoreAnimation();
    const int length = param[0].AsInt();
    const double start = param[1].AsDouble();
    const auto now = engine::Engine::Current().time().Now();
    // Milliseconds since the epoch are kept as double up to the subtraction. Near 1.7e12
    // neighbouring float values lie 131072 ms apart, so only the small difference may become a
    // float.
    const double local = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    // The local clock is shifted to the server's. With local 1000000, a difference of 250 and a
    // start of 997250, the server time is 1000250 and the elapsed time 3000. The absolute value
    // keeps it from going negative when the start lies slightly ahead.
    const double server = local + static_cast<double>(GameConnection()->TimeDiff().count());
    const float elapsed = static_cast<float>(std::fabs(server - start));
    RequireSlots().SetTimer(length, elapsed);
}

void GameManager::OnThrowTile(const Json& param) {
    const int slot = param[0].AsInt();
    const int value = param[1].AsInt();
    const int end = param[2].AsInt();
    // A played tile ends the run of skips. The seat is remembered because OnRoundOver passes it on
    // when everybody has skipped after it.
    _skipCounter = 0;
    _lastTurnSlot = slot;
    auto& slots = RequireSlots();
    // A negative seat is never taken for the user's, even if UserSlot returns the same number.
    if (slot >= 0 && slot == slots.UserSlot()) {
        // This is a local stack, so popping it during the search leaves the panel's own hand
        // untouched.
        std::stack<int> hand = RequirePanel().GetHand();
        // The panel may hold the tile the other way round, so the reversed value counts as the
        // same tile.
        const int swapped = TileUtils::Reverse(value);
        bool inHand = false;
        for (; !hand.empty(); hand.pop())
            inHand = inHand || hand.top() == value || hand.top() == swapped;
        // Playing it again would take a second place on the chain, so the chain is only checked
        // and corrected.
        if (!inHand) {
            // The user's own input has laid it already.
            RequireTable().CheckAndCorrect();
            return;
        }
    }
    ThrowTile(slot, value, end);
}

void GameManager::OnRoundOver(const Json& param) {
    auto& slots = RequireSlots();
    // With four players, four skips in a row give 4 == 4 and the blocked round is shown at the
    // seat that played last. One tile played in between resets the count, and this step is left
    // out.
    if (_skipCounter == _state.PlayersCount)
        slots.ShowFish(_lastTurnSlot);
    // The round's scores arrive after this and are counted from zero by OnPlayerScore.
    _scoreCounter = 0;
    _state.ClearUserStep();
    RequireUI().HideDeck();
    // The round is decided, so the user can no longer lay a tile while the results are shown.
    RequireTable().SwitchDropZones(false);
    slots.ShowResults(param[0]);
}

void GameManager::OnPlayerScore(const Json& param) {
    const int slot = param[0].AsInt();
    const int score = param[1].AsInt();
    auto& slots = RequireSlots();
    const float animation = _state.Animation;
    // In this game type every seat sends a score. With four players the first starts the delayed
    // sound, the first three are released at once so that their motions overlap, and the fourth
    // resets the count, waits for the scores to arrive and then drops the hands.
    if (_state.TypeOfGame == static_cast<int>(GameType::GOAT)) {
        ++_scoreCounter;
        slots.SetRoundScore(slot, score);
        const float delay =
            (GameConsts::SCORE_MOVE_TIME + GameConsts::SCORE_MOVE_DELAY) * animation;
        if (_scoreCounter == 1) {
            // Released already: nothing to release when the sound fails.
            After(delay, std::string(),
                  [](GameManager&) { engine::Services::Get<Sounder>()->Play("round"); });
            Finish(GameCommands::PLAYER_SCORE);
        } else if (_scoreCounter == _state.PlayersCount) {
            _scoreCounter = 0;
            // The command is not released here: DropHandsOnRound goes on under the same name and
            // finishes it at the end of its chain.
            After(delay, GameCommands::PLAYER_SCORE,
                  [](GameManager& self) { self.DropHandsOnRound(); });
        } else {
            Finish(GameCommands::PLAYER_SCORE);
        }
        return;
    }
    // A score directly after another one is a further winner of the same round. The first has
    // already shown the winner and dropped the hands, so this one only sets its score and waits
    // briefly.
    if (_queue && _queue->Previous() == GameCommands::PLAYER_SCORE) {
        slots.SetScore(slot, score);
        After(GameConsts::DELAY_FOR_MORE_WINNERS * animation, GameCommands::PLAYER_SCORE,
              [](GameManager& self) { self.Finish(GameCommands::PLAYER_SCORE); });
        return;
    }
    // The hands drop when the winner's motion ends. The callback is a Continuation, so a table
    // cleared during the motion is not touched by it.
    slots.SetWinnerRound(slot, score,
                         Continuation(GameCommands::PLAYER_SCORE,
                                      [](GameManager& self) { self.DropHandsOnRound(); }));
}

void GameManager::OnPlayed(const Json& param) {
    // The user's turn, the drop zones and the deck are all taken away first, so no move can be
    // made once the game has been played out.
    _state.ClearUserStep();
    RequireTable().SwitchDropZones(false);
    RequireSlots().Reset();
    RequireBank().Clear();
    auto& ui = RequireUI();
    ui.HideDeck();
    ui.RefreshUserBank();
    // Comes last, after the seats are reset and the pot is cleared, so the result is shown on an
    // emptied table. The command is not finished in this method.
    RequireSlots().ShowPlayed(param[0]);
}
