/*
 * Gives the main thread its view of one server connection and passes the socket work to a
 * ConnectionLink. Init must come first: it builds the request table, the gated main-thread queue
 * and the link that shares both. A request is entered in the table, encoded and handed to the
 * link. State reports come back through the Raise methods, which run user handlers with their
 * exceptions caught. Update carries changed settings and timers over to the link on each call.
 */
#include "net/Connection.h"

#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/Engine.h"
#include "net/ConnectionLink.h"
#include "net/PackageProtocol.h"

// Sections: set-up, connecting, requests and pushes, server time, events and reports, engine
// callbacks.

// ---------------------------------------------------------------------------------------------
// Set-up

Connection::Connection() = default;
Connection::~Connection() = default;

// The table, queue, gate and clock are made before the link because its setup takes them all.
void Connection::Init(const std::string& name, ConnectionHost& host) {
    _name = name;
    _host = &host;
    _commandController = std::make_shared<CommandController>(name, host);
    auto& engine = engine::Engine::Current();
    _queue = engine.mainQueue();
    _gate = _queue->MakeGate();
    // An app that starts without focus starts with the gate closed, so reports wait from the
    // beginning.
    _queue->SetOpen(_gate, engine.HasFocus());
    _pushedSettings = host.Settings();

    ConnectionLink::Setup setup;
    setup.name = name;
    setup.context = &host.IoContext();
    _clock = host.TimersHandle();
    setup.timers = _clock;
    setup.commands = _commandController;
    setup.queue = _queue;
    setup.gate = _gate;
    // Needs this object to be owned by a shared_ptr already, so Init cannot be called from a
    // constructor.
    setup.owner = std::static_pointer_cast<Connection>(shared_from_this());
    setup.settings = _pushedSettings;
    setup.log = host.Transport().Log;
    _link = ConnectionLink::Make(std::move(setup));
    if (!engine.HasFocus())
        _link->SetFocus(false);
}

void Connection::FollowTimers() {
    // Compared by address, because the default TimersHandle builds a new, non-owning shared_ptr at
    // each call.
    auto clock = _host->TimersHandle();
    if (clock.get() == _clock.get())
        return;
    _clock = clock;
    _link->SetClock(std::move(clock));
}

// The link reads its copy of the tuning values; new ones go over when they change.
void Connection::PushSettings() {
    if (!_host || !_link)
        return;
    FollowTimers();
    ConnectionSettings now = _host->Settings();
    const ConnectionSettings& was = _pushedSettings;
    // Compared field by field. A field added to ConnectionSettings must be added here as well, or
    // a change to it alone never reaches the link.
    if (now.PingTimeout == was.PingTimeout && now.ConnectionTimeout == was.ConnectionTimeout &&
        now.ReconnectInterval == was.ReconnectInterval &&
        now.BackgroundLifetime == was.BackgroundLifetime && now.RPCTimeout == was.RPCTimeout &&
        now.IsOverlay == was.IsOverlay)
        return;
    _pushedSettings = now;
    _link->SetSettings(now);
}

// ---------------------------------------------------------------------------------------------
// Connecting

void Connection::Connect(const std::string& host, int port, std::function<void()> successCallback,
                         std::function<void(ConnectionState)> failureCallback, bool isUseSSL) {
    if (!_link || IsDestroyed())
        return;
    // Brings the link up to date now, without waiting for the next Update.
    PushSettings();
    // The transport settings are read afresh for each Connect. Reconnect passes none.
    _link->Connect(host, port, _host->Transport(), isUseSSL, std::move(successCallback),
                   std::move(failureCallback));
}

void Connection::Reconnect() {
    if (_link && !IsDestroyed())
        _link->Reconnect();
}

void Connection::Disconnect(std::function<void()> callback) {
    if (_link && !IsDestroyed())
        _link->Disconnect(std::move(callback));
}

void Connection::DisableReconnect() {
    if (_link)
        _link->DisableReconnect();
}

// ---------------------------------------------------------------------------------------------
// Requests and pushes

int Connection::SendRequest(const std::string& request, Json message, Callback action,
                            bool isSync) {
    // FollowTimers changes _clock without a lock, so calls from a reading thread skip it.
    if (engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread())
        FollowTimers();
    _link->TouchAction(_link->Now());
    int id = _link->NextRequestId();
    // Entered before the line goes out, since a fast reply would otherwise find no entry and be
    // ignored.
    _commandController->AddCallback(id, request, std::move(action), message, isSync);
    // Without a usable link nothing is sent, but the id is still returned and the entry stays, so
    // the callback can still get its "RT" time-out.
    if (_link->CanSend()) {
        // Read before encoding, so the line is tied to the attempt that was current when the check
        // passed.
        std::uint64_t attempt = _link->Attempt();
        std::string line;
        try {
            // Encoded here: a code or parameters that cannot be written fail in the caller, and
            // the array sent is the one passed now, whatever is done to it later.
            line = PackageProtocol::Encode(request + "." + std::to_string(id), message);
        } catch (...) {
            // The callback is not left to time out later.
            _commandController->RemoveRequest(id);
            throw;
        }
        _link->Send(std::move(line), attempt);
    }
    return id;
}

int Connection::SendRequest(const std::string& request, Callback action, bool isSync) {
    // The absent Json also means that no parameter array is added to what the callback receives.
    return SendRequest(request, Json(), std::move(action), isSync);
}

// Has no id and no table entry: when the link cannot send, the command is dropped without notice.
// An encoding failure goes to the caller.
void Connection::SendCommand(const std::string& command, Json data) {
    _link->TouchAction(_link->Now());
    if (_link->CanSend())
        _link->Send(PackageProtocol::Encode(command, data), _link->Attempt());
}

// ---------------------------------------------------------------------------------------------
// Properties and server time

bool Connection::IsConnected() const {
    return _link && _link->IsConnected();
}

int Connection::Ping() const {
    return _link ? _link->Ping() : 0;
}

ConnectionState Connection::State() const {
    return _link ? _link->State() : ConnectionState::CLOSED;
}

void Connection::SetTimeStamp(long long milliseconds) {
    // The difference is taken against the clock the count-downs read: the engine's on the main
    // thread (a manual clock in tests), the system's elsewhere.
    auto now = engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread()
                   ? engine::Engine::Current().time().Now()
                   : std::chrono::system_clock::now();
    long long local =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Server minus local: a server time of 1000500 against a local 1000000 gives 500. On overflow
    // the old time and difference both stay.
    long long diff = 0;
    // A time so far off that the difference does not fit is no time at all.
    if (__builtin_sub_overflow(milliseconds, local, &diff))
        return;
    _timeStamp = milliseconds;
    _diff = diff;
}

void Connection::SetTimeStamp(const Json& serverTime) {
    if (serverTime.IsAbsent() || !serverTime.IsNumber())
        return;
    // Integers skip the double path, which would round values beyond 2^53.
    if (serverTime.IsInt()) {
        SetTimeStamp(static_cast<long long>(serverTime.AsInt64()));
        return;
    }
    double value = serverTime.AsDouble();
    // Within ±2^62 the conversion is exact enough and cannot overflow.
    constexpr double LIMIT = 4611686018427387904.0;
    // Written as a negated range so that NaN, for which both comparisons are false, is turned away
    // too.
    if (!(value > -LIMIT && value < LIMIT))
        return;
    SetTimeStamp(static_cast<long long>(value));
}

// ---------------------------------------------------------------------------------------------
// Events and reports

int Connection::AddStateChanged(std::function<void(ConnectionState)> handler) {
    // Each of the two handler lists numbers from 1 by itself, so an id is only good for the Remove
    // method of the same event.
    return _stateHandlers.Add(std::move(handler));
}

void Connection::RemoveStateChanged(int id) {
    _stateHandlers.Remove(id);
}

int Connection::AddReconnectNeeded(std::function<void(const std::string&)> handler) {
    return _reconnectHandlers.Add(std::move(handler));
}

void Connection::RemoveReconnectNeeded(int id) {
    _reconnectHandlers.Remove(id);
}

// Does nothing before Init or with an empty action. The queued action holds the connection weakly
// and is skipped once it is gone.
void Connection::Sync(std::function<void()> action) {
    if (!_queue || !action)
        return;
    std::weak_ptr<Connection> weak = std::static_pointer_cast<Connection>(shared_from_this());
    _queue->Post(
        weak,
        [weak, action = std::move(action)] {
            if (auto self = weak.lock())
                self->RunUserCode(action, "Connection action failed");
        },
        _gate);
}

void Connection::RaiseStateChanged(ConnectionState state) {
    // Runs over a copy, so a handler removed by an earlier one is still called this time, unlike
    // push handlers, which are checked again before their turn.
    for (auto& handler : _stateHandlers.Snapshot())
        RunUserCode([&] { handler(state); }, "State handler failed");
}

void Connection::RaiseReconnectNeeded() {
    for (auto& handler : _reconnectHandlers.Snapshot())
        RunUserCode([&] { handler(_name); }, "Reconnect-needed handler failed");
}

// Reports through _host, so it must not run before Init. Catching here keeps one failing handler
// from stopping the next.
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
    PushSettings();
}

void Connection::OnApplicationFocus(bool hasFocus) {
    if (!_link)
        return;
    // Reports wait behind the gate while the app has no focus, and keep their order.
    _queue->SetOpen(_gate, hasFocus);
    _link->SetFocus(hasFocus);
}

void Connection::OnDestroy() {
    if (!_link)
        return;
    _link->Shutdown();
    // Requests still waiting are forgotten without a call to their callbacks, and the check timer
    // stops.
    _commandController->ClearRequests();
}
