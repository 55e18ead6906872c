#include "net/Connection.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <climits>
#include <exception>
#include <stdexcept>

#include "engine/Engine.h"

// Sections: set-up, connecting, connect completion, time-outs and pings, disconnecting,
// requests and pushes, events and the action queue, engine callbacks.

// ---------------------------------------------------------------------------------------------
// Set-up

void Connection::Init(const std::string& name, ConnectionHost& host) {
    _name = name;
    _host = &host;
    _commandController = std::make_shared<CommandController>(name, host);
    auto now = Now();
    _connectTime = now;
    _lastActionTime = now;
    _lostFocusTime = now;
    _pingTime = now;
    if (engine::Engine::HasCurrent())
        _isAppFocused = engine::Engine::Current().HasFocus();

    // Timer callbacks hold the connection weakly and do nothing once it is destroyed.
    auto weak = WeakSelf();
    auto guarded = [weak](void (Connection::*check)()) {
        return [weak, check] {
            auto self = weak.lock();
            if (self && !self->_destroyed)
                (self.get()->*check)();
        };
    };
    auto& timers = host.Timers();
    _timeoutTimer = timers.Create(std::chrono::milliseconds(TIMER_INTERVAL),
                                  guarded(&Connection::ConnectTimeoutCheck));
    auto interval = static_cast<long long>(host.Settings().ReconnectInterval);
    _reconnectTimer = timers.Create(std::chrono::milliseconds(interval > 0 ? interval : 1),
                                    guarded(&Connection::ReconnectTick));
    _pingTimer = timers.Create(std::chrono::milliseconds(PING_TIMER_INTERVAL),
                               guarded(&Connection::PingCheck));
}

std::weak_ptr<Connection> Connection::WeakSelf() {
    return std::static_pointer_cast<Connection>(shared_from_this());
}

// ---------------------------------------------------------------------------------------------
// Connecting

void Connection::Connect(const std::string& host, int port, std::function<void()> successCallback,
                         std::function<void(ConnectionState)> failureCallback, bool isUseSSL) {
    TakenLink old;
    {
        std::lock_guard lock(_linkLock);
        if (_destroyed)
            return;  // its timers are gone
        _isPingSent = false;
        _isCanReconnect = true;
        _requestId = 1;
        _hostName = host;
        _port = port;
        _successCallback = std::move(successCallback);
        _failureCallback = std::move(failureCallback);
        _isUseSSL = isUseSSL;

        // A second Connect replaces the earlier link quietly: its socket is closed, its
        // completions are ignored, and its pending requests (whose ids restart now) are dropped.
        old = TakeLink();
        std::uint64_t attempt = _attempt;

        _timeoutTimer->Start();
        _reconnectTimer->Stop();
        auto now = Now();
        _connectTime = now;
        _lastActionTime = now;
        _lostFocusTime = now;
        SetState(ConnectionState::CONNECTING);

        try {
            auto strand = asio::make_strand(_host->IoContext());
            auto socket = std::make_shared<Socket>(strand);
            auto resolver = std::make_shared<asio::ip::tcp::resolver>(strand);
            _socket = socket;
            auto weak = WeakSelf();
            resolver->async_resolve(
                asio::ip::tcp::v4(), host, std::to_string(port),
                [weak, attempt, socket, resolver](const std::error_code& ec,
                                                  asio::ip::tcp::resolver::results_type endpoints) {
                    auto self = weak.lock();
                    if (!self || self->_destroyed)
                        return;
                    if (ec) {
                        self->OnConnected(attempt, socket, ec);
                        return;
                    }
                    asio::async_connect(*socket, endpoints,
                                        [weak, attempt, socket](const std::error_code& connectEc,
                                                                const asio::ip::tcp::endpoint&) {
                                            auto again = weak.lock();
                                            if (!again || again->_destroyed)
                                                return;
                                            again->OnConnected(attempt, socket, connectEc);
                                        });
                });
        } catch (const std::exception& e) {
            _host->Log("connection '" + _name + "': connect cannot begin: " + e.what());
            _socket.reset();
            SetState(ConnectionState::ERROR);
            ReportConnectFailure(ConnectionState::ERROR);
        }
    }
    CloseLink(old);
    if (old.protocol)
        _commandController->ClearRequestsUpTo(_commandController->EndLink());
}

void Connection::Reconnect() {
    int count = ++_reconnectCount;
    std::string host;
    int port;
    std::function<void()> success;
    std::function<void(ConnectionState)> failure;
    bool isUseSSL;
    {
        std::lock_guard lock(_linkLock);
        host = _hostName;
        port = _port;
        success = _successCallback;
        failure = _failureCallback;
        isUseSSL = _isUseSSL;
    }
    if (host.empty() || port < 0)
        return;
    if (count <= RECONNECT_LIMIT) {
        Connect(host, port, std::move(success), std::move(failure), isUseSSL);
        return;
    }
    _reconnectTimer->Stop();
    Sync([this] {
        for (auto& handler : _reconnectHandlers.Snapshot())
            RunUserCode([&] { handler(_name); }, "Reconnect-needed handler failed");
    });
}

// ---------------------------------------------------------------------------------------------
// Connect completion (on the link's strand)

void Connection::OnConnected(std::uint64_t attempt, std::shared_ptr<Socket> socket,
                             std::error_code ec) {
    std::lock_guard lock(_linkLock);
    // A connect that timed out, was disconnected or was replaced: its late completion is ignored.
    if (attempt != _attempt || socket != _socket) {
        CloseSocket(socket);
        return;
    }
    // Every completion clears the attempt count, success or failure.
    _reconnectCount = 0;
    _isConnected = true;
    if (ec) {
        FailConnect(ec.message());
        return;
    }
    try {
        socket->set_option(asio::ip::tcp::no_delay(true));
        socket->set_option(asio::socket_base::keep_alive(true));
        auto protocol =
            std::make_shared<Protocol>(WeakSelf(), _name, socket, _isUseSSL, _host->Transport());
        _protocol = protocol;
        auto weak = WeakSelf();
        protocol->Start([weak, attempt](const std::string& error) {
            auto self = weak.lock();
            if (self && !self->_destroyed)
                self->OnProtocolStarted(attempt, error);
        });
    } catch (const std::exception& e) {
        FailConnect(e.what());
    }
}

void Connection::OnProtocolStarted(std::uint64_t attempt, const std::string& error) {
    {
        std::lock_guard lock(_linkLock);
        if (attempt != _attempt)
            return;
        if (!error.empty()) {
            FailConnect(error);
            return;
        }
        _timeoutTimer->Stop();
        _pingTime = Now();
        _pingTimer->Start();
        SetState(ConnectionState::CONNECTED);
        auto success = _successCallback;
        Sync([this, success] {
            if (success)
                RunUserCode(success, "Connect success callback failed");
        });
    }
    ConnectTimeoutCheck();
}

void Connection::ReportConnectFailure(ConnectionState state) {
    auto failure = _failureCallback;
    Sync([this, failure, state] {
        if (failure)
            RunUserCode([&] { failure(state); }, "Connect failure callback failed");
    });
}

void Connection::FailConnect(const std::string& reason) {
    _host->Log("connection '" + _name + "': connect failed: " + reason);
    _pingTimer->Stop();
    _isConnected = false;
    CloseLink(TakeLink());
    _timeoutTimer->Stop();
    if (_connectionState != ConnectionState::TIMEOUT) {
        // Armed before the failure is told, so whoever hears of it sees the retry coming.
        if (_isCanReconnect)
            _reconnectTimer->Start();
        SetState(ConnectionState::ERROR);
        ReportConnectFailure(ConnectionState::ERROR);
    }
}

// ---------------------------------------------------------------------------------------------
// Time-outs and pings (timer threads)

void Connection::ConnectTimeoutCheck() {
    if (engine::ElapsedMs(_connectTime, Now()) <= _host->Settings().ConnectionTimeout)
        return;
    TakenLink link;
    {
        std::lock_guard lock(_linkLock);
        // Reported once, and only for a connect still under way.
        if (_destroyed || _connectionState != ConnectionState::CONNECTING)
            return;
        _isConnected = false;
        _timeoutTimer->Stop();
        SetState(ConnectionState::TIMEOUT);
        ReportConnectFailure(ConnectionState::TIMEOUT);
        // The timed-out connect is abandoned: its socket closes and its completion is ignored.
        link = TakeLink();
    }
    CloseLink(link);
}

void Connection::PingCheck() {
    if (!_isConnected) {
        _pingTimer->Stop();
        return;
    }
    auto now = Now();
    if (_isAppFocused)
        _lostFocusTime = now;
    long long idle = engine::ElapsedMs(_lastActionTime, now);
    long long away = engine::ElapsedMs(_lostFocusTime, now);
    ConnectionSettings settings = _host->Settings();

    if (away > settings.BackgroundLifetime && !settings.IsOverlay) {
        Disconnect([] {});
        return;
    }
    if (idle <= settings.PingTimeout * 0.5)
        return;
    if (!_isPingSent) {
        _isPingSent = true;
        _pingTime = now;
        auto weak = WeakSelf();
        SendRequest(
            "",
            [weak](Json) {
                if (auto self = weak.lock())
                    self->OnPing();
            },
            false);
        return;
    }
    if (idle < settings.PingTimeout || settings.IsOverlay)
        return;

    // The link is lost. Without focus it is only marked down; see OnApplicationFocus.
    _isCanReconnect = false;
    _isConnected = false;
    if (_isAppFocused) {
        auto weak = WeakSelf();
        Disconnect([weak] {
            if (auto self = weak.lock())
                self->Reconnect();
        });
    }
}

void Connection::OnPing() {
    _pingValue = static_cast<int>(engine::ElapsedMs(_pingTime, Now()));
    _isPingSent = false;
}

void Connection::ReconnectTick() {
    if (!_isCanReconnect)
        return;
    _reconnectTimer->Stop();
    Reconnect();
}

// ---------------------------------------------------------------------------------------------
// Disconnecting

void Connection::Disconnect(std::function<void()> callback) {
    TakenLink link;
    {
        std::lock_guard lock(_linkLock);
        if (_destroyed || (!callback && _connectionState == ConnectionState::DISCONNECTED))
            return;
        _disconnectCallback = std::move(callback);
        // Whatever the state: a connect under way is abandoned too.
        link = TakeLink();
        _pingTimer->Stop();
        _isConnected = false;
    }
    CloseLink(link);
    OnDisconnect();
}

void Connection::OnProtocolClosed(Protocol& protocol) {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard lock(_linkLock);
        if (_protocol.get() != &protocol)
            return;
        _protocol.reset();
        socket = std::exchange(_socket, nullptr);
        ++_attempt;
    }
    CloseSocket(socket);
    OnDisconnect();
}

void Connection::OnDisconnect() {
    std::function<void()> callback;
    {
        std::lock_guard lock(_linkLock);
        // The reading thread can get here after OnDestroy has let the timers go (it passed
        // OnProtocolClosed's check just before). _destroyed is set under this lock.
        if (_destroyed)
            return;
        _isConnected = false;
        _timeoutTimer->Stop();
        _pingTimer->Stop();
        callback = std::exchange(_disconnectCallback, nullptr);
        // Armed before the state changes, so whoever sees DISCONNECTED sees the retry coming.
        if (!callback && _isCanReconnect)
            _reconnectTimer->Start();
        SetState(ConnectionState::DISCONNECTED);
        // Queued like the replies before it, and limited to this link's requests, so requests
        // of a link made before the queue drains are kept.
        std::uint64_t mark = _commandController->EndLink();
        Sync([this, mark] { _commandController->ClearRequestsUpTo(mark); });
    }
    if (callback)
        Sync([this, callback] { RunUserCode(callback, "Disconnect callback failed"); });
}

Connection::TakenLink Connection::TakeLink() {
    ++_attempt;
    return {std::exchange(_protocol, nullptr), std::exchange(_socket, nullptr)};
}

void Connection::CloseLink(const TakenLink& link) {
    if (link.protocol) {
        link.protocol->Detach();
        link.protocol->Close();
    }
    CloseSocket(link.socket);
}

void Connection::CloseSocket(const std::shared_ptr<Socket>& socket) {
    if (!socket)
        return;
    asio::post(socket->get_executor(), [socket] {
        std::error_code ignored;
        socket->shutdown(Socket::shutdown_both, ignored);
        socket->close(ignored);
    });
}

// ---------------------------------------------------------------------------------------------
// Requests and pushes

int Connection::SendRequest(const std::string& request, Json message, Callback action,
                            bool isSync) {
    _lastActionTime = Now();
    int id;
    std::shared_ptr<Protocol> protocol;
    {
        std::lock_guard lock(_linkLock);
        id = _requestId;
        _requestId = id >= MAX_REQUEST_ID ? 1 : id + 1;
        protocol = _protocol;
    }
    _commandController->AddCallback(id, request, std::move(action), message, isSync);
    if (protocol) {
        try {
            protocol->Request(request, id, message);
        } catch (...) {
            // A code or parameters that cannot be written: the caller hears of it now, and the
            // callback is not left to time out later.
            _commandController->RemoveRequest(id);
            throw;
        }
    }
    return id;
}

int Connection::SendRequest(const std::string& request, Callback action, bool isSync) {
    return SendRequest(request, Json(), std::move(action), isSync);
}

void Connection::SendCommand(const std::string& command, Json data) {
    _lastActionTime = Now();
    std::shared_ptr<Protocol> protocol;
    {
        std::lock_guard lock(_linkLock);
        protocol = _protocol;
    }
    if (protocol)
        protocol->Command(command, data);
}

void Connection::ProccessRequest(const Package& package) {
    if (package.Id == INT_MIN)
        return;  // no request has that id
    Json data = package.Data;
    if (package.Id < 0) {
        if (!data)
            data = Json::Array();
        data.Add("ERROR");
        data.Add(_name);
        data.Add(_commandController->GetRequestName(package.Id));
    }
    int id = package.Id < 0 ? -package.Id : package.Id;
    // The reply completes the registration pending now, not a later one that takes the id.
    std::uint64_t serial = _commandController->PendingSerial(id);
    if (serial == 0)
        return;
    if (_commandController->IsSyncRequest(id))
        Sync([this, id, data, serial] { _commandController->InvokeCallback(id, data, serial); });
    else
        _commandController->InvokeCallback(id, data, serial);
}

void Connection::ProcessCommand(const std::string& command, Json data) {
    if (_commandController->IsSyncOn(command))
        Sync([this, command, data] { _commandController->InvokeOnCommand(command, data); });
    else
        _commandController->InvokeOnCommand(command, data);
}

void Connection::SetTimeStamp(long long milliseconds) {
    _timeStamp = milliseconds;
    // The difference is taken against the clock the count-downs read: the engine's on the main
    // thread (a manual clock in tests), the system's elsewhere.
    auto now = engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread()
                   ? engine::Engine::Current().time().Now()
                   : std::chrono::system_clock::now();
    auto local =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    _diff = milliseconds - local;
}

// ---------------------------------------------------------------------------------------------
// Events and the action queue

void Connection::SetState(ConnectionState state) {
    _connectionState = state;
    if (_stateHandlers.Empty())
        return;
    Sync([this, state] {
        for (auto& handler : _stateHandlers.Snapshot())
            RunUserCode([&] { handler(state); }, "State handler failed");
    });
}

int Connection::AddStateChanged(std::function<void(ConnectionState)> handler) {
    std::lock_guard lock(_stateHandlers.lock);
    int id = _stateHandlers.nextId++;
    _stateHandlers.list.emplace_back(id, std::move(handler));
    return id;
}

void Connection::RemoveStateChanged(int id) {
    _stateHandlers.Remove(id);
}

int Connection::AddReconnectNeeded(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(_reconnectHandlers.lock);
    int id = _reconnectHandlers.nextId++;
    _reconnectHandlers.list.emplace_back(id, std::move(handler));
    return id;
}

void Connection::RemoveReconnectNeeded(int id) {
    _reconnectHandlers.Remove(id);
}

void Connection::Sync(std::function<void()> action) {
    std::lock_guard lock(_lockObject);
    if (_actions.capacity() < static_cast<std::size_t>(SYNC_MAX))
        _actions.reserve(SYNC_MAX);
    _actions.push_back(std::move(action));
}

// The queue is swapped out under its lock and run outside it; actions queued meanwhile run in
// the same pass.
void Connection::DrainActions() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(_lockObject);
            if (_actions.empty())
                return;
            batch.swap(_actions);
        }
        for (auto& action : batch) {
            if (_destroyed)
                return;
            RunUserCode(action, "Connection action failed");
        }
    }
}

void Connection::RunUserCode(const std::function<void()>& action, const char* what) {
    try {
        action();
    } catch (const std::exception& e) {
        _host->LogException(std::string(what) + " (" + _name + "): " + e.what(), e);
    } catch (...) {
        _host->LogException(std::string(what) + " (" + _name + ")",
                            std::runtime_error("unknown error"));
    }
}

// ---------------------------------------------------------------------------------------------
// Engine callbacks

void Connection::Update() {
    if (_isAppFocused)
        DrainActions();
}

void Connection::OnApplicationFocus(bool hasFocus) {
    if (!_host)
        return;
    if (!hasFocus) {
        _isAppFocused = false;
        _lostFocusTime = Now();
        return;
    }
    _isAppFocused = true;
    if (!_isConnected && _isCanReconnect) {
        Reconnect();
        return;
    }
    if (engine::ElapsedMs(_lostFocusTime, Now()) > _host->Settings().BackgroundLifetime) {
        auto weak = WeakSelf();
        Disconnect([weak] {
            auto self = weak.lock();
            if (self && self->_isCanReconnect)
                self->Reconnect();
        });
    }
}

void Connection::OnDestroy() {
    if (!_host)
        return;
    TakenLink link;
    {
        // Set under the link lock: a pool thread inside a locked section that uses the timers
        // finishes before the timers go below, and every later section sees the flag.
        std::lock_guard lock(_linkLock);
        _destroyed = true;
        link = TakeLink();
    }
    CloseLink(link);
    // Waits for a timer check in progress on another thread; each finds _destroyed set.
    _timeoutTimer.reset();
    _reconnectTimer.reset();
    _pingTimer.reset();
    _commandController->ClearRequests();
    std::lock_guard lock(_lockObject);
    _actions.clear();
}
