/*
 * Takes the user through the connection to the game server, from entering the table to leaving it.
 * Connect opens the connection and sends the handshake, OnHello answers with the authorization,
 * and OnLogin hands over to the GameManager, which either starts the game or reports the failure.
 * Pushes for a kick, an alert or the end of the session arrive through handlers set once in
 * OnServiceCreate. Callbacks hold the service weakly, so a late answer finds nothing to call once
 * it is gone.
 */
#include "table/Game.h"

#include <stdexcept>

#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/GameManager.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"

namespace {

// The first element of an error answer is its code; a missing or empty answer gives an empty text.
std::string FirstText(const Json& result) {
    return result && result.IsArray() && !result.Empty() ? result[0].AsString() : std::string();
}

}  // namespace

std::string Game::Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

void Game::OnServiceCreate() {
    // Enter changes the scene, and this object with its GameManager has to outlive that.
    engine::DontDestroyOnLoad(gameObject());
    _manager = gameObject()->AddComponent<GameManager>();
    _connector = engine::Services::Get<Connector>();
    _client = engine::Services::Get<Client>();
    _notice = engine::Services::Get<Notice>();
    _user = engine::Services::Get<User>();
    _navigator = engine::Services::Get<Navigator>();

    // Never removed: they live as long as the service and survive reconnects.
    auto weak = WeakThis<Game>();
    // One handler serves both connections, so a kick from the user server and one from the game
    // server end the same way.
    auto kick = [weak](Json fields) {
        if (auto self = weak.Lock())
            self->OnKick(fields);
    };
    _connector->Use(Connector::USER)->On(BaseCommands::KICK_SERVER, kick, true, this);
    Connection* game = _connector->Use(Connector::GAME);
    game->On(
        BaseCommands::SERVER_ALERT,
        [weak](Json fields) {
            if (auto self = weak.Lock())
                self->OnAlert(fields);
        },
        true, this);
    game->On(BaseCommands::KICK_SERVER, kick, true, this);
    game->On(
        BaseCommands::EXIT_SERVER,
        [weak](Json) {
            if (auto self = weak.Lock())
                self->OnEnd();
        },
        true, this);
}

// The rejoin mark is saved as false before the scene opens, and the manager enters only after the
// navigator has been told to change the scene.
void Game::Enter() {
    const Config& config = _client->Config();
    Settings::Save(config.RejoinKey, false);
    _navigator->Scene(config.GameScene(), true, false, "", false);
    _manager->Enter();
}

void Game::Connect() {
    _notice->Info(Text(BaseLocalizations::Common::CONNECTING), nullptr);
    const ServerData server = _client->Config().GameServer();
    auto weak = WeakThis<Game>();
    _connector->Use(Connector::GAME)
        ->Connect(
            server.Host, server.Port,
            [weak] {
                auto self = weak.Lock();
                if (!self)
                    return;
                // The handshake is sent from the connect callback, because the request needs an
                // open connection. Its answer starts the next step in OnHello.
                self->_connector->Use(Connector::GAME)
                    ->SendRequest(
                        BaseCommands::IDENTIFY, Utils::GetHandshake(),
                        [weak](Json result) {
                            if (auto me = weak.Lock())
                                me->OnHello(result);
                        },
                        true);
            },
            [weak](ConnectionState state) {
                if (auto self = weak.Lock())
                    self->OnConnectFailed(static_cast<int>(state));
            },
            server.IsUseSSL);
}

// An error ends the attempt: the popup is shown, and its callback leaves the table through Exit. A
// timeout tries again without asking the user, and other states are passed over.
void Game::OnConnectFailed(int state) {
    if (state == static_cast<int>(ConnectionState::ERROR)) {
        auto weak = WeakThis<Game>();
        engine::Services::Get<Popup>()->Error(Text(BaseLocalizations::Common::CONNECTION_ERROR),
                                              [weak] {
                                                  if (auto self = weak.Lock())
                                                      self->Exit();
                                              });
        return;
    }
    if (state == static_cast<int>(ConnectionState::TIMEOUT))
        _connector->Use(Connector::GAME)->Reconnect();
}

void Game::OnHello(Json result) {
    auto weak = WeakThis<Game>();
    Connection::Callback retry = [weak](Json again) {
        if (auto self = weak.Lock())
            self->OnHello(again);
    };
    const RequestCheck check = _connector->IsRequestValidated(result, retry, false);
    // The captcha path calls retry with a new answer, so going on here would handle the same step
    // twice.
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        _manager->FailInit(FirstText(result));
        return;
    }
    Connection* game = _connector->Use(Connector::GAME);
    // The time stamp is the optional second element. An answer with one element skips this and
    // still goes on to the authorization.
    if (result && result.IsArray() && result.Size() > 1)
        game->SetTimeStamp(result[1]);
    // The server is asked to accept the user by ID together with the cookie stored for this game
    // server, so that entry must still be filled at this point. Exit clears it.
    game->SendRequest(
        BaseCommands::AUTHORIZE,
        Json::Array({Json(_user->ID()), Json(_client->Config().GameServer().Cookie)}),
        [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnLogin(reply);
        },
        true);
}

void Game::OnLogin(Json result) {
    // The loader is hidden for every outcome, so it does not cover a captcha or an error message.
    engine::Services::Get<Loader>()->Hide(nullptr);
    auto weak = WeakThis<Game>();
    Connection::Callback retry = [weak](Json again) {
        if (auto self = weak.Lock())
            self->OnLogin(again);
    };
    const RequestCheck check = _connector->IsRequestValidated(result, retry, false);
    if (check == RequestCheck::CAPTCHA)
        return;
    // Only a success starts the game. Everything else that gets this far is a failure, and its
    // code goes to the manager.
    if (check == RequestCheck::SUCCESS)
        _manager->InitGame();
    else
        _manager->FailInit(FirstText(result));
}

void Game::OnKick(const Json& fields) {
    _manager->Kicked(fields[0].AsInt());
}

void Game::OnAlert(const Json& fields) {
    // Shown as the server wrote it, never read as markup.
    engine::Services::Get<Popup>()->Warning(engine::EscapeMarkup(fields[0].AsString()), nullptr);
}

void Game::OnEnd() {
    Connection* game = _connector->Use(Connector::GAME);
    // Reconnecting is switched off first, so that the disconnect that follows is not taken for a
    // lost connection and undone.
    game->DisableReconnect();
    game->Disconnect(nullptr);
}

void Game::Exit() {
    Config& config = _client->Config();
    // This is a copy: clearing it changes nothing in the configuration until SetGameServer writes
    // it back. The table is left only after that, so the manager already finds the server entry
    // cleared.
    ServerData server = config.GameServer();
    server.Clear();
    config.SetGameServer(server);
    _manager->LeaveTable();
}
