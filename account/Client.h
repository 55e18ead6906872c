#pragma once
// The client service: owns the one configuration object that every component reaches as
// `Client.Config`, prepares the app once per run, chooses a lobby server, says hello ("ID2"),
// logs the player in ("A") or opens the sign-in popup, follows the login errors that redirect
// ("AAS") or reset ("UW", "UN") the account, retries a failed start a limited number of times
// and announces every login with IAuthAction.AuthComplete.
//
// The lobby pushes about the whole connection ("R", "AL", "FU", "IG", "E"), the push token, the
// focus changes and the exit question live in ClientPushes.cpp.
//
// Sections: constants, configuration, start-up and login, pushes and app events, test
// operations, internals.

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/ConfigHolder.h"
#include "foundation/Json.h"
#include "net/ConnectionState.h"

class Caches;
class Connection;
class Connector;
class Exec;
class Navigator;
class Notice;
class Sounds;
class Stats;
class User;

class Client : public engine::Service<Client> {
public:
    // ---- constants
    static constexpr int TIMEOUT_RANGE_MIN = 3;  // seconds before a reconnect, both ends included
    static constexpr int TIMEOUT_RANGE_MAX = 15;
    static constexpr float SIGN_IN_DELAY = 1.0f;
    static constexpr const char* LAST_SERVER_KEY = "last_server";
    static constexpr const char* DEFAULT_JSON = "Default";
    static constexpr float FORCE_UPDATE_DELAY = 0.15f;
    static constexpr float ALERT_DELAY = 2.0f;

    Client();
    ~Client() override;

    // ---- configuration
    ::Config& Config() { return *_config; }
    const ::Config& Config() const { return *_config; }
#ifdef RUVEVE_TEST_OPERATIONS
    // Tests put a configuration with other deployment values (served addresses) in its place.
    void ReplaceConfig(std::shared_ptr<::Config> config) {
        _config = std::move(config);
        engine::Services::Get<ConfigHolder>()->Replace(_config);
    }
#endif

    // ---- start-up and login
    void Init();
    void Connect();
    void GetServerOrRegister();
    void OnSignIn(Json data);
    void Reconnect();
    void OnStateChanged(ConnectionState state);
    std::string GetDefaultLanguage() const;
    bool SetServerFromConfig(const std::string& data);
    void ConnectToServer();
    void OnHelloServer(Json result);
    void OnAuthServer(Json result);
    static std::string BuildServersList(const Json& list);
    void OpenTOS();
    void RequestAppConfigs();

    bool IsAuthorized() const {
        return _isAuthorized;
    }
    bool IsInited() const {
        return _isInited;
    }
    int ReconnectTries() const {
        return _reconnectTries;
    }

    // ---- pushes and app events (ClientPushes.cpp)
    void OnRejoin(const Json& data);
    void OnAlert(const Json& data);
    void OnForceUpdate(const Json& data);
    void OnGameInvite(const Json& data);
    void OnExitServer(const Json& data);
    void OnToken(const std::optional<std::string>& token);
    // The reply to the "TG" that carried token.
    void OnTokenUpdate(Json result, const std::string& token);
    void OnAppExitRequest();

    // ---- test operations: no component of the client calls them.
#ifdef RUVEVE_TEST_OPERATIONS
    // The test cookies of ConnectAsUser: "{0}" is the account number. Debug settings; empty
    // until a maintainer sets them, and ConnectAsUser refuses to run without them.
    std::string TestCookieMask;      // accounts up to 9
    std::string TestCookieMaskLong;  // accounts above 9
    void ConnectAsUser(int index);
    void TestPaywall();
    void TestImageChat();
    void DeleteUser();
    void CancelDeleteUser();
    // The generator behind the server choice and the reconnect delay.
    std::mt19937& Random() {
        return _random;
    }
#endif

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

protected:
    void OnApplicationFocus(bool hasFocus) override;

private:
    // The screen ratio reads the screen, the navigator's canvas and the hardware plug-in's scale.
    static void InstallScreenSources(::Config& config);
    void Wire();
    Connection* UserConnection();
    bool ChooseServer(const Json& config);
    void ReconnectStep();
    void ShowError(const std::string& code, std::function<void()> onClose);
    void RegisterPushes();

    std::shared_ptr<::Config> _config;
    Navigator* _navigator = nullptr;
    Connector* _connector = nullptr;
    Caches* _caches = nullptr;
    Exec* _exec = nullptr;
    User* _user = nullptr;
    Stats* _stats = nullptr;
    Notice* _notice = nullptr;
    Sounds* _sounds = nullptr;
    std::mt19937 _random;
    bool _isAuthorized = false;
    bool _isInited = false;
    bool _isWired = false;
    bool _isExitRegistered = false;
    int _reconnectId = -1;
    int _reconnectTries = 0;
    // "AAS" answers in a row since the last completed login; from the second on each one takes
    // a try of the retry budget, so a server that keeps redirecting cannot loop.
    int _redirects = 0;
    // The final warning is up: the connection's own reconnects are off until Connect is called.
    bool _isGivenUp = false;
    int _stateHandler = -1;
    int _exitRequestHandler = -1;
    int _tokenHandler = -1;
    // The token of the last "TG" on its way; a token becomes the stored one once the server
    // answered about it, whether it took it or not.
    std::optional<std::string> _pendingToken;
};
