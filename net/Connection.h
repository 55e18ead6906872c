#pragma once
// One named, long-lived link to a server ("user" or "game"): owns the socket and its Protocol,
// numbers requests, supervises the link with pings, times out connects, reconnects a limited
// number of times, drops and restores the link around pauses of use, and carries results to the
// main thread through its action queue (drained each frame while the app has focus).
//
// Threads: the main thread (public operations, the drain, focus), the link's strand (connect
// completion, reading, dispatch for reading-thread handlers) and timer threads (ping, connect
// time-out, reconnect). The socket and protocol are swapped under one lock that is never held
// while user code runs; flags and times are atomics.
//
// Sections: constants and types, set-up, connecting, requests and pushes, properties, events,
// protocol entry points, engine callbacks, internals.

#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/timer/Timer.h"
#include "foundation/Json.h"
#include "net/CommandController.h"
#include "net/ConnectionHost.h"
#include "net/ConnectionState.h"
#include "net/Protocol.h"

class Connection : public engine::Component, public ProtocolListener {
public:
    static constexpr int PING_TIMER_INTERVAL = 500;
    static constexpr int TIMER_INTERVAL = 1000;
    static constexpr int SYNC_MAX = 256;
    static constexpr int RECONNECT_LIMIT = 3;
    static constexpr int MAX_REQUEST_ID = 10000000;

    using Callback = CommandController::Callback;
    using Clock = engine::TimerClock;

    // ---- Set-up. The host must outlive the connection.
    void Init(const std::string& name, ConnectionHost& host);
    const std::string& Name() const { return _name; }

    // ---- Connecting. Outcomes reach the callbacks on the main thread.
    void Connect(const std::string& host, int port, std::function<void()> successCallback,
                 std::function<void(ConnectionState)> failureCallback, bool isUseSSL);
    void Reconnect();
    // `callback` (may be empty) runs on the main thread once the disconnect was processed.
    void Disconnect(std::function<void()> callback);
    void DisableReconnect() { _isCanReconnect = false; }

    // ---- Requests and pushes. `action` may be empty (the line is still sent). With isSync the
    // callback runs on the main thread, otherwise on the reading thread.
    int SendRequest(const std::string& request, Json message, Callback action, bool isSync);
    int SendRequest(const std::string& request, Callback action, bool isSync);
    void SendCommand(const std::string& command, Json data = Json());
    void CancelRequest(int id) { _commandController->RemoveRequest(id); }
    // Returns the registration; `key` lets Off(command, key) remove the latest one made with it.
    int On(const std::string& command, Callback action, bool isSync, const void* key = nullptr) {
        return _commandController->AddOn(command, std::move(action), isSync, key);
    }
    void Off(const std::string& command, int registration) {
        _commandController->RemoveOn(command, registration);
    }
    void Off(const std::string& command, const void* key) {
        _commandController->RemoveOn(command, key);
    }

    // ---- Properties.
    bool IsConnected() const { return _isConnected; }
    int Ping() const { return _pingValue; }
    CommandController& Commander() { return *_commandController; }
    ConnectionState State() const { return _connectionState; }
    // Server time in ms since 1970-01-01 UTC; setting it also sets TimeDiff (server minus local).
    long long TimeStamp() const { return _timeStamp; }
    void SetTimeStamp(long long milliseconds);
    std::chrono::milliseconds TimeDiff() const { return std::chrono::milliseconds(_diff.load()); }

    // ---- Events, delivered on the main thread. Add/Remove from any thread.
    int AddStateChanged(std::function<void(ConnectionState)> handler);
    void RemoveStateChanged(int id);
    // Raised when the automatic reconnects are used up.
    int AddReconnectNeeded(std::function<void(const std::string& name)> handler);
    void RemoveReconnectNeeded(int id);

    // Queues an action for the main thread (any thread).
    void Sync(std::function<void()> action);

    // ---- Called by the protocol, on the reading thread.
    void ProccessRequest(const Package& package) override;
    void ProcessCommand(const std::string& command, Json data) override;
    void OnProtocolClosed(Protocol& protocol) override;
    // The link went down (a disconnect, or the server ended the stream).
    void OnDisconnect();

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    using Socket = asio::ip::tcp::socket;
    template <class F>
    struct Handlers {
        std::mutex lock;
        int nextId = 1;
        std::vector<std::pair<int, F>> list;

        int Add(F handler) {
            std::lock_guard guard(lock);
            int id = nextId++;
            list.emplace_back(id, std::move(handler));
            return id;
        }
        void Remove(int id) {
            std::lock_guard guard(lock);
            std::erase_if(list, [id](auto& entry) { return entry.first == id; });
        }
        bool Empty() {
            std::lock_guard guard(lock);
            return list.empty();
        }
        // A copy to run outside the lock: a handler may add or remove handlers.
        std::vector<F> Snapshot() {
            std::lock_guard guard(lock);
            std::vector<F> handlers;
            for (auto& [id, handler] : list)
                handlers.push_back(handler);
            return handlers;
        }
    };
    // A link taken out of the connection, to be closed outside _linkLock.
    struct TakenLink {
        std::shared_ptr<Protocol> protocol;
        std::shared_ptr<Socket> socket;
    };

    std::weak_ptr<Connection> WeakSelf();
    Clock::time_point Now() const { return _host->Timers().Now(); }
    void SetState(ConnectionState state);
    void OnConnected(std::uint64_t attempt, std::shared_ptr<Socket> socket, std::error_code ec);
    void OnProtocolStarted(std::uint64_t attempt, const std::string& error);
    void FailConnect(const std::string& reason);  // with _linkLock held
    // With _linkLock held: queues the failure callback with state.
    void ReportConnectFailure(ConnectionState state);
    // With _linkLock held: takes the link out and makes completions of its attempt stale.
    TakenLink TakeLink();
    static void CloseLink(const TakenLink& link);
    void ConnectTimeoutCheck();
    void PingCheck();
    void ReconnectTick();
    void OnPing();
    void DrainActions();
    void RunUserCode(const std::function<void()>& action, const char* what);
    static void CloseSocket(const std::shared_ptr<Socket>& socket);

    std::string _name;
    ConnectionHost* _host = nullptr;
    std::shared_ptr<CommandController> _commandController;
    std::unique_ptr<engine::Timer> _timeoutTimer;
    std::unique_ptr<engine::Timer> _reconnectTimer;
    std::unique_ptr<engine::Timer> _pingTimer;

    // The link, swapped under _linkLock. Every connect, disconnect and time-out bumps _attempt,
    // so completions of an earlier attempt know they are stale.
    std::recursive_mutex _linkLock;
    std::shared_ptr<Socket> _socket;
    std::shared_ptr<Protocol> _protocol;
    std::uint64_t _attempt = 0;
    std::string _hostName;
    int _port = -1;
    bool _isUseSSL = false;
    std::function<void()> _successCallback;
    std::function<void(ConnectionState)> _failureCallback;
    std::function<void()> _disconnectCallback;
    int _requestId = 1;

    std::atomic<ConnectionState> _connectionState{ConnectionState::CLOSED};
    std::atomic<Clock::time_point> _connectTime{};
    std::atomic<Clock::time_point> _lastActionTime{};
    std::atomic<Clock::time_point> _lostFocusTime{};
    std::atomic<Clock::time_point> _pingTime{};
    std::atomic<int> _reconnectCount{0};
    std::atomic<bool> _isCanReconnect{true};
    std::atomic<bool> _isConnected{false};
    std::atomic<bool> _isPingSent{false};
    std::atomic<int> _pingValue{0};
    std::atomic<bool> _isAppFocused{true};
    std::atomic<long long> _timeStamp{0};
    std::atomic<long long> _diff{0};
    std::atomic<bool> _destroyed{false};

    std::mutex _lockObject;
    std::vector<std::function<void()>> _actions;

    Handlers<std::function<void(ConnectionState)>> _stateHandlers;
    Handlers<std::function<void(const std::string&)>> _reconnectHandlers;
};
