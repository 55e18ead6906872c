// The client service's lobby pushes about the whole connection, the push token, the focus
// changes and the exit question.

#include "account/Client.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Logger.h"
#include "foundation/ServerData.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "native/NativeBridge.h"
#include "native/StoreOpener.h"
#include "net/BaseCommands.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Push.h"

namespace {
// Marks a failed token reply that leaves the stored token alone, so OnToken can send the same
// token again the next time it is delivered.
constexpr const char* RT_CODE = "RT";

// Hands the update's store link to the device's store app.
void OpenStore(const std::string& link) {
    // The catch covers NativeCallError alone; another kind of exception leaves this function and
    // reaches the popup callback that called it.
    try {
        native::StoreOpener::Open(engine::Services::Get<native::NativeBridge>()->Host(), link);
    } catch (const native::NativeCallError& e) {
        // A device without a store app (a desktop): the player learns why nothing opened.
        Logger::Warn(std::string("Client: no store app for the update: ") + e.what());
        engine::Services::Get<Frontend>()->NoticeInfo(
            Frontend::Text(Localizations::Client::STORE_UNAVAILABLE), {});
    }
}

}  // namespace

// Ties four push codes to their member functions through one table, so a new push of this shape
// needs just a new pair. OnExitServer is not in the table.
void Client::RegisterPushes() {
    auto weak = WeakThis<Client>();
    using Handler = void (Client::*)(const Json&);
    for (const auto& [code, handler] :
         {std::pair<const char*, Handler>{BaseCommands::REJOIN, &Client::OnRejoin},
          std::pair<const char*, Handler>{BaseCommands::SERVER_ALERT, &Client::OnAlert},
          std::pair<const char*, Handler>{BaseCommands::FORCE_UPDATE, &Client::OnForceUpdate},
          std::pair<const char*, Handler>{BaseCommands::INVITE_TO_GAME, &Client::OnGameInvite}}) {
        // The handler holds a weak handle, so a push that arrives after the client is gone does
        // nothing. The member pointer is copied into the lambda because the table it comes from
        // ends with the loop.
        UserConnection()->On(
            code,
            [weak, handler = handler](Json data) {
                if (auto self = weak.Lock())
                    ((*self).*handler)(data);
            },
            true, this);
    }
}

// Ignored while the game scene is open, so a late push cannot replace the game server in use.
// Elsewhere it takes the server from record 0 and saves the rejoin flag; it neither connects nor
// changes the scene itself.
void Client::OnRejoin(const Json& data) {
    Wire();
    auto* frontend = engine::Services::Get<Frontend>();
    if (frontend->CurrentScene() == _config->GameScene())
        return;
    _config->SetGameServer(ServerData::FromTableRecord(data, 0));
    Settings::Save(_config->RejoinKey, true);
}

void Client::OnAlert(const Json& data) {
    Wire();
    // The text is copied out before the delay, since data is a reference that need not live until
    // the popup opens two seconds later.
    std::string text = data[0].AsString();
    _exec->RunAfterDelay(ALERT_DELAY,
                         [text] { engine::Services::Get<Frontend>()->PopupWarning(text, {}); });
}

// Element 0 is the link and element 1 the text shown to the player. Both are copied, as they are
// needed after the delay, and the link again when a button is pressed.
void Client::OnForceUpdate(const Json& data) {
    Wire();
    std::string url = data[0].AsString();
    std::string text = data[1].AsString();
    _exec->RunAfterDelay(FORCE_UPDATE_DELAY, [url, text] {
        engine::Services::Get<Frontend>()->PopupDialog(
            Frontend::Text(BaseLocalizations::Headers::CONFIRM), text,
            Frontend::Text(BaseLocalizations::Common::CANCEL_UPDATE), [url](int index) {
                // Index 0 or below, the refusal, quits the app; 1 or above goes on to the update
                // page. This is the reverse of OnAppExitRequest, where a positive index quits.
                if (index <= 0) {
                    engine::Engine::Current().Quit();
                    return;
                }
                // The server names the page: a store link goes to the device's store app, a web
                // address to the browser, anything else nowhere.
                if (native::StoreOpener::IsStoreLink(url)) {
                    OpenStore(url);
                    return;
                }
                if (!Tools::IsWebAddress(url)) {
                    Logger::Warn(
                        "Client: the update page is neither a store link nor a web address");
                    return;
                }
                engine::Engine::Current().device().OpenURL(url);
            });
    });
}

// An invite that comes during a game is dropped, not queued. Otherwise the whole payload goes to
// the popup under the key "game".
void Client::OnGameInvite(const Json& data) {
    Wire();
    auto* frontend = engine::Services::Get<Frontend>();
    if (frontend->CurrentScene() == _config->GameScene())
        return;
    frontend->PopupCustom(_config->InviteToGamePopup, Json::Object({{"game", data}}), {});
}

void Client::OnExitServer(const Json& /*data*/) {
    Wire();
    Connection* user = UserConnection();
    // Reconnects go off before the disconnect, so that the drop the server asked for is not
    // followed by an automatic return. The authorized flag stays true until the disconnect
    // callback runs.
    user->DisableReconnect();
    auto weak = WeakThis<Client>();
    user->Disconnect([weak] {
        if (auto self = weak.Lock())
            self->_isAuthorized = false;
    });
}

// ---- Push token ----------------------------------------------------------------------------

void Client::OnToken(const std::optional<std::string>& token) {
    Wire();
    // Lets through only a token that is new and can be sent now. With "a" stored and "b" pending,
    // "a" and "b" are dropped and "c" is sent. A token that comes before login is not remembered
    // and must be delivered again.
    if (!token || token->empty() || token == Push::Token() || token == _pendingToken ||
        !_isAuthorized)
        return;
    // Each reply settles the token its request carried (a newer one may be on its way): the
    // server's answer, taken or refused, makes it the stored token; only an upload that got no
    // answer goes out again.
    _pendingToken = token;
    _stats->LogEvent("Client", "Token update attempt");
    auto weak = WeakThis<Client>();
    UserConnection()->SendRequest(
        BaseCommands::TOKEN_GOOGLE, Json::Array({Json(*token)}),
        [weak, sent = *token](Json result) {
            if (auto self = weak.Lock())
                self->OnTokenUpdate(result, sent);
        },
        true);
}

void Client::OnTokenUpdate(Json result, const std::string& token) {
    Wire();
    auto weak = WeakThis<Client>();
    // Carries the same token back into this method, so a repeated reply is still matched with the
    // token its request sent.
    Connection::Callback retry = [weak, token](Json again) {
        if (auto self = weak.Lock())
            self->OnTokenUpdate(again, token);
    };
    RequestCheck check = _connector->IsRequestValidated(result, retry, false);
    // A captcha settles nothing: the token stays pending, and OnToken keeps dropping duplicates of
    // it until the retry brings an answer.
    if (check == RequestCheck::CAPTCHA)
        return;
    // Clears just the token this reply is about. If "b" was sent and then "c", the reply to "b"
    // leaves "c" pending.
    if (_pendingToken == token)
        _pendingToken.reset();
    if (check == RequestCheck::SUCCESS) {
        Push::SetToken(token);
        _stats->LogEvent("Client", "Token update success");
        return;
    }
    std::string code = result[0].AsString();
    // "RT" is the connection's own answer when the server gave none.
    if (code != RT_CODE)
        Push::SetToken(token);
    _stats->LogEvent("Client", "Token update fail", Excerpt(code), 0);
    ShowError(code, {});
}

// ---- App events ----------------------------------------------------------------------------

void Client::OnApplicationFocus(bool hasFocus) {
    // Looked up here and not read from _stats, because this handler does not call Wire and that
    // pointer starts as null.
    auto* stats = engine::Services::Get<Stats>();
    if (hasFocus) {
        stats->ResumeSession();
        return;
    }
    Tools::SaveLostFocusTime();
    stats->PauseSession();
}

void Client::OnAppExitRequest() {
    Wire();
    engine::Services::Get<Frontend>()->PopupDialog(
        Frontend::Text(BaseLocalizations::Headers::CONFIRM),
        Frontend::Text(Localizations::Client::CONFIRM_EXIT),
        Frontend::Text(BaseLocalizations::Buttons::NO_YES), [](int index) {
            // Index 0 or below keeps the app running, so only a positive answer quits.
            if (index > 0)
                engine::Engine::Current().Quit();
        });
}
