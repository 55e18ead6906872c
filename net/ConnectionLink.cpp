/*
 * Drives one TCP link from connect to close on a single strand. Operations are posted to that
 * strand, where the handlers work with _now set to the instant of their event, and outcomes go
 * back to the owning component through Tell, which queues them for the main thread. A connect goes
 * through name lookup (unless the host is numeric), socket connect and protocol start, and its
 * completions carry the attempt number they began under. TakeAndClose raises that number, which is
 * how late completions and lines meant for an earlier link are recognised and dropped.
 */
#include "net/ConnectionLink.h"

#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <climits>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "net/CommandController.h"
#include "net/Connection.h"
#include "net/PackageProtocol.h"

// Sections: set-up, posting, connecting, connect completion, time-outs and pings,
// disconnecting, sending, protocol entry points.

// ---------------------------------------------------------------------------------------------
// Set-up

std::shared_ptr<ConnectionLink> ConnectionLink::Make(Setup setup) {
    // The constructor is private, so plain new is used here. The timers are made in a second step
    // because weak_from_this gives an empty handle until a shared_ptr owns the object.
    std::shared_ptr<ConnectionLink> link(new ConnectionLink(std::move(setup)));
    link->MakeTimers();
    return link;
}

// setup.timers is used twice: _source copies it, then _clock moves it out. Members are initialised
// in declaration order, so _source must stay declared before _clock.
ConnectionLink::ConnectionLink(Setup setup)
    : _name(std::move(setup.name)),
      _strand(asio::make_strand(*setup.context)),
      _source(setup.timers),
      _clock(std::move(setup.timers)),
      _commands(std::move(setup.commands)),
      _queue(std::move(setup.queue)),
      _gate(std::move(setup.gate)),
      _owner(std::move(setup.owner)),
      _log(std::move(setup.log)),
      _settings(setup.settings) {
    // One reading seeds every instant, so elapsed times start at zero instead of counting from the
    // clock's epoch.
    auto now = Now();
    _now = now;
    _connectTime = now;
    _lostFocusTime = now;
    _pingTime = now;
    _lastActionTime = now;
}

ConnectionLink::~ConnectionLink() = default;

ConnectionLink::Clock::time_point ConnectionLink::Now() const {
    // SetClock may swap the pointer from another thread, so the lock is held for the whole call
    // through it.
    std::lock_guard guard(_clockLock);
    return _clock->Now();
}

void ConnectionLink::SetClock(std::shared_ptr<engine::Timers> clock) {
    // A null clock is ignored and the previous one stays, because Now dereferences the pointer
    // without a check.
    if (!clock)
        return;
    std::lock_guard guard(_clockLock);
    _clock = std::move(clock);
}

void ConnectionLink::MakeTimers() {
    // A tick only carries its instant to the strand; the link may be gone by then.
    std::weak_ptr<ConnectionLink> weak = weak_from_this();
    // Builds the callback for one timer from a pointer to its check method. Now() is read when the
    // timer fires, so time spent waiting for the strand does not count as elapsed. The raw pointer
    // inside the work stays valid because PostAt holds a shared reference until the work has run.
    auto tick = [weak](void (ConnectionLink::*check)()) {
        return [weak, check] {
            if (auto self = weak.lock())
                self->PostAt(self->Now(), [self = self.get(), check] { (self->*check)(); });
        };
    };
    // Timers come from _source, not _clock: SetClock changes how time is read but leaves these
    // timers as they are.
    _timeoutTimer = _source->Create(std::chrono::milliseconds(Connection::TIMER_INTERVAL),
                                    tick(&ConnectionLink::ConnectTimeoutCheck));
    auto interval = static_cast<long long>(_settings.ReconnectInterval);
    // An interval of zero or less becomes 1 ms.
    _reconnectTimer = _source->Create(std::chrono::milliseconds(interval > 0 ? interval : 1),
                                      tick(&ConnectionLink::ReconnectTick));
    _pingTimer = _source->Create(std::chrono::milliseconds(Connection::PING_TIMER_INTERVAL),
                                 tick(&ConnectionLink::PingCheck));
}

// ---------------------------------------------------------------------------------------------
// Posting

void ConnectionLink::PostAt(Clock::time_point at, std::function<void()> work) {
    // The captured shared reference keeps the link alive until the work has run, which is why
    // callers may capture a bare this. Work still queued when Shutdown sets its flag is dropped
    // here.
    asio::post(_strand, [self = shared_from_this(), at, work = std::move(work)] {
        if (self->_shutDown)
            return;
        self->_now = at;
        work();
    });
}

void ConnectionLink::Post(std::function<void()> work) {
    // Unlike PostAt, this neither checks _shutDown nor sets _now. Shutdown depends on that: its
    // own clean-up is posted after the flag is already set.
    asio::post(_strand, [self = shared_from_this(), work = std::move(work)] { work(); });
}

void ConnectionLink::Tell(Report report) {
    if (_shutDown)
        return;
    // Only a weak handle to the component travels with the report. If the component is gone when
    // the report's turn comes, the report is skipped.
    _queue->Post(
        _owner,
        [owner = _owner, report = std::move(report)] {
            if (auto connection = owner.lock())
                report(*connection);
        },
        _gate);
}

void ConnectionLink::SetState(ConnectionState state) {
    // The atomic changes at once while the event waits in the queue, so State() can be ahead of
    // what listeners have heard. The report carries its own copy of the state, so quick successive
    // changes are each raised with the right value.
    _state = state;
    Tell([state](Connection& connection) { connection.RaiseStateChanged(state); });
}

void ConnectionLink::SetSettings(const ConnectionSettings& settings) {
    PostAt(Now(), [this, settings] { _settings = settings; });
}

void ConnectionLink::SetFocus(bool hasFocus) {
    PostAt(Now(), [this, hasFocus] { DoFocus(hasFocus); });
}

void ConnectionLink::Shutdown() {
    // The flag goes first: handlers that start after this point see it and return before touching
    // state or reporting.
    _shutDown = true;
    _isConnected = false;
    _isWorking = false;
    // Stop may be called from any thread; the strand stops them again below, after any
    // handler that was running just now.
    _timeoutTimer->Stop();
    _reconnectTimer->Stop();
    _pingTimer->Stop();
    Post([this] {
        _timeoutTimer->Stop();
        _reconnectTimer->Stop();
        _pingTimer->Stop();
        // The callbacks belong to the strand, so they are released there and not on the calling
        // thread.
        _successCallback = nullptr;
        _failureCallback = nullptr;
        _disconnectCallback = nullptr;
        TakeAndClose();
    });
}

// ---------------------------------------------------------------------------------------------
// Connecting

void ConnectionLink::Connect(std::string host, int port, TransportSettings transport, bool isUseSSL,
                             std::function<void()> success,
                             std::function<void(ConnectionState)> failure) {
    PostAt(Now(), [this, host = std::move(host), port, transport = std::move(transport), isUseSSL,
                   success = std::move(success), failure = std::move(failure)] {
        DoConnect(host, port, transport, isUseSSL, success, failure);
    });
}

void ConnectionLink::Reconnect() {
    PostAt(Now(), [this] { DoReconnect(); });
}

// Starts a connect from scratch, both for a new request and for a retry. The parameters are taken
// by value because DoReconnect passes this object's own fields, which are assigned again below.
void ConnectionLink::DoConnect(std::string host, int port, TransportSettings transport,
                               bool isUseSSL, std::function<void()> success,
                               std::function<void(ConnectionState)> failure) {
    _isPingSent = false;
    _isCanReconnect = true;
    _requestId = 1;
    _hostName = std::move(host);
    _port = port;
    _transport = std::move(transport);
    _successCallback = std::move(success);
    _failureCallback = std::move(failure);
    _isUseSSL = isUseSSL;

    // A second Connect replaces the earlier link quietly: its socket is closed, its
    // completions are ignored, and its pending requests (whose ids restart now) are dropped.
    bool hadProtocol = _protocol != nullptr;
    // hadProtocol has to be read before this call, which empties _protocol.
    TakeAndClose();
    if (hadProtocol)
        _commands->ClearRequestsUpTo(_commands->EndLink());
    // Taken after TakeAndClose has raised the number, so this connect's completions match and
    // those of the connect it replaced do not.
    std::uint64_t attempt = _attempt;

    _timeoutTimer->Start();
    _reconnectTimer->Stop();
    // ConnectTimeoutCheck measures from here, so the limit covers lookup, socket connect and
    // protocol start together.
    _connectTime = _now;
    _lastActionTime = _now;
    _lostFocusTime = _now;
    SetState(ConnectionState::CONNECTING);

    try {
        // The resolver takes a port beyond 16 bits modulo 65536: such a port is never tried.
        if (port < 1 || port > 65535)
            throw std::out_of_range("port " + std::to_string(port) + " is outside 1..65535");
        auto socket = std::make_shared<Socket>(_strand);
        _socket = socket;
        auto self = shared_from_this();
        // Generic because it is called with a vector of one endpoint or with the resolver's
        // results. The handler holds the socket itself, so the socket outlives the operation even
        // after _socket has been replaced.
        auto connect = [self, attempt, socket](const auto& endpoints) {
            asio::async_connect(*socket, endpoints,
                                [self, attempt, socket](const std::error_code& connectEc,
                                                        const asio::ip::tcp::endpoint&) {
                                    if (self->_shutDown)
                                        return;
                                    self->_now = self->Now();
                                    self->OnConnected(attempt, socket, connectEc);
                                });
        };
        // An address given as numbers needs no lookup, and no lookup thread is started for it.
        std::error_code notNumeric;
        const asio::ip::address_v4 numeric = asio::ip::make_address_v4(_hostName, notNumeric);
        if (!notNumeric) {
            connect(std::vector<asio::ip::tcp::endpoint>{
                asio::ip::tcp::endpoint(numeric, static_cast<unsigned short>(port))});
            return;
        }
        // The resolver is captured by its own handler; without that reference it would be
        // destroyed on return and the lookup cancelled.
        auto resolver = std::make_shared<asio::ip::tcp::resolver>(_strand);
        resolver->async_resolve(
            asio::ip::tcp::v4(), _hostName, std::to_string(port),
            [self, attempt, socket, resolver, connect](
                const std::error_code& ec, asio::ip::tcp::resolver::results_type endpoints) {
                if (self->_shutDown)
                    return;
                if (ec) {
                    self->_now = self->Now();
                    self->OnConnected(attempt, socket, ec);
                    return;
                }
                connect(endpoints);
            });
    } catch (const std::exception& e) {
        if (_log)
            _log("connection '" + _name + "': connect cannot begin: " + e.what());
        // Failures to begin, such as a port out of range, are reported as ERROR without starting
        // the reconnect timer, which was stopped above.
        _socket.reset();
        SetState(ConnectionState::ERROR);
        ReportConnectFailure(ConnectionState::ERROR);
    }
}

// Counts reconnects since the last completed connect and gives up past the limit. With a limit of
// 3, calls one to three connect again, and the fourth stops the timer and asks the component to
// raise its reconnect-needed event. OnConnected sets the count back to zero.
void ConnectionLink::DoReconnect() {
    int count = ++_reconnectCount;
    if (_hostName.empty() || _port < 0)
        return;
    if (count <= Connection::RECONNECT_LIMIT) {
        DoConnect(_hostName, _port, _transport, _isUseSSL, _successCallback, _failureCallback);
        return;
    }
    _reconnectTimer->Stop();
    Tell([](Connection& connection) { connection.RaiseReconnectNeeded(); });
}

// ---------------------------------------------------------------------------------------------
// Connect completion

void ConnectionLink::OnConnected(std::uint64_t attempt, const std::shared_ptr<Socket>& socket,
                                 std::error_code ec) {
    // A connect that timed out, was disconnected or was replaced: its late completion is ignored.
    if (attempt != _attempt || socket != _socket) {
        // The socket from the handler is closed, not _socket, which may already belong to a newer
        // connect.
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
        // These overloads throw on failure, which ends in the catch below as a failed connect.
        // no_delay turns off Nagle's algorithm, so short lines are not held back to be merged.
        socket->set_option(asio::ip::tcp::no_delay(true));
        socket->set_option(asio::socket_base::keep_alive(true));
        auto protocol =
            std::make_shared<Protocol>(weak_from_this(), _name, socket, _isUseSSL, _transport);
        // Stored before Start, so that OnProtocolClosed, which compares against _protocol,
        // recognises this protocol from its first moment.
        _protocol = protocol;
        std::weak_ptr<ConnectionLink> weak = weak_from_this();
        // The handler holds the link weakly, so a protocol waiting to start does not keep it
        // alive. An empty error text means success.
        protocol->Start([weak, attempt](const std::string& error) {
            auto self = weak.lock();
            if (!self || self->_shutDown)
                return;
            self->_now = self->Now();
            self->OnProtocolStarted(attempt, error);
        });
    } catch (const std::exception& e) {
        FailConnect(e.what());
    }
}

void ConnectionLink::OnProtocolStarted(std::uint64_t attempt, const std::string& error) {
    if (attempt != _attempt)
        return;
    if (!error.empty()) {
        FailConnect(error);
        return;
    }
    // Only now does the connect count as finished: until this point the state is CONNECTING and
    // the time limit still applies.
    _timeoutTimer->Stop();
    _pingTime = _now;
    _pingTimer->Start();
    _isWorking = true;
    SetState(ConnectionState::CONNECTED);
    // Copied, not moved out: DoReconnect hands the same callbacks to the next connect.
    auto success = _successCallback;
    if (success)
        Tell([success](Connection& connection) {
            connection.RunUserCode(success, "Connect success callback failed");
        });
    ConnectTimeoutCheck();
}

void ConnectionLink::ReportConnectFailure(ConnectionState state) {
    auto failure = _failureCallback;
    if (failure)
        Tell([failure, state](Connection& connection) {
            connection.RunUserCode([&] { failure(state); }, "Connect failure callback failed");
        });
}

// Common end of a connect that failed in the socket, in the options or in the protocol start. The
// parts are closed and the timers stopped before anything is reported, so listeners find the link
// already down.
void ConnectionLink::FailConnect(const std::string& reason) {
    if (_log)
        _log("connection '" + _name + "': connect failed: " + reason);
    _pingTimer->Stop();
    _isConnected = false;
    TakeAndClose();
    _timeoutTimer->Stop();
    if (_state != ConnectionState::TIMEOUT) {
        // Armed before the failure is told, so whoever hears of it sees the retry coming.
        if (_isCanReconnect)
            _reconnectTimer->Start();
        SetState(ConnectionState::ERROR);
        ReportConnectFailure(ConnectionState::ERROR);
    }
}

// ---------------------------------------------------------------------------------------------
// Time-outs and pings

void ConnectionLink::ConnectTimeoutCheck() {
    // The limit itself is still in time: with 5000, a check at 5000 ms passes and one at 5001 ms
    // reports TIMEOUT. The check runs on timer ticks, so the report can come up to about one
    // interval late.
    if (engine::ElapsedMs(_connectTime, _now) <= _settings.ConnectionTimeout)
        return;
    // Reported once, and only for a connect still under way.
    if (_state != ConnectionState::CONNECTING)
        return;
    _isConnected = false;
    _timeoutTimer->Stop();
    SetState(ConnectionState::TIMEOUT);
    ReportConnectFailure(ConnectionState::TIMEOUT);
    // The timed-out connect is abandoned: its socket closes and its completion is ignored.
    TakeAndClose();
}

// Decides on each tick whether to leave the link alone, ping, or give it up. With a PingTimeout of
// 10000 a ping goes out once idle time passes 5000 ms. SendPing restarts the idle time, so without
// reply or other activity the link counts as lost 10000 ms after the ping.
void ConnectionLink::PingCheck() {
    if (!_isConnected) {
        _pingTimer->Stop();
        return;
    }
    // While the application has focus the mark moves along with the present, so the time away
    // below is zero.
    if (_isAppFocused)
        _lostFocusTime = _now;
    long long idle = engine::ElapsedMs(_lastActionTime, _now);
    long long away = engine::ElapsedMs(_lostFocusTime, _now);
    const ConnectionSettings& settings = _settings;

    if (away > settings.BackgroundLifetime && !settings.IsOverlay) {
        // The empty lambda still counts as a callback, so OnDisconnect starts no retry.
        // _isCanReconnect is left as it is, and when it is set DoFocus connects again once focus
        // returns.
        DoDisconnect([] {});
        return;
    }
    if (idle <= settings.PingTimeout * 0.5)
        return;
    if (!_isPingSent) {
        SendPing();
        return;
    }
    if (idle < settings.PingTimeout || settings.IsOverlay)
        return;

    // The link is lost. Without focus it is only marked down; see DoFocus.
    _isCanReconnect = false;
    _isConnected = false;
    if (_isAppFocused) {
        std::weak_ptr<ConnectionLink> weak = weak_from_this();
        // Giving a callback keeps OnDisconnect from starting the retry timer as well. The callback
        // runs on the main thread after the state change has been told, and Reconnect posts back
        // to the strand.
        DoDisconnect([weak] {
            if (auto self = weak.lock())
                self->Reconnect();
        });
    }
}

void ConnectionLink::SendPing() {
    _isPingSent = true;
    _pingTime = _now;
    _lastActionTime = _now;
    int id = NextRequestId();
    std::weak_ptr<ConnectionLink> weak = weak_from_this();
    // The reply comes on the strand; a time-out comes through the main thread.
    _commands->AddCallback(
        id, "",
        [weak](Json) {
            if (auto self = weak.lock())
                asio::dispatch(self->_strand, [self] {
                    self->_now = self->Now();
                    self->OnPing();
                });
        },
        Json(), false);
    if (_protocol)
        _protocol->Send(PackageProtocol::Encode("." + std::to_string(id)));
}

void ConnectionLink::OnPing() {
    // Round-trip time in milliseconds: _now was set as the reply was handled, and _pingTime when
    // the ping was sent.
    _pingValue = static_cast<int>(engine::ElapsedMs(_pingTime, _now));
    _isPingSent = false;
}

void ConnectionLink::ReconnectTick() {
    if (!_isCanReconnect)
        return;
    // One tick makes one try. If that try fails, FailConnect starts the timer again.
    _reconnectTimer->Stop();
    DoReconnect();
}

void ConnectionLink::DoFocus(bool hasFocus) {
    if (!hasFocus) {
        _isAppFocused = false;
        _lostFocusTime = _now;
        return;
    }
    _isAppFocused = true;
    // The link went down while unfocused or was waiting for a retry; focus brings the reconnect
    // forward.
    if (!_isConnected && _isCanReconnect) {
        DoReconnect();
        return;
    }
    // The link is still up but was in the background too long, and no ping tick has closed it yet.
    // It is closed and opened again.
    if (engine::ElapsedMs(_lostFocusTime, _now) > _settings.BackgroundLifetime) {
        std::weak_ptr<ConnectionLink> weak = weak_from_this();
        DoDisconnect([weak] {
            auto self = weak.lock();
            // Checked again on the main thread, since DisableReconnect may have been called while
            // the callback was queued.
            if (self && self->_isCanReconnect)
                self->Reconnect();
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Disconnecting

void ConnectionLink::Disconnect(std::function<void()> callback) {
    PostAt(Now(), [this, callback = std::move(callback)] { DoDisconnect(callback); });
}

// A call without a callback on a link already DISCONNECTED does nothing. One with a callback goes
// through even then, so the caller gets its answer.
void ConnectionLink::DoDisconnect(std::function<void()> callback) {
    if (!callback && _state == ConnectionState::DISCONNECTED)
        return;
    _disconnectCallback = std::move(callback);
    // Whatever the state: a connect under way is abandoned too.
    TakeAndClose();
    _pingTimer->Stop();
    _isConnected = false;
    OnDisconnect();
}

// Handles a close that began in the protocol. Comparing addresses drops the report of a protocol
// that has already been replaced or taken. The parameter is not used after the reset, which may
// release the last reference.
void ConnectionLink::OnProtocolClosed(Protocol& protocol) {
    if (_protocol.get() != &protocol)
        return;
    _protocol.reset();
    _isWorking = false;
    CloseSocket(std::exchange(_socket, nullptr));
    // Raised here too, so lines already posted for the closed link are not sent on the next one.
    _attemptSeen = ++_attempt;
    if (_shutDown)
        return;
    _now = Now();
    OnDisconnect();
}

// Shared end of a requested and an unrequested close. A callback marks the close as requested: it
// suppresses the retry and, being taken out by exchange, runs at most once. The main thread hears
// of the state first, then drops the old requests, then runs the callback.
void ConnectionLink::OnDisconnect() {
    _isConnected = false;
    _timeoutTimer->Stop();
    _pingTimer->Stop();
    auto callback = std::exchange(_disconnectCallback, nullptr);
    // Armed before the state changes, so whoever sees DISCONNECTED sees the retry coming.
    if (!callback && _isCanReconnect)
        _reconnectTimer->Start();
    SetState(ConnectionState::DISCONNECTED);
    // Told like the replies before it, and limited to this link's requests, so requests of a
    // link made before the report runs are kept.
    std::uint64_t mark = _commands->EndLink();
    Tell([commands = _commands, mark](Connection&) { commands->ClearRequestsUpTo(mark); });
    if (callback)
        Tell([callback](Connection& connection) {
            connection.RunUserCode(callback, "Disconnect callback failed");
        });
}

// Ends the current link without reporting anything; callers do that. The attempt rises even when
// nothing is open, for instance from 4 to 5, after which completions and lines marked 4 are
// ignored.
void ConnectionLink::TakeAndClose() {
    _attemptSeen = ++_attempt;
    _isWorking = false;
    // Both fields are emptied before Close is called, so a close report arriving from inside it
    // finds no match in OnProtocolClosed.
    auto protocol = std::exchange(_protocol, nullptr);
    auto socket = std::exchange(_socket, nullptr);
    if (protocol) {
        protocol->Detach();
        protocol->Close();
    }
    CloseSocket(socket);
}

void ConnectionLink::CloseSocket(const std::shared_ptr<Socket>& socket) {
    if (!socket)
        return;
    // Posted to the socket's own executor, so it never runs beside another handler using the
    // socket. Errors are ignored because shutdown fails on a socket that never connected.
    asio::post(socket->get_executor(), [socket] {
        std::error_code ignored;
        socket->shutdown(Socket::shutdown_both, ignored);
        socket->close(ignored);
    });
}

// ---------------------------------------------------------------------------------------------
// Sending

int ConnectionLink::NextRequestId() {
    int id = _requestId.load();
    // Returns the old value and stores its successor; after MAX_REQUEST_ID comes 1. A failed
    // exchange reloads id, so two threads cannot both take the same step.
    while (!_requestId.compare_exchange_weak(id, id >= Connection::MAX_REQUEST_ID ? 1 : id + 1)) {
    }
    return id;
}

void ConnectionLink::Send(std::string line, std::uint64_t attempt) {
    asio::post(_strand, [self = shared_from_this(), line = std::move(line), attempt]() mutable {
        // The attempt is compared on the strand, at the moment of sending, because the link may
        // have changed while the line was queued.
        if (self->_shutDown || attempt != self->_attempt || !self->_protocol)
            return;
        self->_protocol->Send(std::move(line));
    });
}

// ---------------------------------------------------------------------------------------------
// Protocol entry points (on the strand, inside the read handler)

void ConnectionLink::ProccessRequest(const Package& package) {
    // INT_MIN is turned away before the negation below, which would overflow an int.
    if (package.Id == INT_MIN || _shutDown)
        return;  // no request has that id
    Json data = package.Data;
    // A negative id marks an error reply to the request with the positive one. Id -7 with data
    // ["5"] completes request 7 with ["5", "ERROR", link name, request name], the layout that
    // Connector::IsRequestValidated reads.
    if (package.Id < 0) {
        if (!data)
            data = Json::Array();
        data.Add("ERROR");
        data.Add(_name);
        data.Add(_commands->GetRequestName(package.Id));
    }
    int id = package.Id < 0 ? -package.Id : package.Id;
    // The reply completes the registration pending now, not a later one that takes the id.
    std::uint64_t serial = _commands->PendingSerial(id);
    if (serial == 0)
        return;
    // Sync requests complete on the main thread in queue order with the state reports; the others
    // complete right here, on the strand.
    if (_commands->IsSyncRequest(id))
        Tell([commands = _commands, id, data, serial](Connection&) {
            commands->InvokeCallback(id, data, serial);
        });
    else
        _commands->InvokeCallback(id, data, serial);
}

// Server commands follow the same split as replies: sync ones go through the main queue, the rest
// run inside the read handler and hold up the strand while they do.
void ConnectionLink::ProcessCommand(const std::string& command, Json data) {
    if (_shutDown)
        return;
    if (_commands->IsSyncOn(command))
        Tell([commands = _commands, command, data](Connection&) {
            commands->InvokeOnCommand(command, data);
        });
    else
        _commands->InvokeOnCommand(command, data);
}
