#pragma once
// One named, long-lived link to a server ("user" or "game"): numbers requests, keeps the request
// table and the push handlers, raises the state events, and hands the socket work to its
// ConnectionLink (the pool-thread half: socket, protocol, pings, connect time-out, a limited
// number of reconnects, drops and restores around pauses of use).
//
// Threads: the public operations and the events belong to the main thread (SendRequest,
// SendCommand, On and Off may also come from a reading-thread handler). The link runs on its
// strand and reports back through the engine's main-thread queue behind a gate that holds the
// reports, in order, while the app has no focus.
//
// Sections: constants and types, set-up, connecting, requests and pushes, properties, events,
// engine callbacks, internals.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/MainQueue.h"
#include "engine/timer/Timer.h"
#include "foundation/Json.h"
#include "net/CommandController.h"
#include "net/ConnectionHost.h"
#include "net/ConnectionState.h"

class ConnectionLink;

class Connection : public engine::Component {
public:
    static constexpr int PING_TIMER_INTERVAL = 500;
    static constexpr int TIMER_INTERVAL = 1000;
    static constexpr int SYNC_MAX = 256;
    static constexpr int RECONNECT_LIMIT = 3;
    static constexpr int MAX_REQUEST_ID = 10000000;

    using Callback = CommandController::Callback;
    using Clock = engine::TimerClock;

    Connection();
    ~Connection() override;

    // ---- Set-up. The host must outlive the connection.
    void Init(const std::string& name, ConnectionHost& host);
    const std::string& Name() const { return _name; }

    // ---- Connecting. Outcomes reach the callbacks on the main thread.
    void Connect(const std::string& host, int port, std::function<void()> successCallback,
                 std::function<void(ConnectionState)> failureCallback, bool isUseSSL);
    void Reconnect();
    // `callback` (may be empty) runs on the main thread once the disconnect was processed.
    void Disconnect(std::function<void()> callback);
    void DisableReconnect();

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
    bool IsConnected() const;
    int Ping() const;
    CommandController& Commander() { return *_commandController; }
    ConnectionState State() const;
    // Server time in ms since 1970-01-01 UTC; setting it also sets TimeDiff (server minus local).
    long long TimeStamp() const { return _timeStamp; }
    void SetTimeStamp(long long milliseconds);
    // The server time as a reply carries it: anything but an integer (or an integral double)
    // whose difference to the local clock fits leaves the time and the difference as they are.
    void SetTimeStamp(const Json& serverTime);
    std::chrono::milliseconds TimeDiff() const { return std::chrono::milliseconds(_diff.load()); }

    // ---- Events, delivered on the main thread. Add/Remove from any thread.
    int AddStateChanged(std::function<void(ConnectionState)> handler);
    void RemoveStateChanged(int id);
    // Raised when the automatic reconnects are used up.
    int AddReconnectNeeded(std::function<void(const std::string& name)> handler);
    void RemoveReconnectNeeded(int id);

    // Queues an action for the main thread (any thread); it waits while the app has no focus.
    void Sync(std::function<void()> action);

    // The pool-thread half, for diagnostics and tests (Post on it runs after everything posted
    // before). Null before Init.
    const std::shared_ptr<ConnectionLink>& Link() const { return _link; }

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    friend class ConnectionLink;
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
        // A copy to run outside the lock: a handler may add or remove handlers.
        std::vector<F> Snapshot() {
            std::lock_guard guard(lock);
            std::vector<F> handlers;
            for (auto& [id, handler] : list)
                handlers.push_back(handler);
            return handlers;
        }
    };

    // Reports of the link, on the main thread.
    void RaiseStateChanged(ConnectionState state);
    void RaiseReconnectNeeded();
    void RunUserCode(const std::function<void()>& action, const char* what);
    void PushSettings();
    void FollowTimers();  // the host's timers may be replaced (tests)

    std::string _name;
    ConnectionHost* _host = nullptr;
    std::shared_ptr<CommandController> _commandController;
    std::shared_ptr<ConnectionLink> _link;
    std::shared_ptr<engine::MainQueue> _queue;
    std::shared_ptr<engine::MainQueue::Gate> _gate;
    ConnectionSettings _pushedSettings;
    std::shared_ptr<engine::Timers> _clock;

    std::atomic<long long> _timeStamp{0};
    std::atomic<long long> _diff{0};

    Handlers<std::function<void(ConnectionState)>> _stateHandlers;
    Handlers<std::function<void(const std::string&)>> _reconnectHandlers;
};
