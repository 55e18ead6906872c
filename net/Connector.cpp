/*
 * Keeps one Connection per name and supplies what they share: the I/O pool, the timers, the
 * settings and the logs. Use creates a connection on first request and refreshes the settings on
 * every call, while the settings getters hand out copies made under a lock. Error replies pass
 * through IsRequestValidated, which may hold back an answer while a captcha popup is open and then
 * send the request again with the original callback. OnServiceCreate has to run first, since it
 * builds the runtime that the other parts use.
 */
#include "net/Connector.h"

#include <asio/io_context.hpp>
#include <utility>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/timer/AsioTimers.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Logger.h"
#include "foundation/ServerClock.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseErrors.h"
#include "net/IoPool.h"

namespace {

constexpr const char* ERROR_MARKER = "ERROR";

// The text of an element, "" past the end or for containers and null.
std::string TextAt(const Json& data, std::size_t index) {
    // Callers ask for positions relative to the marker, and a short reply may not have them: in
    // ["ERROR"] the connection name would be at index 1, past the end.
    if (index >= data.Size())
        return {};
    Json element = data[index];
    if (element.IsString() || element.IsNumber() || element.IsBool())
        return element.AsString();
    return {};
}

}  // namespace

// The I/O pool and the timers the connections run on. Every timer handed out keeps the runtime
// alive, so a connection released after the connector still stops its timers on a live pool.
struct Connector::Runtime {
    std::shared_ptr<IoPool> pool;
    std::shared_ptr<engine::Timers> timers;  // destroyed before the pool it may run on

    ~Runtime() { timers.reset(); }
};

// Passes calls on to the runtime's timers and wraps every timer it makes in a Held. Each Held owns
// a reference to the runtime, so the pool goes away only after the last such timer.
class Connector::SharedTimers : public engine::Timers {
public:
    explicit SharedTimers(std::shared_ptr<Runtime> runtime) : _runtime(std::move(runtime)) {}

    engine::TimerClock::time_point Now() const override { return _runtime->timers->Now(); }
    std::unique_ptr<engine::Timer> Create(std::chrono::milliseconds interval,
                                          std::function<void()> elapsed) override {
        return std::make_unique<Held>(_runtime,
                                      _runtime->timers->Create(interval, std::move(elapsed)));
    }

private:
    class Held : public engine::Timer {
    public:
        Held(std::shared_ptr<Runtime> runtime, std::unique_ptr<engine::Timer> inner)
            : _runtime(std::move(runtime)), _inner(std::move(inner)) {}
        ~Held() override { _inner.reset(); }  // before the runtime reference goes
        void Start() override { _inner->Start(); }
        void Stop() override { _inner->Stop(); }
        bool IsRunning() const override { return _inner->IsRunning(); }
        void SetInterval(std::chrono::milliseconds interval) override {
            _inner->SetInterval(interval);
        }

    private:
        std::shared_ptr<Runtime> _runtime;
        std::unique_ptr<engine::Timer> _inner;
    };

    std::shared_ptr<Runtime> _runtime;
};

// ---------------------------------------------------------------------------------------------
// Service

void Connector::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _exec = engine::Services::Get<Exec>();
    // A weak handle beside the raw pointer lets Sync find out whether Exec still exists.
    _execHandle = std::static_pointer_cast<Exec>(_exec->SharedFromBase());
    RefreshSettings();
    _certificateFolder = engine::Engine::Current().device().persistentDataPath;
    _runtime = std::make_shared<Runtime>();
    // The pool comes first because the timers are built on its context.
    _runtime->pool = std::make_shared<IoPool>();
    _runtime->timers = std::make_shared<engine::AsioTimers>(_runtime->pool->Context());
    _timers = std::make_shared<SharedTimers>(_runtime);
    engine::Services::Get<ServerClock>()->SetSource([weak = WeakThis<Connector>()] {
        auto self = weak.Lock();
        // HasConnection is asked first because Use would create the connection, and reading the
        // clock must not do that. Until there is one, the difference is zero.
        if (!self || !self->HasConnection(USER))
            return std::chrono::milliseconds(0);
        return self->Use(USER)->TimeDiff();
    });
}

void Connector::OnServiceDestroy() {
    // An empty lambda is still a set callback, which ConnectionLink::OnDisconnect takes as a
    // requested close and so starts no retry.
    for (auto& [name, connection] : _connections)
        connection->Disconnect([] {});
    // The map holds plain pointers, so this forgets the components without destroying them.
    _connections.clear();
}

void Connector::SetTimers(std::shared_ptr<engine::Timers> timers) {
    // Sockets keep running on the same pool; the old runtime lives on in the timers it made.
    auto runtime = std::make_shared<Runtime>();
    // A new Runtime is filled instead of changing the present one, because replacing its timers
    // would pull them from under the Held objects that still refer to it.
    runtime->pool = _runtime->pool;
    runtime->timers = std::move(timers);
    _runtime = std::move(runtime);
    _timers = std::make_shared<SharedTimers>(_runtime);
}

// ---------------------------------------------------------------------------------------------
// Connections

Connection* Connector::Use(const std::string& name) {
    // A server record set just before its connect (its TLS minimum) is in force for that connect.
    RefreshSettings();
    auto found = _connections.find(name);
    if (found != _connections.end())
        return found->second;
    auto* connection = gameObject()->AddComponent<Connection>();
    connection->Init(name, *this);
    // Added only on creation, so a name used many times still opens one dialog per event. The weak
    // handle covers a connection that outlives this service.
    connection->AddReconnectNeeded([weak = WeakThis<Connector>()](const std::string& which) {
        if (auto self = weak.Lock())
            self->OnReconnectNeeded(which);
    });
    _connections.emplace(name, connection);
    return connection;
}

bool Connector::HasConnection(const std::string& name) const {
    return _connections.count(name) != 0;
}

void Connector::RemoveConnection(const std::string& name) {
    auto found = _connections.find(name);
    if (found == _connections.end())
        return;
    Connection* connection = found->second;
    // Taken out of the map before it is destroyed, so no lookup can return a dying component.
    _connections.erase(found);
    engine::Destroy(connection);
}

void Connector::Reconnect() {
    for (auto& [name, connection] : _connections)
        connection->Reconnect();
}

// ---------------------------------------------------------------------------------------------
// Reply check

RequestCheck Connector::IsRequestValidated(const Json& result, const Callback& callback,
                                           bool isOnlyCheck) {
    // Anything but an array counts as success, and so does an array without the marker. In ["5",
    // "ERROR", "user", "login"] the marker is at 1, which gives code "5", connection "user" and
    // request "login". The first marker found decides.
    if (!result || !result.IsArray())
        return RequestCheck::SUCCESS;
    const std::size_t count = result.Size();
    std::size_t marker = count;
    for (std::size_t i = 0; i < count; ++i) {
        Json element = result[i];
        if (element.IsString() && element.AsString() == ERROR_MARKER) {
            marker = i;
            break;
        }
    }
    if (marker == count)
        return RequestCheck::SUCCESS;
    // A pure check stops here, so it neither opens a popup nor touches the captcha cache.
    if (isOnlyCheck)
        return RequestCheck::ERROR;
    return CheckCaptcha(TextAt(result, marker + 1), TextAt(result, 0), TextAt(result, marker + 2),
                        result, callback);
}

RequestCheck Connector::CheckCaptcha(const std::string& connection, const std::string& code,
                                     const std::string& request, const Json& data,
                                     const Callback& callback) {
    if (code == BaseErrors::NEED_CAPTCHA) {
        // Only a request sent with parameters can carry the answer: its parameter array is the
        // last element, right after the request code.
        Json params = data[data.Size() - 1];
        std::size_t marker = 0;
        // The loop has no bound of its own: it relies on IsRequestValidated having found a marker
        // in the same data.
        while (!(data[marker].IsString() && data[marker].AsString() == ERROR_MARKER))
            ++marker;
        // With the marker at 2, a reply with parameters has six elements: code, link, marker,
        // connection, request, parameters. Another size means the last element is not the
        // parameter array.
        if (!params.IsArray() || data.Size() != marker + 4) {
            // An older picture is forgotten as well, so a later CAPTCHA_WRONG is reported as an
            // error instead of reopening it.
            _captchaCache = Json();
            return RequestCheck::ERROR;
        }
        // Kept whole for CAPTCHA_WRONG, which puts this same reply through the check again.
        _captchaCache = data;
        // The link sits between code and marker. With the marker at 1 there is none, and data[1]
        // would be the marker itself.
        Json popupData = Json::Object({{"link", marker > 1 ? data[1] : Json::Null()}});
        auto weak = WeakThis<Connector>();
        try {
            engine::Services::Get<Frontend>()->PopupCustom(
                Utils::ClientConfig().CaptchaPopup(), popupData,
                [weak, connection, request, params, callback](Json answer) {
                    if (auto self = weak.Lock())
                        self->OnCaptchaAnswer(connection, request, params, callback, answer);
                });
        } catch (const std::exception& e) {
            // Without the popup nobody would ever answer the caller: it reports the error.
            _captchaCache = Json();
            LogException("Connector captcha popup fail", e);
            return RequestCheck::ERROR;
        }
        // Tells the caller that its callback will be answered later, so it should not treat this
        // reply as final.
        return RequestCheck::CAPTCHA;
    }
    if (code == BaseErrors::CAPTCHA_WRONG) {
        // Without a picture to ask again, nothing would ever answer the caller.
        if (!_captchaCache)
            return RequestCheck::ERROR;
        auto weak = WeakThis<Connector>();
        _exec->RunAfterDelay(CAPTCHA_RETRY_DELAY, [weak, callback, wrong = data] {
            auto self = weak.Lock();
            // Checked again because another reply may have cleared the cache during the delay.
            if (!self || !self->_captchaCache)
                return;
            Json cached = self->_captchaCache;
            Json params = cached[cached.Size() - 1];
            // The trailing entry is the answer that OnCaptchaAnswer added; an empty array has none
            // to take off.
            if (params.IsArray() && !params.Empty())
                params.RemoveAt(params.Size() - 1);
            // The cached error is a captcha again: the popup opens with the first picture. When
            // it cannot, the caller hears of the wrong answer as the error it is.
            if (self->IsRequestValidated(cached, callback, false) == RequestCheck::ERROR &&
                callback)
                callback(wrong);
        });
        return RequestCheck::CAPTCHA;
    }
    return RequestCheck::ERROR;
}

void Connector::OnCaptchaAnswer(const std::string& connection, const std::string& request,
                                Json params, Callback callback, const Json& answer) {
    // Any other kind of answer, null included, is sent as empty text, so the request goes out
    // again regardless and its reply reaches the waiting callback.
    std::string text = answer && (answer.IsString() || answer.IsNumber()) ? answer.AsString() : "";
    params.Add(Json(text));
    // The repeated request carries an underscore after its name: "login" goes out as "login_".
    Use(connection)
        ->SendRequest(Frontend::Format("{0}_", {request}), params, std::move(callback), true);
}

// ---------------------------------------------------------------------------------------------
// Reconnect dialog

void Connector::OnReconnectNeeded(const std::string& /*name*/) {
    engine::Services::Get<Frontend>()->PopupDialog(
        Frontend::Text(BaseLocalizations::Headers::WARNING),
        Frontend::Text(BaseLocalizations::Common::CONNECTION_ERROR),
        Frontend::Text(BaseLocalizations::Buttons::QUIT_RECONNECT), [](int index) {
            // Index 0 and negative values quit; 1 and above connect again.
            if (index <= 0)
                engine::Engine::Current().Quit();
            else
                engine::Services::Get<Frontend>()->Connect();
        });
}

// ---------------------------------------------------------------------------------------------
// Connection host

asio::io_context& Connector::IoContext() {
    return _runtime->pool->Context();
}

void Connector::RefreshSettings() {
    const Config& config = Utils::ClientConfig();
    // Built before the lock is taken, so readers wait only for the assignments.
    ConnectionSettings settings = ConnectionSettings::From(config);
    std::lock_guard lock(_settingsLock);
    _settings = settings;
    _transport.MinTlsVersion = config.MinTlsVersion;
    _transport.Pkcs12Password = config.ClientCertificatePassword;
    _transport.MaxLineLength = config.MaxLineLength;
    _transport.ServerMinTlsVersions = {{USER, config.UserServer().MinTlsVersion},
                                       {GAME, config.GameServer().MinTlsVersion}};
}

ConnectionSettings Connector::Settings() const {
    std::lock_guard lock(_settingsLock);
    return _settings;
}

TransportSettings Connector::Transport() const {
    TransportSettings transport;
    {
        // The lock covers just the copy. The certificate folder needs none here, as
        // OnServiceCreate sets it before connections are made.
        std::lock_guard lock(_settingsLock);
        transport = _transport;
    }
    transport.CertificateFolder = _certificateFolder;
    // Captures nothing, so copies of the transport settings can go on logging after this service
    // is gone.
    transport.Log = [](const std::string& text) { Logger::Warn(text); };
    transport.LineObserver = _lineObserver;
    return transport;
}

void Connector::Sync(std::function<void()> action) {
    // Once Exec is gone the action is dropped without being run.
    if (auto exec = _execHandle.lock())
        exec->Sync(std::move(action));
}

void Connector::LogException(const std::string& description, const std::exception& error) {
    // The Stats service is looked up only on the main thread; other threads, and a main thread
    // without the service, use the static report below. HasCurrent is asked first because Current
    // needs an engine.
    if (engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread()) {
        if (auto* stats = engine::Services::Find<Stats>()) {
            stats->LogException(description, error);
            return;
        }
    }
    // Wrapped anew because copying through the base reference would slice the exception and lose
    // its message. The text survives, the original type does not.
    Stats::Report(description, std::make_exception_ptr(std::runtime_error(error.what())));
}

void Connector::Log(const std::string& text) {
    Logger::Warn(text);
}
