#pragma once
// Pending requests and push handlers of one connection.
//
// What a request's callback receives (an absent Json means no array at all):
//   success reply with fields       the fields, then the parameter array (if sent with one)
//   success reply without fields    [parameters] if sent with parameters, else absent
//   error reply                     code, further fields, "ERROR", name, request code, [params]
//   no reply within RPCTimeout      "RT", "ERROR", name, request code, [params]
//   disconnect or cancel first      never called
// A request completes at most once: whichever of reply and time-out comes first wins.
//
// All tables are guarded by one lock; callbacks and handlers always run outside it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/timer/Timer.h"
#include "foundation/Json.h"

class ConnectionHost;

// Made with std::make_shared: queued time-outs hold it weakly.
class CommandController : public std::enable_shared_from_this<CommandController> {
public:
    static constexpr int TIMER_INTERVAL = 1000;

    using Callback = std::function<void(Json data)>;

    CommandController(std::string name, ConnectionHost& host);
    ~CommandController();
    CommandController(const CommandController&) = delete;
    CommandController& operator=(const CommandController&) = delete;

    // Requests.
    // Registers nothing when id <= 0, the callback is empty or the id is already pending (a
    // request left from an earlier link gives its id up instead).
    void AddCallback(int id, const std::string& request, Callback callback, Json param,
                     bool isSync);
    // Completes a pending request with a reply's data; an id that is not pending is ignored.
    // With a serial (from PendingSerial when the reply arrived), only that very registration is
    // completed, not a later request that took the same id meanwhile.
    void InvokeCallback(int id, Json data, std::uint64_t serial = 0);
    void RemoveRequest(int id);
    void ClearRequests();
    // The registration serial of a pending id, 0 when not pending.
    std::uint64_t PendingSerial(int id) const;
    // Marks the end of a link: requests registered so far belong to it. Returns the mark for
    // ClearRequestsUpTo, which forgets exactly those and keeps later ones.
    std::uint64_t EndLink();
    void ClearRequestsUpTo(std::uint64_t mark);
    std::string GetRequestName(int id) const;  // of |id|; "unknown" when not pending
    bool IsSyncRequest(int id) const;
    bool IsPending(int id) const;
    std::size_t PendingCount() const;

    // Pushes. The first registration of a code fixes its thread choice for good. Each
    // registration returns its own id; `key` (for example the registering object) lets the owner
    // remove its latest registration without keeping the id.
    int AddOn(const std::string& command, Callback callback, bool isSync,
              const void* key = nullptr);
    // Removes that one registration.
    void RemoveOn(const std::string& command, int registration);
    // Removes the newest registration of the code made with `key`.
    void RemoveOn(const std::string& command, const void* key);
    bool IsSyncOn(const std::string& command) const;
    // Runs the code's handlers in registration order, over the list as it stood when the push
    // arrived: handlers added meanwhile wait for the next push, handlers removed meanwhile and
    // not yet reached are skipped. A failing handler does not stop the others.
    void InvokeOnCommand(const std::string& command, Json data);

private:
    struct Pending {
        Callback callback;
        Json param;
        std::string name;
        bool isSync = false;
        engine::TimerClock::time_point time;
        std::uint64_t serial = 0;
        bool timingOut = false;
    };
    struct Handler {
        int registration = 0;
        const void* key = nullptr;
        Callback callback;
        bool removed = false;  // guarded by _lock
    };
    struct HandlerList {
        bool isSync = false;
        std::vector<std::shared_ptr<Handler>> handlers;
    };

    void CheckTimeouts();
    void StopTimerIfIdle();  // with _lock held
    void Run(const Callback& callback, Json data, const char* what);

    std::string _name;
    ConnectionHost& _host;
    mutable std::mutex _lock;
    std::unordered_map<int, Pending> _callbackMap;
    std::map<std::string, HandlerList> _commandMap;
    std::uint64_t _nextSerial = 1;
    std::uint64_t _linkMark = 0;  // requests with a serial up to this belong to ended links
    int _nextRegistration = 1;
    std::unique_ptr<engine::Timer> _timer;
};
