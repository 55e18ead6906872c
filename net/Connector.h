#pragma once
// The one owner of the server connections by name ("user", "game"), created on first use and
// kept for the whole run; the client-wide reply check with its captcha round trip; and the
// quit-or-reconnect dialog when a connection has used up its automatic reconnects.
//
// The connector is also the host of its connections: their I/O pool and timers, their tuning
// values (read from the client configuration), main-thread delivery through the executor and
// failure reports through the analytics facade.
//
// Reply check outcomes: SUCCESS (no error marker; run the success path), CAPTCHA (a captcha
// error was taken over: the retried request's reply will reach the same callback again; do
// nothing now) and ERROR (report it, normally with the text of "errors.{0}-{1}"). A captcha
// whose popup cannot be opened is an ERROR too. When the popup cannot open again after a wrong
// answer ("W"), that reply reaches the callback once more after the retry delay, as an ERROR.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Services.h"
#include "engine/timer/Timer.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "net/ConnectionHost.h"

class Exec;

enum class RequestCheck { SUCCESS, CAPTCHA, ERROR };

class Connector : public engine::Service<Connector>, public ConnectionHost {
public:
    static constexpr const char* USER = "user";
    static constexpr const char* GAME = "game";
    static constexpr int CONNECTIONS_MAX = 4;
    static constexpr float CAPTCHA_RETRY_DELAY = 1;  // seconds

    using Callback = Connection::Callback;

    Connection* Use(const std::string& name);
    bool HasConnection(const std::string& name) const;
    void RemoveConnection(const std::string& name);
    void Reconnect();

    // `callback` is the caller's own reply callback, reused for a captcha retry; with
    // isOnlyCheck only the error marker is looked for.
    RequestCheck IsRequestValidated(const Json& result, const Callback& callback, bool isOnlyCheck);
    void OnReconnectNeeded(const std::string& name);

    // Timers for the connections made from now on (tests pass a manual clock). By default the
    // connections run on timers of the connector's I/O pool.
    void SetTimers(std::shared_ptr<engine::Timers> timers);
    // Sees every line sent and received on every connection made after it is set (the app's
    // --log-lines). Main thread, before the first connect.
    void SetLineObserver(decltype(TransportSettings::LineObserver) observer) {
        _lineObserver = std::move(observer);
    }

    // ---- ConnectionHost
    asio::io_context& IoContext() override;
    engine::Timers& Timers() override { return *_timers; }
    std::shared_ptr<engine::Timers> TimersHandle() override { return _timers; }
    ConnectionSettings Settings() const override;
    TransportSettings Transport() const override;
    void Sync(std::function<void()> action) override;
    void LogException(const std::string& description, const std::exception& error) override;
    void Log(const std::string& text) override;

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

protected:
    void Update() override { RefreshSettings(); }

private:
    decltype(TransportSettings::LineObserver) _lineObserver;
    struct Runtime;
    class SharedTimers;

    // Copies the tuning values of the configuration for the pool threads, which never touch
    // the configuration itself (it may go first at shutdown). Main thread, every frame.
    void RefreshSettings();
    RequestCheck CheckCaptcha(const std::string& connection, const std::string& code,
                              const std::string& request, const Json& data,
                              const Callback& callback);
    void OnCaptchaAnswer(const std::string& connection, const std::string& request, Json params,
                         Callback callback, const Json& answer);

    std::map<std::string, Connection*> _connections;
    Exec* _exec = nullptr;
    std::weak_ptr<Exec> _execHandle;  // for Sync from pool threads
    Json _captchaCache;
    mutable std::mutex _settingsLock;
    ConnectionSettings _settings;
    TransportSettings _transport;  // the parts copied from the configuration, under the lock
    std::string _certificateFolder;
    std::shared_ptr<Runtime> _runtime;
    std::shared_ptr<engine::Timers> _timers;
};
