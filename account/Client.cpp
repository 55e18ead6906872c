/*
 * Drives the client from start-up to a logged-in lobby connection. Connect takes a server from the
 * stored list, the downloaded configuration or the built-in list; ConnectToServer opens the link
 * and sends IDENTIFY; OnHelloServer leads to GetServerOrRegister, which signs in or sends
 * AUTHORIZE; OnAuthServer ends the road with AuthComplete. Failures on the way lead to Reconnect,
 * which forgets the stored server after a delay and calls Connect again, up to the retry limit.
 * Wire fetches the services these steps use, so they call it first. Callbacks that need the client
 * hold it weakly.
 */
#include "account/Client.h"

#include <chrono>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "account/Caches.h"
#include "account/RemoteConfig.h"
#include "account/ServiceFrontend.h"
#include "account/User.h"
#include "account/UserTools.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Logger.h"
#include "foundation/ServerData.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/GoogleSignIn.h"
#include "platform/Hardware.h"
#include "platform/Images.h"
#include "platform/MobileInput.h"
#include "platform/Plugins.h"
#include "platform/Push.h"
#include "ui/Debugger.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/Sounds.h"
#include "ui/TosScreen.h"

namespace {

// The text of element 0 of an error reply: its code.
std::string CodeOf(const Json& result) {
    // Anything but a non-empty array with a string or number in front gives an empty code, so
    // callers can compare it without checking the reply first.
    if (!result || !result.IsArray() || result.Empty())
        return {};
    Json code = result[0];
    return code.IsString() || code.IsNumber() ? code.AsString() : std::string();
}

// One native step of Init: a plug-in that is missing or fails is reported and the start goes on.
template <class F>
void NativeStep(Stats* stats, const char* what, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        stats->LogException(Frontend::Format("Client init {0} fail", {what}), e);
    }
}

}  // namespace

Client::Client()
    : _config(std::make_shared<::Config>()),
      _random(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {
    InstallScreenSources(*_config);
}

Client::~Client() = default;

void Client::InstallScreenSources(::Config& config) {
    // Functions and not values: the height is asked of the engine at each call and so follows a
    // change of the screen.
    config.ScreenPixelHeight = [] {
        return static_cast<float>(engine::Engine::Current().device().screenHeight);
    };
    config.NavigatorScreenHeight = [] {
        // Find and not Get, so asking for the height does not create the navigator.
        auto* navigator = engine::Services::Find<Navigator>();
        return navigator ? navigator->ScreenHeight() : 0.0f;  // 0: not measured yet, ratio 1
    };
    config.HardwareScreenScale = [] { return Hardware::ScreenScale(); };
}

// ---- Service hooks -------------------------------------------------------------------------

void Client::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    // The layers below reach the configuration through the holder. When one of them read it
    // before this service existed, the holder built it then, and that one stays the only one.
    _config = engine::Services::Get<ConfigHolder>()->Adopt(_config);
    // Adopt may return the holder's own configuration, which lacks the screen sources set in the
    // constructor, so they are installed again.
    InstallScreenSources(*_config);
    engine::Services::Get<Frontend>()->SetFallback(std::make_unique<ServiceFrontend>());
}

// The rest of the creation hook waits for the first Init or Connect: every component reaches
// the configuration through this service, and a mere look at it must not bring up the
// navigator, the connections and the user data with it.
void Client::Wire() {
    if (_isWired)
        return;
    // Set before the services are fetched, so a call that comes back into Wire while they are
    // being created returns at once.
    _isWired = true;
    _navigator = engine::Services::Get<Navigator>();
    _connector = engine::Services::Get<Connector>();
    _caches = engine::Services::Get<Caches>();
    _exec = engine::Services::Get<Exec>();
    _user = engine::Services::Get<User>();
    _stats = engine::Services::Get<Stats>();
    _notice = engine::Services::Get<Notice>();
    _sounds = engine::Services::Get<Sounds>();

    auto weak = WeakThis<Client>();
    // This handle and _stateHandler are kept because OnServiceDestroy needs them to take the
    // listeners off services that may outlive this one.
    _exitRequestHandler = _navigator->OnAppExitRequest.AddListener([weak] {
        if (auto self = weak.Lock())
            self->OnAppExitRequest();
    });
    _stateHandler = UserConnection()->AddStateChanged([weak](ConnectionState state) {
        if (auto self = weak.Lock())
            self->OnStateChanged(state);
    });
    RegisterPushes();
}

void Client::OnServiceDestroy() {
    // Without Wire no listener was added, so there is nothing to undo.
    if (!_isWired)
        return;
    // ClearUsersCache(-1) without its download: at exit it could not answer.
    if (auto* caches = engine::Services::Find<Caches>()) {
        // The trim comes before the save, so the settings receive the reduced cache.
        caches->TrimAtExit();
        caches->SaveUsersData();
    }
    if (auto* navigator = engine::Services::Find<Navigator>())
        navigator->OnAppExitRequest.RemoveListener(_exitRequestHandler);
    if (auto* connector = engine::Services::Find<Connector>();
        connector && connector->HasConnection(Connector::USER))
        connector->Use(Connector::USER)->RemoveStateChanged(_stateHandler);
    if (auto* push = Push::TryInstance())
        push->OnToken.Remove(_tokenHandler);
}

Connection* Client::UserConnection() {
    return _connector->Use(Connector::USER);
}

// ---- Preparing the app ---------------------------------------------------------------------

void Client::Init() {
    Wire();
    // The rest runs once; a second Init leaves the retry count, the language and the token handler
    // as they are.
    if (_isInited)
        return;
    _reconnectTries = 0;
    _isInited = true;

    engine::Engine& engine = engine::Engine::Current();
    engine.device().sleepTimeout = -2;  // the system setting
    engine.device().targetFrameRate = 60;

    _config->SetAssetsFolder(engine.device().persistentDataPath);
    _config->SetDataFolder(engine.options().resourcesDir);

    std::string language = Settings::Load<std::string>(_config->LanguageKey, "");
    auto* localization = engine::Services::Get<Localization>();
    // A stored choice wins; the device language is asked for only when none is stored.
    localization->SetLanguage(language.empty() ? GetDefaultLanguage() : language);

    // The packaged server list (or the --config file in its place) names the static host
    // before anything is fetched, so a first start asks no other host for "config.json".
    auto packaged = engine.resources().LoadText(DEFAULT_JSON);
    if (Json list = packaged ? Json::TryParse(*packaged) : Json(); list && list.IsObject()) {
        // Each pair joins a key with the Config setter for it, called through a member pointer. A
        // value that is missing, no string or no web address is passed over and the present base
        // stays.
        for (const auto& [key, set] : {std::pair{"static_url", &::Config::SetStaticUrl},
                                       std::pair{"avatar_url", &::Config::SetAvatarsUrl}}) {
            Json value = list.Find(key);
            if (value && value.IsString() && Tools::IsWebAddress(value.AsString()))
                ((*_config).*set)(value.AsString());
        }
    }
    // The stored address wins and the packaged one is only the default: packaged A with stored B
    // gives B, and with nothing stored gives A. This has to follow the packaged list, which would
    // otherwise overwrite the stored address.
    _config->SetStaticUrl(Settings::Load<std::string>(_config->StaticUrlKey, _config->StaticUrl()));
    _config->SetAvatarsUrl(
        Settings::Load<std::string>(_config->AvatarsUrlKey, _config->AvatarsUrl()));

    bool isDebug = Settings::Load<bool>(_config->SettingsDebuggerKey, false);

    auto* plugins = engine::Services::Get<Plugins>();
    NativeStep(_stats, "plug-ins", [&] { plugins->Init(_config->PluginsList()); });
    NativeStep(_stats, "MobileInput", [] { MobileInput::Init(); });
    NativeStep(_stats, "Images", [] { Images::Init(); });
    NativeStep(_stats, "Hardware", [] { Hardware::Init(); });
    NativeStep(_stats, "GoogleSignIn", [] { GoogleSignIn::Init(); });
    // Reads the language set above, so this step cannot move ahead of SetLanguage.
    NativeStep(_stats, "language",
               [&] { Hardware::SaveDeviceSettings("language", localization->Language()); });

    if (auto* push = Push::TryInstance()) {
        auto weak = WeakThis<Client>();
        _tokenHandler = push->OnToken.Add([weak](std::optional<std::string> token) {
            if (auto self = weak.Lock())
                self->OnToken(token);
        });
    }

    for (const std::string& atlas :
         {_config->ChatAtlas, _config->AssetsAtlas(), _config->ProductsAtlas,
          _config->RuntimeAtlas(), _config->FlagsAtlas, _config->AchievementsAtlas})
        _caches->LoadAtlas(atlas, "Atlases");

    _sounds->Init();
    // The stored number is a mute flag: 0 or nothing stored plays at SoundsVolume, any other value
    // gives volume 0.
    _sounds->SetSoundVolume(
        Settings::Load<int>(_config->SettingsSoundsKey, 0) != 0 ? 0.0f : _config->SoundsVolume);

    engine::Services::Get<Debugger>()->SwitchVisible(isDebug);
}

std::string Client::GetDefaultLanguage() const {
    std::string device = Utils::DeviceLanguage();
    // Only an exact match counts: with languages "en" and "fr", a device set to "fr" gets "fr" and
    // one set to "de" gets "en".
    for (const std::string& language : _config->Languages())
        if (language == device)
            return device;
    return "en";
}

// ---- Start-up and login road ---------------------------------------------------------------

void Client::Connect() {
    Wire();
    _stats->LogEvent("Client", "Auth begin");
    _isAuthorized = false;
    // Cleared so that Reconnect can show its final warning again for this new attempt.
    _isGivenUp = false;
    std::string lastServer = Settings::Load<std::string>(LAST_SERVER_KEY, "");
    // The stored text has the same form as the downloaded configuration, an object with "servers",
    // so both go through SetServerFromConfig. OnAuthServer writes it after a login and
    // ReconnectStep empties it, so a server that failed is not taken from here on the next try.
    if (!lastServer.empty()) {
        // False means that SetServerFromConfig has already called Reconnect; connecting here as
        // well would start a second attempt.
        if (SetServerFromConfig(lastServer))
            ConnectToServer();
        return;
    }

    auto* frontend = engine::Services::Get<Frontend>();
    frontend->NoticeInfo(Frontend::Text(BaseLocalizations::Common::LOADING), {});
    auto weak = WeakThis<Client>();
    engine::Services::Get<Http>()->Download(
        _config->GameConfig(),
        [weak](const HttpResponse& response) {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_stats->LogEvent("Client", "Config loaded");
            // The remote settings are handed over before the connection starts, and so before any
            // login.
            engine::Services::Get<RemoteConfig>()->ParseConfig(response.Text);
            if (self->SetServerFromConfig(response.Text))
                self->ConnectToServer();
        },
        [weak](HttpState state) {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_stats->LogEvent("Client", "Config load fail, use default",
                                   state == HttpState::CANCELED ? "CANCELED" : "ERROR", 0);
            auto text = engine::Engine::Current().resources().LoadText(DEFAULT_JSON);
            if (self->SetServerFromConfig(text ? *text : std::string()))
                self->ConnectToServer();
        },
        {}, true);
}

// Applies a configuration text: stores the optional web addresses, then picks one of the servers.
// True tells the caller to connect; an error caught here has already led to Reconnect.
bool Client::SetServerFromConfig(const std::string& data) {
    Wire();
    Json config;
    try {
        config = Json::Parse(data);
        Json servers = config["servers"];
        // Checked before the addresses are applied, so a text without a server array leaves them
        // unchanged.
        if (!servers.IsArray())
            throw std::runtime_error("\"servers\" is not an array");
        // Only web addresses: these bases become download and browser addresses later.
        for (const auto& [key, set, save] :
             {std::tuple{"static_url", &::Config::SetStaticUrl, _config->StaticUrlKey},
              std::tuple{"avatar_url", &::Config::SetAvatarsUrl, _config->AvatarsUrlKey}}) {
            Json value = config.Find(key);
            if (!value)
                continue;
            std::string url = value.AsString();
            if (!Tools::IsWebAddress(url)) {
                Logger::Warn(
                    Frontend::Format("Client: ignored the {0} that is no web address", {key}));
                continue;
            }
            ((*_config).*set)(url);
            // Saved as well, so the next start's Init takes this address instead of the packaged
            // one.
            Settings::Save(save, url);
        }
        if (servers.Empty()) {
            // The built-in list takes over; the caller connects once with its choice.
            auto text = engine::Engine::Current().resources().LoadText(DEFAULT_JSON);
            // The comparison ends the recursion: if the built-in list is itself the text being
            // read and is empty, reading it again would never stop.
            if (!text || *text == data)
                throw std::runtime_error("the built-in server list is empty");
            // The inner call catches its own errors and returns false, so Reconnect runs once and
            // not once per level.
            return SetServerFromConfig(*text);
        }
        return ChooseServer(servers);
    } catch (const std::exception& e) {
        _stats->LogException(Frontend::Format("Client parse config error: {0}", {Excerpt(data)}),
                             e);
        Reconnect();
        return false;
    }
}

bool Client::ChooseServer(const Json& servers) {
    // Both ends are included: three servers give 0, 1 or 2. The list must not be empty, as Size()
    // - 1 would wrap around; SetServerFromConfig turns an empty list away before calling.
    std::uniform_int_distribution<std::size_t> pick(0, servers.Size() - 1);
    Json server = servers[pick(_random)];
    ServerData record = ServerData::FromAddress(server, "");
    // Caught in SetServerFromConfig, so port 0 or 70000 ends in Reconnect, and the configuration
    // keeps its former server.
    if (record.Port <= 0 || record.Port > 65535)
        throw std::runtime_error("server port out of range");
    _config->SetUserServer(record);
    return true;
}

void Client::ConnectToServer() {
    Wire();
    _stats->LogEvent("Client", "Connect to server");
    ServerData server = _config->UserServer();
    auto weak = WeakThis<Client>();
    // The first callback sends the handshake once the link is up; the second logs the state and
    // leaves the next attempt to Reconnect.
    UserConnection()->Connect(
        server.Host, server.Port,
        [weak] {
            auto self = weak.Lock();
            if (!self)
                return;
            self->UserConnection()->SendRequest(
                BaseCommands::IDENTIFY, Utils::GetHandshake(),
                [weak](Json result) {
                    if (auto client = weak.Lock())
                        client->OnHelloServer(result);
                },
                true);
        },
        [weak](ConnectionState state) {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_stats->LogException(
                Frontend::Format("Client OnConnect fail: {0}", {ToString(state)}),
                std::runtime_error("Connect failed"));
            self->Reconnect();
        },
        server.IsUseSSL);
}

void Client::OnHelloServer(Json result) {
    Wire();
    auto weak = WeakThis<Client>();
    // Handed to the connector so that a later reply to the same request enters this method again
    // and is judged like the first one.
    Connection::Callback retry = [weak](Json again) {
        if (auto self = weak.Lock())
            self->OnHelloServer(again);
    };
    switch (_connector->IsRequestValidated(result, retry, false)) {
        case RequestCheck::CAPTCHA:
            return;
        case RequestCheck::SUCCESS:
            // A hello without the server clock still lets the login go on.
            if (result && result.IsArray() && result.Size() > 1 && result[1].IsNumber())
                UserConnection()->SetTimeStamp(result[1]);
            else
                _stats->LogException("Client OnHelloServer without server time",
                                     std::runtime_error("Hello reply without a server time"));
            GetServerOrRegister();
            return;
        // Goes on to the error handling below the switch; the other two results return.
        case RequestCheck::ERROR:
            break;
    }
    std::string code = CodeOf(result);
    if (code == BaseErrors::PLATFORM_PROTOCOL_WRONG)
        _stats->LogException(Frontend::Format("Unsupported platform detected: {0}",
                                              {engine::Engine::Current().device().operatingSystem}),
                             std::runtime_error("Try to use unsupported platform"));
    _stats->LogException(Frontend::Format("Client OnHelloServer fail: {0}", {Excerpt(code)}),
                         std::runtime_error("Hello to server failed"));
    // The next attempt starts only when the player has closed the message.
    ShowError(code, [weak] {
        if (auto self = weak.Lock())
            self->Reconnect();
    });
}

void Client::GetServerOrRegister() {
    Wire();
    auto weak = WeakThis<Client>();
    // An id below 0 means that no account is known: the sign-in popup opens, and OnSignIn comes
    // back here with its result. From id 0 on, the id and cookie go out as the AUTHORIZE request.
    if (_user->ID() < 0) {
        engine::Services::Get<Frontend>()->PopupCustom(_config->SignInPopup(), Json(),
                                                       [weak](Json data) {
                                                           if (auto self = weak.Lock())
                                                               self->OnSignIn(data);
                                                       });
        return;
    }
    UserConnection()->SendRequest(
        BaseCommands::AUTHORIZE, Json::Array({Json(_user->ID()), Json(_user->Cookie())}),
        [weak](Json result) {
            if (auto self = weak.Lock())
                self->OnAuthServer(result);
        },
        true);
}

void Client::OnSignIn(Json data) {
    Wire();
    // Each check guards the next, so a null, a non-array or an empty array leaves head empty
    // without an element being read.
    std::string head = data && data.IsArray() && !data.Empty() && data[0].IsString()
                           ? data[0].AsString()
                           : std::string();
    auto weak = WeakThis<Client>();
    // A popup that closed without a usable result counts as a cancelled sign-in.
    bool isAccount =
        data && data.IsArray() && data.Size() >= 2 && data[0].IsInt() && data[1].IsString();
    if (head == "TOS") {
        OpenTOS();
        return;
    }
    // ["TOS"] has gone to the terms screen above and [15, "abc"] goes on as an account, while null
    // or [15] waits SIGN_IN_DELAY and asks again.
    if (!isAccount) {
        _exec->RunAfterDelay(SIGN_IN_DELAY, [weak] {
            if (auto self = weak.Lock())
                self->GetServerOrRegister();
        });
        return;
    }
    // Stored first, because GetServerOrRegister decides by the user's id.
    _user->SetData(Json::Object({{"id", data[0]}, {"pwd", data[1]}}));
    GetServerOrRegister();
}

void Client::OpenTOS() {
    Wire();
    auto* tos = engine::FindObjectOfType<TosScreen>(true);
    if (!tos) {
        Logger::Warn("Client: the scene has no terms screen");
        return;
    }
    auto weak = WeakThis<Client>();
    // Set before the screen is activated, so the step is in place when the player can first use
    // it.
    tos->SignInStep = [weak] {
        if (auto self = weak.Lock())
            self->GetServerOrRegister();
    };
    tos->gameObject()->SetActive(true);
}

void Client::OnAuthServer(Json result) {
    Wire();
    auto weak = WeakThis<Client>();
    Connection::Callback retry = [weak](Json again) {
        if (auto self = weak.Lock())
            self->OnAuthServer(again);
    };
    RequestCheck check = _connector->IsRequestValidated(result, retry, false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        _isAuthorized = true;
        // A finished login ends the chain, so a later login again gets its first redirect without
        // spending a retry.
        _redirects = 0;
        _stats->LogEvent("Client", "Auth success");
        _stats->SetUserId(_user->RID());
        // Puts the own entry where the trims in Caches look for it; without it the trim at exit
        // would leave the whole cache standing.
        _caches->SetUserInfo(_user->ID(), _user->Data());
        // This branch runs after each login, and the flag keeps it to a single subscription.
        if (!_isExitRegistered) {
            _isExitRegistered = true;
            UserConnection()->On(
                BaseCommands::EXIT_SERVER,
                [weak](Json data) {
                    if (auto self = weak.Lock())
                        self->OnExitServer(data);
                },
                true, this);
        }
        // Written only after a successful login, as a list of one, the form SetServerFromConfig
        // reads. The next Connect then goes straight to this server.
        Settings::Save(LAST_SERVER_KEY,
                       BuildServersList(Json::Array({_config->UserServer().ToJson()})));
        // The login does not depend on a push token, so an exception here is only logged and
        // AuthComplete still goes out.
        try {
            Push::GetCurrentToken();
        } catch (const std::exception& e) {
            _stats->LogException("Client push token request fail", e);
        }
        RequestAppConfigs();
        Signals::Send<IAuthAction>([](IAuthAction& receiver) { receiver.AuthComplete(); });
        return;
    }

    std::string code = CodeOf(result);
    if (code == BaseErrors::AUTH_ANOTHER_SERVER) {
        // Without an address object the reply falls through to the error popup at the end.
        Json address = result.Size() > 1 ? result[1] : Json();
        if (address && address.IsObject()) {
            // The first redirect costs nothing, and each further one without a login in between
            // uses up a retry, so two servers cannot send the client back and forth forever. With
            // a limit of 3 and no retries used, redirects 2, 3 and 4 raise the count to 3 and the
            // fifth gives up.
            if (++_redirects > 1) {
                if (_reconnectTries >= _config->MaxReconnectTries) {
                    Reconnect();  // the final warning
                    return;
                }
                ++_reconnectTries;
            }
            // The record came over the link that asked for the login: it is taken as sent,
            // "secure" included.
            if (SetServerFromConfig(BuildServersList(Json::Array({address}))))
                ConnectToServer();
            return;
        }
    }
    if (code == BaseErrors::USER_COOKIE_WRONG || code == BaseErrors::USER_NOT_FOUND) {
        // Dropped before GetServerOrRegister looks at the id, so the refused id and cookie are not
        // sent again.
        _user->SetData(Json::Object());
        try {
            GoogleSignIn::Exit();
        } catch (const std::exception& e) {
            _stats->LogException("Client Google sign-out fail", e);
        }
        GetServerOrRegister();
        return;
    }
    _stats->LogEvent("Client", "Auth fail", Excerpt(code), 0);
    ShowError(code, [weak] {
        if (auto self = weak.Lock())
            self->Reconnect();
    });
}

std::string Client::BuildServersList(const Json& list) {
    return Json::Object({{"servers", list}}).ToString();
}

void Client::RequestAppConfigs() {
    engine::Services::Get<RemoteConfig>()->RequestAppConfigs();
}

void Client::ShowError(const std::string& code, std::function<void()> onClose) {
    engine::Services::Get<Frontend>()->PopupError(Frontend::ErrorText(Connector::USER, code),
                                                  std::move(onClose));
}

// ---- Retry ---------------------------------------------------------------------------------

void Client::Reconnect() {
    Wire();
    if (_reconnectTries >= _config->MaxReconnectTries) {
        // Given up: the connection would otherwise keep trying on its own timer and bring the
        // warning back every few seconds. It stays quiet until the next Connect.
        UserConnection()->DisableReconnect();
        // Further calls after giving up only silence the connection; the dialog does not open
        // again until Connect has cleared the flag.
        if (_isGivenUp)
            return;
        _isGivenUp = true;
        engine::Services::Get<Frontend>()->PopupDialog(
            Frontend::Text(BaseLocalizations::Headers::WARNING),
            Frontend::Text(Localizations::Client::CONNECTION_FAIL),
            Frontend::Text(BaseLocalizations::Buttons::CLOSE_SUPPORT), [](int index) {
                if (index > 0)
                    UserTools::SendToSupport();
            });
        return;
    }
    ++_reconnectTries;
    _stats->LogEvent("Client", "Reconnect");
    // A step may still be waiting from an earlier failure; stopping it leaves one pending attempt,
    // not two.
    _exec->Stop(_reconnectId);
    // Both limits are included. The random wait lets clients that lost the same server come back
    // at different moments.
    std::uniform_int_distribution<int> delay(TIMEOUT_RANGE_MIN, TIMEOUT_RANGE_MAX);
    auto weak = WeakThis<Client>();
    _reconnectId = _exec->RunAfterDelay(static_cast<float>(delay(_random)), [weak] {
        if (auto self = weak.Lock())
            self->ReconnectStep();
    });
}

void Client::ReconnectStep() {
    // The delayed task is running now, so its id no longer names anything to stop.
    _reconnectId = -1;
    // Emptied so that Connect downloads the server list afresh instead of going back to the server
    // that failed.
    Settings::Save(LAST_SERVER_KEY, std::string());
    Connection* user = UserConnection();
    if (!user->IsConnected()) {
        Connect();
        return;
    }
    // Turned off before the disconnect, so that the connection's own retry does not run beside the
    // Connect made from the callback.
    user->DisableReconnect();
    auto weak = WeakThis<Client>();
    user->Disconnect([weak] {
        if (auto self = weak.Lock())
            self->Connect();
    });
}

// ---- State of the lobby connection ---------------------------------------------------------

void Client::OnStateChanged(ConnectionState state) {
    Wire();
    // A dropped or replaced link loses its unanswered requests: an upload on its way will get
    // no reply, so its token may go out again.
    if (state == ConnectionState::DISCONNECTED || state == ConnectionState::CONNECTING)
        _pendingToken.reset();
    if (state == ConnectionState::DISCONNECTED) {
        // Reset together with the lists, so an emptied contact list does not pass for a loaded
        // one.
        _user->ContactsListInited = false;
        _user->ContactsList().Clear();
        _user->AssetsList().Clear();
    } else if (state == ConnectionState::CONNECTING) {
        engine::Services::Get<Frontend>()->NoticeInfo(
            Frontend::Text(BaseLocalizations::Common::CONNECTING), {});
    }
}

// ---- Test operations -----------------------------------------------------------------------

#ifdef RUVEVE_TEST_OPERATIONS

void Client::ConnectAsUser(int index) {
    Wire();
    // The choice goes by the number of digits: index 9 takes TestCookieMask, 10 takes the long
    // one.
    const std::string& mask = index > 9 ? TestCookieMaskLong : TestCookieMask;
    if (mask.empty()) {
        Logger::Warn("Client: no test cookie pattern is set");
        return;
    }
    engine::Services::Get<Popup>()->HideCustom();
    auto weak = WeakThis<Client>();
    // The index and a copy of the pattern are captured, since the callback may run after this
    // method has returned. The user data is replaced only once the old link is closed, and Connect
    // then logs in with it.
    UserConnection()->Disconnect([weak, index, mask] {
        auto self = weak.Lock();
        if (!self)
            return;
        self->_user->SetData(
            Json::Object({{"id", Json(static_cast<std::int64_t>(index))},
                          {"pwd", Json(Frontend::Format(mask, {std::to_string(index)}))}}));
        self->Connect();
    });
}

void Client::TestPaywall() {
    Wire();
    // Fixed sample data handed straight to the popup; nothing is requested from the server here.
    Json offer = Json::Object({{"icon", Json("hc-s2")},
                               {"text", Json("A huge mountain of gems just now!")},
                               {"count", Json("5000")},
                               {"price", Json("4590,00 ₽")},
                               {"old", Json("")},
                               {"asset", Json("")},
                               {"value", Json("")},
                               {"timer", Json(90)},
                               {"id", Json("49")}});
    engine::Services::Get<Frontend>()->PopupCustom(_config->PaywallPopup, offer, {});
}

void Client::TestImageChat() {
    Wire();
    // The empty argument stands where other requests pass their reply callback, so the answer is
    // not looked at.
    UserConnection()->SendRequest(BaseCommands::CONTACT_SEND_IMAGE,
                                  Json::Array({Json(2), Json("test image message")}), {}, true);
}

void Client::DeleteUser() {
    Wire();
    UserConnection()->SendRequest(BaseCommands::USER_DELETE, {}, true);
}

void Client::CancelDeleteUser() {
    Wire();
    UserConnection()->SendRequest(BaseCommands::USER_DELETE_CANCEL, {}, true);
}

#endif
