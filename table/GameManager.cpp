// The game manager's life with the table connection: the table entry, the scene's start, the
// push registrations, the connection's state changes, the login's end, kicks, leaving,
// clearing and restoring, and the report of a command that holds the queue too long.

#include "table/GameManager.h"

#include <stdexcept>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "net/GameCommands.h"
#include "platform/Hardware.h"
#include "table/BankController.h"
#include "table/CommandRanges.h"
#include "table/DeckController.h"
#include "table/Game.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Sounder.h"

namespace {

std::string Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

Stats& Statistics() {
    return *engine::Services::Get<Stats>();
}

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

// The asset change on "user"; the same code as the login request.
constexpr const char* ASSET_CHANGE = "A";
// OnAssetPush compares the push's first field with this number; a change of another asset leaves
// the HUD's bank as it is.
constexpr int POINTS_ASSET = 0;

}  // namespace

// Subscribe and Unsubscribe both walk this one list, so what is registered is also what is
// removed. A code added here reaches OnPush, and unless OnPush handles it directly it goes into
// the queue. It then needs a case in RunCommand as well, because a name without one stays held
// until something finishes it.
const std::vector<std::string>& GameManager::GamePushes() {
    static const std::vector<std::string> codes = {
        BaseCommands::ASSET_GIFT,
        GameCommands::GAME_INFO,
        GameCommands::PLAYER_SELF,
        GameCommands::PLAYER_OTHER,
        GameCommands::PLAYER_REMOVED,
        GameCommands::PLAYER_CONNECTED,
        GameCommands::PLAYER_DISCONNECTED,
        GameCommands::MODE,
        GameCommands::MODE_ALL,
        GameCommands::PLAYERS_CHANGE_PLACES,
        GameCommands::SWAP,
        GameCommands::THROW_TILE,
        GameCommands::TAKE_TILE,
        GameCommands::TIMER,
        GameCommands::PLAYER_SCORE,
        GameCommands::ROUND_OVER,
        GameCommands::PLAYER_TAKE_TILE,
        GameCommands::ROUND_START,
        GameCommands::UPDATE_USER_INFO,
        GameCommands::SMILEYS,
        GameCommands::GAME_STATE,
        GameCommands::PLAYER_SKIP,
        GameCommands::UPDATE_PIN,
        GameCommands::PUBLISH_GAME,
        GameCommands::PLAYED,
    };
    return codes;
}

// ---- the table entry and the scene's start ----------------------------------------------------

void GameManager::Enter() {
    Statistics().LogEvent("Game", "Enter game");
    auto* caches = engine::Services::Get<Caches>();
    auto* user = engine::Services::Get<User>();
    const Config& config = ClientConfig();
    // The user's own smiley number fills the mask here, and OnSmileyPush falls back to the same
    // number when a sender's picture is not found.
    caches->LoadAtlas(Utils::Format(config.SmileysAtlasMask, {std::to_string(user->Smileys())}),
                      "Atlases");
    caches->LoadAtlas(config.GameAtlas, "Atlases");
    // Every table starts with no friend marked as invited.
    Json contacts = user->ContactsList();
    // A contact list that is absent or not an array is skipped, and the integer check on "t" comes
    // before its value is read, so odd entries are passed over.
    if (contacts && contacts.IsArray())
        for (Json contact : contacts.Elements())
            if (contact.IsObject() && contact.Has("t") && contact["t"].IsInt() &&
                contact["t"].AsInt64() == 3)
                contact.Remove("sent");
}

// GameController::Start calls this once per table scene. The order matters: the scene's components
// are bound, a new queue is made, the state listener is registered, and only then is the
// connection asked for, so the first state change finds everything in place.
void GameManager::Loaded() {
    _state.OnTableLoaded();
    Statistics().LogEvent("Game", "Loaded game");
    engine::Services::Get<Sounder>()->Init();
    try {
        _isTablet = Hardware::IsTablet();
    } catch (const std::exception& e) {
        // A failed hardware check is logged and counts as "not a tablet", so the table still
        // opens.
        _isTablet = false;
        Statistics().LogException("GameManager tablet check fail", e);
    }

    _tableController = engine::Weak<TableController>(engine::FindObjectOfType<TableController>());
    _uiController = engine::Weak<UIController>(engine::FindObjectOfType<UIController>());
    // The components get the manager as a shared ITableContext, and the table gets it before
    // StartTable, so it can already ask the context while it starts.
    auto context = std::dynamic_pointer_cast<ITableContext>(SharedFromBase());
    if (auto* table = Table()) {
        table->SetContext(context);
        table->StartTable();
    }
    if (auto* ui = UI()) {
        // The deck belongs to the table but is used by the HUD, so it can be handed over only when
        // both were found.
        if (auto* table = Table())
            ui->Deck = engine::Weak<DeckController>(table->GetDeckController());
        ui->SetContext(context);
        ui->SetTable(_tableController);
    }

    // A scene left without ExitClearing may have left its queue behind.
    if (_queue) {
        _queue->Destroy();
        _queue.reset();
    }
    // The queue calls back into ExecuteCommand through ICommandExecutor. It is only created here;
    // OnStateChanged runs it once the connection is up.
    _queue = CommandsQueue::Create(std::dynamic_pointer_cast<ICommandExecutor>(SharedFromBase()));

    Connection* game = GameConnection();
    // The manager outlives the scenes, so a listener from an earlier table may still be
    // registered. Removing it first keeps one OnStateChanged call for each state change.
    if (_stateHandler >= 0)
        game->RemoveStateChanged(_stateHandler);
    auto weak = WeakThis<GameManager>();
    _stateHandler = game->AddStateChanged([weak](ConnectionState state) {
        if (auto self = weak.Lock())
            self->OnStateChanged(state);
    });
    // Connecting comes last, because the pushes that follow need the queue and the listener made
    // above.
    engine::Services::Get<Game>()->Connect();
}

Connection* GameManager::GameConnection() const {
    return engine::Services::Get<Connector>()->Use(Connector::GAME);
}

// CONNECTED and DISCONNECTED are acted on, other states are ignored. Both begin by dropping the
// registrations and stopping the queue, so a connection that comes back never continues the
// commands of the one before. A failure is logged and does not travel into the connection that
// called.
void GameManager::OnStateChanged(ConnectionState state) {
    try {
        if (state == ConnectionState::CONNECTED) {
            // Subscribe returns at once while the subscribed flag is set, so the old registrations
            // have to go first for the new ones to be made.
            Unsubscribe();
            StopQueue();
            Subscribe();
            if (_queue)
                _queue->Run();
        } else if (state == ConnectionState::DISCONNECTED) {
            Unsubscribe();
            StopQueue();
            // The table is emptied on a lost connection; a later game info builds it again.
            ClearData();
        }
    } catch (const std::exception& e) {
        Statistics().LogException("GameManager state change fail", e);
    }
}

// The generation is raised even when there is no queue. A continuation made at generation 4 finds
// 5 when it fires and returns without touching the table.
void GameManager::StopQueue() {
    ++_generation;
    if (_queue)
        _queue->Stop();
}

// ---- pushes ------------------------------------------------------------------------------------

void GameManager::Subscribe() {
    // A second call would otherwise register every handler twice, and each push would be queued
    // and played twice.
    if (_isSubscribed)
        return;
    _isSubscribed = true;
    auto* connector = engine::Services::Get<Connector>();
    auto weak = WeakThis<GameManager>();
    // The asset change comes on the user connection, while all the table's codes come on the game
    // connection; Unsubscribe has to visit both.
    connector->Use(Connector::USER)
        ->On(
            ASSET_CHANGE,
            [weak](Json fields) {
                if (auto self = weak.Lock())
                    self->OnAssetPush(fields);
            },
            true, this);
    Connection* game = connector->Use(Connector::GAME);
    for (const std::string& code : GamePushes())
        game->On(
            code,
            [weak, code](Json fields) {
                // The handler is given only the fields, so the code is captured by value to tell
                // OnPush which push came.
                if (auto self = weak.Lock())
                    self->OnPush(code, std::move(fields));
            },
            true, this);
}

// Off is given the same owner pointer that Subscribe gave to On, so the two calls must keep using
// the same pointer. A call without registrations does nothing, which lets the callers use it
// freely.
void GameManager::Unsubscribe() {
    if (!_isSubscribed)
        return;
    _isSubscribed = false;
    auto* connector = engine::Services::Get<Connector>();
    connector->Use(Connector::USER)->Off(ASSET_CHANGE, static_cast<const void*>(this));
    Connection* game = connector->Use(Connector::GAME);
    for (const std::string& code : GamePushes())
        game->Off(code, static_cast<const void*>(this));
}

// User info, gifts and smileys are handled at once and do not wait behind a running motion. The
// rest changes the table and goes through the queue in turn; without a queue it is dropped.
void GameManager::OnPush(const std::string& code, Json fields) {
    if (code == GameCommands::UPDATE_USER_INFO) {
        OnUserInfoPush(fields);
    } else if (code == BaseCommands::ASSET_GIFT) {
        OnGiftPush(fields);
    } else if (code == GameCommands::SMILEYS) {
        OnSmileyPush(fields);
    } else if (code == GameCommands::ROUND_START) {
        // Announces nothing the later pushes do not carry.
    } else if (_queue) {
        _queue->Add(code, std::move(fields));
    }
}

void GameManager::OnUserInfoPush(const Json& fields) {
    const int id = fields[0].AsInt();
    // The callback captures only the id, not the manager, so the answer is still sent to the
    // IUserInfo listeners if the table has been left meanwhile.
    engine::Services::Get<Caches>()->DownloadUserInfo(id, [id](Json info) {
        Signals::Send<IUserInfo>([&](IUserInfo& s) { s.UserInfo(id, info); });
    });
}

void GameManager::OnGiftPush(const Json& fields) {
    if (auto* slots = Slots())
        slots->SendGift(fields);
}

void GameManager::OnSmileyPush(const Json& fields) {
    const Config& config = ClientConfig();
    // This push does not pass through the queue, so the range check in ExecuteCommand does not
    // cover it and the seat is checked here, before it is used.
    CommandRanges::CheckSeat(GameCommands::SMILEYS, fields, 0,
                             {_state.PlayersCount, config.PlayersMinCount, config.PlayersMaxCount});
    const int slot = fields[0].AsInt();
    // Numbers only: the picture's path is made of integers, never of the server's text.
    const int pack = fields[1].AsInt();
    const int id = fields[2].AsInt();
    auto* caches = engine::Services::Get<Caches>();
    // Id 12 gives the name "smile-12", which is then looked up in the sender's pack and, failing
    // that, in the user's own.
    const std::string name = Utils::Format("smile-{0}", {std::to_string(id)});
    auto picture = caches->GetSpriteResources(
        name, Utils::Format(config.SmileysResourcesMask, {std::to_string(pack)}));
    if (!picture)
        picture = caches->GetSpriteResources(
            name, Utils::Format(config.SmileysResourcesMask,
                                {std::to_string(engine::Services::Get<User>()->Smileys())}));
    if (auto* slots = Slots())
        slots->ShowSmile(slot, picture);
}

void GameManager::OnAssetPush(const Json& fields) {
    // The type is tested before the value is read, so a first field that is not an integer is
    // ignored.
    if (fields[0].IsInt() && fields[0].AsInt64() == POINTS_ASSET)
        if (auto* ui = UI())
            ui->RefreshUserBank();
}

// ---- the login's end and kicks -----------------------------------------------------------------

void GameManager::InitGame() {
    Statistics().LogEvent("Game", "Init game");
    // Every login of the table connection ends here, reconnects included; one back press is
    // still one back action.
    if (_backHandler < 0) {
        auto weak = WeakThis<GameManager>();
        // The listener's id is kept in _backHandler, where a negative value means none is
        // registered. RemoveBackHandler sets it back on leaving, so the next table registers
        // again.
        _backHandler = engine::Services::Get<Navigator>()->OnSceneExitRequest.AddListener([weak] {
            if (auto self = weak.Lock())
                self->OnSceneExitRequest();
        });
    }
    if (auto* ui = UI())
        ui->SwitchBackButton(true);
}

// Reconnecting is switched off first, since every reconnect logs in again and would repeat the
// failed login behind the message. The table is left from the popup's callback.
void GameManager::FailInit(const std::string& code) {
    Statistics().LogEvent("Game", "Fail init game");
    GameConnection()->DisableReconnect();
    engine::Services::Get<Popup>()->Error(
        Text(Utils::Format(BaseLocalizations::Common::ERROR_MASK, {Connector::GAME, code})),
        [weak = WeakThis<GameManager>()] {
            if (auto self = weak.Lock())
                self->Exit();
        });
}

// Two reasons show a message and leave from its callback; any other reason leaves at once with no
// message. The callback holds the manager weakly, because the popup may stay open longer than the
// manager lives.
void GameManager::Kicked(int reason) {
    Statistics().LogEvent("Game", "Kicked from game", std::to_string(reason), 0);
    auto weak = WeakThis<GameManager>();
    auto leave = [weak] {
        if (auto self = weak.Lock())
            self->Exit();
    };
    if (reason == static_cast<int>(KickReason::NOT_ENOUGH_POINTS)) {
        engine::Services::Get<Popup>()->Info(Text(BaseLocalizations::Headers::INFO),
                                             Text(BaseLocalizations::Game::NOT_ENOUGH_POINTS),
                                             leave);
        return;
    }
    if (reason == static_cast<int>(KickReason::SERVER_DOWN)) {
        engine::Services::Get<Popup>()->Warning(Text(BaseLocalizations::Game::SERVER_DOWN), leave);
        return;
    }
    leave();
}

// ---- leaving, clearing, restoring --------------------------------------------------------------

bool GameManager::IsGameOver() const {
    return _state.IsGameOver(UserSlot());
}

// Game::Exit clears the stored server record and then calls LeaveTable. It must not call this
// method back, or the two would call each other without end. A manager that the Game service does
// not hold leaves directly.
void GameManager::Exit() {
    if (auto* game = engine::Services::Find<Game>(); game && game->Manager() == this)
        game->Exit();
    else
        LeaveTable();
}

void GameManager::LeaveTable() {
    Statistics().LogEvent("Game", "Exit game");
    // Pushes are cut off before anything else, so none is queued for the table while an observer's
    // leave request is still waiting for its answer.
    Unsubscribe();
    engine::Services::Get<Caches>()->ClearRuntimeCache();
    try {
        auto* slots = Slots();
        // Read before ExitClearing, which resets and clears the seats; ReturnToMenu still needs
        // the answer afterwards.
        const bool isUserObserver = slots && slots->IsUserObserver();
        Connection* game = GameConnection();
        // Only an observer on a live connection has to tell the server. The clearing and the menu
        // then wait for the answer, since ExitClearing would close the connection the request
        // needs.
        if (game->IsConnected() && isUserObserver) {
            auto weak = WeakThis<GameManager>();
            // Whatever the answer, the observer leaves.
            game->SendRequest(
                BaseCommands::END_OBSERVE,
                [weak, isUserObserver](Json) {
                    if (auto self = weak.Lock()) {
                        self->ExitClearing();
                        self->ReturnToMenu(isUserObserver);
                    }
                },
                true);
            // The callback does the leaving on this path; going on would clear the table and load
            // the menu twice.
            return;
        }
        ExitClearing();
        ReturnToMenu(isUserObserver);
    } catch (const std::exception& e) {
        // Whatever failed above, the user still gets to the menu, with an empty path and so
        // without the games list.
        Statistics().LogException("GameManager exit fail", e);
        engine::Services::Get<Navigator>()->Scene(ClientConfig().MenuScene(), true, false, "",
                                                  false);
    }
}

void GameManager::ExitClearing() {
    try {
        Connection* game = GameConnection();
        // The listener goes before the disconnect below, so closing the connection on purpose does
        // not come back through OnStateChanged and clear the table a second time.
        if (_stateHandler >= 0)
            game->RemoveStateChanged(_stateHandler);
        _stateHandler = -1;
        // Must precede Disconnect, so that the closed connection is not opened again by the
        // automatic reconnect.
        game->DisableReconnect();
        game->Disconnect(nullptr);
        // Raises the generation before the queue is destroyed, so delays and motions still under
        // way do nothing when they end.
        StopQueue();
        if (_queue) {
            _queue->Destroy();
            _queue.reset();
        }
        RemoveBackHandler();
        ClearData();
    } catch (const std::exception& e) {
        Statistics().LogException("GameManager exit clearing fail", e);
    }
}

void GameManager::RemoveBackHandler() {
    if (_backHandler < 0)
        return;
    // Find is used because the navigator may be gone already. The id is reset in either case.
    if (auto* navigator = engine::Services::Find<Navigator>())
        navigator->OnSceneExitRequest.RemoveListener(_backHandler);
    _backHandler = -1;
}

void GameManager::ReturnToMenu(bool isUserObserver) {
    // A finished game or an observer returns to the games list, as the two screen names joined by
    // a bar; leaving in the middle of a game gives an empty path. This runs after ExitClearing, so
    // a change to what ClearData resets in the state can change the screen chosen here.
    const std::string path =
        IsGameOver() || isUserObserver
            ? Utils::Format("{0}|{1}", {ScreensNames::MAIN, ScreensNames::GAMES_LIST})
            : std::string();
    engine::Services::Get<Navigator>()->Scene(ClientConfig().MenuScene(), true, false, path, false);
}

// Shared by a lost connection, leaving, and the start of a game info. The state is reset first and
// outside the try, so it is done even when the scene's part fails.
void GameManager::ClearData() {
    _state.ClearUserStep();
    _state.OnTableCleared();
    try {
        // The scene may be gone already (a kick while the menu is shown): only what is left is
        // cleared.
        auto* table = Table();
        auto* ui = UI();
        auto* slots = Slots();
        // The hands fly to the boneyard, so its position is needed while both the seats and the
        // table still exist.
        if (slots && table)
            if (auto* deck = table->DeckContainer())
                slots->DropHands(deck->transform().position());
        if (table) {
            table->DropTiles();
            table->Clear();
        }
        if (slots)
            slots->Reset();
        if (ui) {
            if (auto* bank = ui->Bank())
                bank->Clear();
            ui->HideDeck();
            ui->RefreshUserBank();
        }
        if (slots)
            slots->Clear();
        if (auto* panel = Panel())
            panel->Clear();
        if (ui)
            ui->HideButtons();
    } catch (const std::exception& e) {
        // A failure skips the rest of the clearing but lets the caller go on to leave or to
        // rebuild.
        Statistics().LogException("GameManager clear data fail", e);
    }
}

// Unlike ExitClearing this leaves the listener and the automatic reconnect alone. The disconnect
// therefore reaches OnStateChanged, which stops the queue and clears the table.
void GameManager::Restore() {
    Statistics().LogEvent("Manager", "Restore");
    GameConnection()->Disconnect(nullptr);
    engine::Services::Get<Notice>()->Info(Text(Localizations::Game::RESTORE), nullptr);
}

void GameManager::OnSceneExitRequest() {
    auto* panel = Panel();
    // While a tile is selected a back press is swallowed, so it cannot interrupt the move.
    if (panel && panel->SelectedTile)
        return;
    if (auto* ui = UI())
        ui->Back();
}

// ---- the stall report --------------------------------------------------------------------------

void GameManager::Update() {
    // A command has a serial of its own, and the last reported one is remembered, so a stall is
    // logged once and not on every frame. Serial 0 means that no command has run yet.
    if (!_queue || !_queue->IsBusy() || _reportedSerial == _commandSerial || _commandSerial == 0)
        return;
    const double now = engine::Engine::Current().time().realtimeSinceStartup;
    // With a timeout of 10 s, for example, a command started at 100 s is reported on the first
    // frame after 110 s. It is only reported: the queue stays held until the command is finished
    // or the queue stops.
    if (now - _commandStart <= ClientConfig().CommandBusyTimeout)
        return;
    _reportedSerial = _commandSerial;
    const std::string what = "GameManager command " + _commandName + " busy longer than " +
                             std::to_string(ClientConfig().CommandBusyTimeout) + " s";
    Statistics().LogException(what, std::runtime_error(what));
}

// Delayed continuations need no cancelling here, as they hold the manager weakly and do nothing
// once it is gone.
void GameManager::OnDestroy() {
    if (_queue) {
        _queue->Destroy();
        _queue.reset();
    }
}
