/*
 * Keeps a connection's requests that await a reply and its push handlers, in two tables under one
 * lock. AddCallback enters a request and starts the timer. InvokeCallback or a time-out queued by
 * CheckTimeouts then takes it out under the lock and runs its callback after letting go, so the
 * callback may call back in. Ids can be reused, so a rising serial tells one registration from the
 * next. Push handlers stay until removed, and InvokeOnCommand runs them from a copy of the list.
 */
#include "net/CommandController.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "net/ConnectionHost.h"

CommandController::CommandController(std::string name, ConnectionHost& host)
    : _name(std::move(name)), _host(host) {
    // The timer gets a plain this because weak_from_this() is still empty inside a constructor.
    _timer = _host.Timers().Create(std::chrono::milliseconds(TIMER_INTERVAL),
                                   [this] { CheckTimeouts(); });
}

CommandController::~CommandController() {
    _timer.reset();
}

// ---------------------------------------------------------------------------------------------
// Requests

void CommandController::AddCallback(int id, const std::string& request, Callback callback,
                                    Json param, bool isSync) {
    if (id <= 0 || !callback)
        return;
    std::lock_guard lock(_lock);
    auto found = _callbackMap.find(id);
    // An id still held by the current link is refused, one from an ended link is taken over. After
    // EndLink set the mark to 3, an entry with serial 2 is replaced, while one with serial 4
    // stays.
    if (found != _callbackMap.end() && found->second.serial > _linkMark)
        return;
    Pending& pending = _callbackMap[id];
    // Clears what a replaced entry left behind. A timingOut still set from the old request would
    // make CheckTimeouts skip the new one for good.
    pending = Pending{};
    pending.callback = std::move(callback);
    pending.param = std::move(param);
    pending.name = request;
    pending.isSync = isSync;
    pending.time = _host.Timers().Now();
    pending.serial = _nextSerial++;
    // Started under the lock, so a StopTimerIfIdle that found the table empty cannot stop the
    // timer after this entry went in.
    _timer->Start();
}

void CommandController::InvokeCallback(int id, Json data, std::uint64_t serial) {
    Pending pending;
    {
        std::lock_guard lock(_lock);
        auto found = _callbackMap.find(id);
        if (found == _callbackMap.end())
            return;
        // Serials start at 1, which leaves 0 free to mean "whatever is pending under this id".
        if (serial != 0 && found->second.serial != serial)
            return;
        // Taken out before the call, so a time-out racing with this reply cannot run it again.
        pending = std::move(found->second);
        _callbackMap.erase(found);
        StopTimerIfIdle();
    }
    if (pending.param) {
        if (!data)
            data = Json::Array();
        // The parameters go in as one last element: fields [5, 6] sent with [1] arrive as [5, 6,
        // [1]].
        data.Add(pending.param);
    }
    Run(pending.callback, std::move(data), "Request callback failed");
}

void CommandController::RemoveRequest(int id) {
    std::lock_guard lock(_lock);
    // The callback is dropped uncalled. A time-out already queued for it finds no entry and does
    // nothing.
    _callbackMap.erase(id);
    StopTimerIfIdle();
}

void CommandController::ClearRequests() {
    std::lock_guard lock(_lock);
    _callbackMap.clear();
    _timer->Stop();
}

// InvokeCallback takes 0 as "no check", so a caller has to handle the not pending result itself.
std::uint64_t CommandController::PendingSerial(int id) const {
    std::lock_guard lock(_lock);
    auto found = _callbackMap.find(id);
    return found == _callbackMap.end() ? 0 : found->second.serial;
}

std::uint64_t CommandController::EndLink() {
    std::lock_guard lock(_lock);
    // The last serial handed out: with _nextSerial at 8 the mark is 7. Before the first request it
    // is 0, which matches no entry.
    _linkMark = _nextSerial - 1;
    return _linkMark;
}

// Works from the mark and not from the moment of the call, so it may run late, when the next link
// has already registered requests.
void CommandController::ClearRequestsUpTo(std::uint64_t mark) {
    std::lock_guard lock(_lock);
    for (auto it = _callbackMap.begin(); it != _callbackMap.end();)
        it = it->second.serial <= mark ? _callbackMap.erase(it) : std::next(it);
    StopTimerIfIdle();
}

std::string CommandController::GetRequestName(int id) const {
    std::lock_guard lock(_lock);
    auto found = _callbackMap.find(id < 0 ? -id : id);
    return found == _callbackMap.end() ? "unknown" : found->second.name;
}

bool CommandController::IsSyncRequest(int id) const {
    std::lock_guard lock(_lock);
    // Looked up as given: unlike GetRequestName, a negative id is not turned positive here.
    auto found = _callbackMap.find(id);
    return found != _callbackMap.end() && found->second.isSync;
}

bool CommandController::IsPending(int id) const {
    std::lock_guard lock(_lock);
    return _callbackMap.count(id) != 0;
}

std::size_t CommandController::PendingCount() const {
    std::lock_guard lock(_lock);
    return _callbackMap.size();
}

void CommandController::StopTimerIfIdle() {
    if (_callbackMap.empty())
        _timer->Stop();
}

// Every TIMER_INTERVAL on a timer thread. The "RT" array goes through the executor whatever the
// request's thread choice; until it runs, the request stays pending and a reply may still win.
void CommandController::CheckTimeouts() {
    // Read anew at each check, so a changed limit also counts for requests already waiting.
    int timeout = _host.Settings().RPCTimeout;
    auto now = _host.Timers().Now();
    std::vector<std::pair<int, std::uint64_t>> expired;
    {
        std::lock_guard lock(_lock);
        for (auto& [id, pending] : _callbackMap) {
            // Exactly at the limit is not yet late. With 30000 ms and a check each second, a
            // request expires at the first check past 30000. The flag keeps later checks from
            // queueing it twice.
            if (pending.timingOut || engine::ElapsedMs(pending.time, now) <= timeout)
                continue;
            pending.timingOut = true;
            expired.emplace_back(id, pending.serial);
        }
    }
    // In registration order.
    std::sort(expired.begin(), expired.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto [id, serial] : expired) {
        // Holds the controller weakly and carries the serial, because by the time this runs the
        // controller may be gone or the id reused.
        _host.Sync([weak = weak_from_this(), id, serial] {
            auto self = weak.lock();
            if (!self)
                return;
            Pending pending;
            {
                std::lock_guard lock(self->_lock);
                auto found = self->_callbackMap.find(id);
                // Gone (replied, cancelled, cleared) or the id now belongs to a later request.
                if (found == self->_callbackMap.end() || found->second.serial != serial)
                    return;
                pending = std::move(found->second);
                self->_callbackMap.erase(found);
                self->StopTimerIfIdle();
            }
            Json data = Json::Array({"RT", "ERROR", self->_name, pending.name});
            if (pending.param)
                data.Add(pending.param);
            self->Run(pending.callback, std::move(data), "Request timeout callback failed");
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Pushes

int CommandController::AddOn(const std::string& command, Callback callback, bool isSync,
                             const void* key) {
    std::lock_guard lock(_lock);
    // The entry outlives its last handler, since RemoveOn only empties the list. That is why the
    // thread choice of the first registration stays.
    auto [entry, created] = _commandMap.try_emplace(command);
    if (created)
        entry->second.isSync = isSync;
    // Shared with the snapshots of InvokeOnCommand, so a removal sets the flag that a running push
    // looks at.
    auto handler = std::make_shared<Handler>();
    handler->registration = _nextRegistration++;
    handler->key = key;
    handler->callback = std::move(callback);
    entry->second.handlers.push_back(handler);
    return handler->registration;
}

void CommandController::RemoveOn(const std::string& command, int registration) {
    std::lock_guard lock(_lock);
    auto found = _commandMap.find(command);
    if (found == _commandMap.end())
        return;
    auto& handlers = found->second.handlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if ((*it)->registration != registration)
            continue;
        (*it)->removed = true;
        handlers.erase(it);
        return;
    }
}

void CommandController::RemoveOn(const std::string& command, const void* key) {
    std::lock_guard lock(_lock);
    auto found = _commandMap.find(command);
    if (found == _commandMap.end())
        return;
    auto& handlers = found->second.handlers;
    // Walks from the back to find the newest match. A null key matches handlers registered without
    // one.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it)->key != key)
            continue;
        (*it)->removed = true;
        // base() of a reverse iterator points one element further on, so the step with next is
        // needed to hit the match. For the last of three, it.base() is the end and next(it).base()
        // is index 2.
        handlers.erase(std::next(it).base());
        return;
    }
}

bool CommandController::IsSyncOn(const std::string& command) const {
    std::lock_guard lock(_lock);
    auto found = _commandMap.find(command);
    return found != _commandMap.end() && found->second.isSync;
}

void CommandController::InvokeOnCommand(const std::string& command, Json data) {
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
        std::lock_guard lock(_lock);
        auto found = _commandMap.find(command);
        if (found == _commandMap.end())
            return;
        // Copies the pointers, which keeps a handler alive through this push even if it is removed
        // meanwhile.
        snapshot = found->second.handlers;
    }
    for (auto& handler : snapshot) {
        {
            std::lock_guard lock(_lock);
            if (handler->removed)
                continue;
        }
        // Every handler gets the same array: a change made by one is seen by the next.
        Run(handler->callback, data, "Push handler failed");
    }
}

// Nothing thrown leaves this method, which lets the loops of its callers go on. An empty push
// handler ends up here too, as std::bad_function_call.
void CommandController::Run(const Callback& callback, Json data, const char* what) {
    try {
        callback(std::move(data));
    } catch (const std::exception& e) {
        _host.LogException(std::string(what) + " (" + _name + "): " + e.what(), e);
    } catch (...) {
        _host.LogException(std::string(what) + " (" + _name + ")",
                           std::runtime_error("unknown error"));
    }
}
