#pragma once
// The pool-thread half of a Connection: the socket, its Protocol, the connect, ping and
// reconnect timers and the attempt number. It is a plain object that lives on its strand: every
// member without an atomic is touched there only, so it needs no lock. Pool threads hold only
// this object, never the Connection component.
//
// The component talks to it by posting operations (Connect, Disconnect, Reconnect, focus,
// lines to send); the link reports back by posting to the engine's main-thread queue with a
// weak handle to the component, behind the component's focus gate. Timer callbacks only post
// the instant they fired at; the check itself runs on the strand.
//
// Sections: types, operations posted by the component, values read from any thread, protocol
// entry points, internals.

#include <asio/ip/tcp.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/MainQueue.h"
#include "engine/timer/Timer.h"
#include "foundation/Json.h"
#include "net/ConnectionHost.h"
#include "net/ConnectionState.h"
#include "net/Protocol.h"

class CommandController;
class Connection;

class ConnectionLink : public ProtocolListener,
                       public std::enable_shared_from_this<ConnectionLink> {
public:
    using Clock = engine::TimerClock;
    using Strand = asio::strand<asio::io_context::executor_type>;
    // Work for the main thread; it runs only while the component is alive.
    using Report = std::function<void(Connection&)>;

    struct Setup {
        std::string name;
        asio::io_context* context = nullptr;
        std::shared_ptr<engine::Timers> timers;  // makes the link's timers; the first clock
        std::shared_ptr<CommandController> commands;
        std::shared_ptr<engine::MainQueue> queue;
        std::shared_ptr<engine::MainQueue::Gate> gate;
        std::weak_ptr<Connection> owner;
        ConnectionSettings settings;
        // Where failures of the link itself go (a copy of the host's transport log).
        std::function<void(const std::string&)> log;
    };

    // Made with std::make_shared, on the main thread.
    static std::shared_ptr<ConnectionLink> Make(Setup setup);
    ~ConnectionLink() override;
    ConnectionLink(const ConnectionLink&) = delete;
    ConnectionLink& operator=(const ConnectionLink&) = delete;

    // ---- Operations, from any thread; each runs later on the strand, in posting order.
    void Connect(std::string host, int port, TransportSettings transport, bool isUseSSL,
                 std::function<void()> success, std::function<void(ConnectionState)> failure);
    void Reconnect();
    void Disconnect(std::function<void()> callback);
    void SetFocus(bool hasFocus);
    void SetSettings(const ConnectionSettings& settings);
    // A whole encoded line, sent when the link of `attempt` is still the one up.
    void Send(std::string line, std::uint64_t attempt);
    // Runs `work` on the strand after everything posted before it.
    void Post(std::function<void()> work);
    // Main thread, when the component goes: the timers stop at once, the socket closes on the
    // strand, and nothing more is reported.
    void Shutdown();

    // ---- Values for the component, any thread.
    ConnectionState State() const { return _state; }
    bool IsConnected() const { return _isConnected; }
    bool CanSend() const { return _isWorking; }
    std::uint64_t Attempt() const { return _attemptSeen; }
    int Ping() const { return _pingValue; }
    void DisableReconnect() { _isCanReconnect = false; }
    bool IsCanReconnect() const { return _isCanReconnect; }
    // Request ids 1 .. MAX_REQUEST_ID, wrapping; they restart on every connect.
    int NextRequestId();
    void TouchAction(Clock::time_point when) { _lastActionTime = when; }
    // The clock of the host's current timers (tests may replace them); any thread.
    Clock::time_point Now() const;
    void SetClock(std::shared_ptr<engine::Timers> clock);

    // ---- Called by the protocol, on the strand.
    void ProccessRequest(const Package& package) override;
    void ProcessCommand(const std::string& command, Json data) override;
    void OnProtocolClosed(Protocol& protocol) override;

private:
    using Socket = asio::ip::tcp::socket;
    explicit ConnectionLink(Setup setup);
    void MakeTimers();

    // Runs `work` on the strand with `at` as the instant of the event.
    void PostAt(Clock::time_point at, std::function<void()> work);
    void Tell(Report report);  // to the main thread, behind the focus gate
    void SetState(ConnectionState state);

    void DoConnect(std::string host, int port, TransportSettings transport, bool isUseSSL,
                   std::function<void()> success, std::function<void(ConnectionState)> failure);
    void DoReconnect();
    void DoDisconnect(std::function<void()> callback);
    void DoFocus(bool hasFocus);
    void OnConnected(std::uint64_t attempt, const std::shared_ptr<Socket>& socket,
                     std::error_code ec);
    void OnProtocolStarted(std::uint64_t attempt, const std::string& error);
    void FailConnect(const std::string& reason);
    void ReportConnectFailure(ConnectionState state);
    void OnDisconnect();
    void TakeAndClose();  // the current socket and protocol, if any; bumps the attempt
    void ConnectTimeoutCheck();
    void PingCheck();
    void ReconnectTick();
    void SendPing();
    void OnPing();
    static void CloseSocket(const std::shared_ptr<Socket>& socket);

    const std::string _name;
    Strand _strand;
    const std::shared_ptr<engine::Timers> _source;  // kept while its timers live
    mutable std::mutex _clockLock;
    std::shared_ptr<engine::Timers> _clock;  // guarded by _clockLock
    const std::shared_ptr<CommandController> _commands;
    const std::shared_ptr<engine::MainQueue> _queue;
    const std::shared_ptr<engine::MainQueue::Gate> _gate;
    const std::weak_ptr<Connection> _owner;
    const std::function<void(const std::string&)> _log;
    std::unique_ptr<engine::Timer> _timeoutTimer;
    std::unique_ptr<engine::Timer> _reconnectTimer;
    std::unique_ptr<engine::Timer> _pingTimer;

    // The strand's own state.
    Clock::time_point _now;  // the instant of the event being handled
    ConnectionSettings _settings;
    std::shared_ptr<Socket> _socket;
    std::shared_ptr<Protocol> _protocol;
    std::uint64_t _attempt = 0;
    std::string _hostName;
    int _port = -1;
    bool _isUseSSL = false;
    TransportSettings _transport;
    std::function<void()> _successCallback;
    std::function<void(ConnectionState)> _failureCallback;
    std::function<void()> _disconnectCallback;
    int _reconnectCount = 0;
    bool _isPingSent = false;
    bool _isAppFocused = true;
    Clock::time_point _connectTime{};
    Clock::time_point _lostFocusTime{};
    Clock::time_point _pingTime{};

    // Read by the component, written on the strand (the first three) or by the component.
    std::atomic<ConnectionState> _state{ConnectionState::CLOSED};
    std::atomic<bool> _isConnected{false};
    std::atomic<bool> _isWorking{false};
    std::atomic<std::uint64_t> _attemptSeen{0};
    std::atomic<int> _pingValue{0};
    std::atomic<bool> _isCanReconnect{true};
    std::atomic<int> _requestId{1};
    std::atomic<Clock::time_point> _lastActionTime{};
    std::atomic<bool> _shutDown{false};
};
