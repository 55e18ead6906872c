/*
 * Starts GET and POST transfers under increasing ids and brings their results back to the caller's
 * callbacks. Begin puts the callbacks into a mutex-guarded table and hands the request to the
 * worker, whose thread finds them again by id in OnProgress and OnComplete. From there a callback
 * either runs at once on that thread or is posted to the main-thread queue. Stop marks the table
 * entry and passes the command on; the entry stays until the worker reports the end or the service
 * is destroyed. OnServiceCreate has to run before the first transfer, since Begin throws without a
 * worker.
 */
#include "foundation/Http.h"

#include <chrono>
#include <stdexcept>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/MainQueue.h"
#include "foundation/Config.h"
#include "foundation/HttpWorker.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"

// Sections: helpers, deliveries from the transfer thread, the service.

namespace {

// The last segment of the address's path, without query or fragment.
std::string LastPathSegment(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    auto scheme = path.find("://");
    // Skips the slashes after the scheme, so an address with a bare host gives an empty name
    // rather than the host. A path of a/b.png?x=1 gives b.png; a path ending in a slash gives an
    // empty name.
    auto start = scheme == std::string::npos ? 0 : scheme + 3;
    auto firstSlash = path.find('/', start);
    if (firstSlash == std::string::npos)
        return "";
    return path.substr(path.find_last_of('/') + 1);
}

// Calls on the transfer thread: a callback's failure is dropped there.
template <class Callback, class... Args>
void CallQuietly(const Callback& callback, Args&&... args) {
    try {
        if (callback)
            callback(std::forward<Args>(args)...);
    } catch (...) {
    }
}

}  // namespace

// ---- deliveries from the transfer thread

void Http::Shared::Deliver(bool isSync, std::function<void()> action) {
    if (!isSync) {
        action();
        return;
    }
    // One failing callback must not stop the deliveries after it.
    Queue->Post(Target, [action = std::move(action)] {
        try {
            action();
        } catch (...) {
            Stats::Report("Http callback crash", std::current_exception());
        }
    });
}

void Http::Shared::OnProgress(int id, std::int64_t processed, std::int64_t total) {
    ProgressCallback callback;
    HttpProgress record;
    bool isSync = true;
    {
        std::lock_guard lock(TableLock);
        auto it = List.find(id);
        if (it == List.end() || !it->second.Progress || it->second.Canceling)
            return;
        Entry& entry = it->second;
        entry.Record.TotalBytes = total;
        // Computed before ProcessedBytes is overwritten: reports of 1000 and then 1500 bytes give
        // steps of 1000 and 500.
        entry.Record.ProgressBytes = processed - entry.Record.ProcessedBytes;
        entry.Record.ProcessedBytes = processed;
        // Copies leave the lock, so a callback may call Stop or start another transfer without
        // taking the same mutex twice.
        record = entry.Record;
        callback = entry.Progress;
        isSync = entry.IsSync;
    }
    if (isSync)
        Deliver(true, [callback, record] { callback(record); });
    else
        CallQuietly(callback, record);
}

void Http::Shared::OnComplete(HttpTransferResult result) {
    Entry entry;
    {
        std::lock_guard lock(TableLock);
        auto it = List.find(result.Id);
        if (it == List.end())
            return;
        entry = std::move(it->second);
        List.erase(it);  // the id is forgotten: a later Stop is ignored
    }
    // A transfer stopped by the caller ends as CANCELED even when its last bytes had arrived.
    HttpOutcome outcome = entry.Canceling ? HttpOutcome::Canceled : result.Outcome;
    if (outcome != HttpOutcome::Success) {
        // Without a failure callback the end goes unreported, but the entry has already left the
        // table.
        if (!entry.Failure)
            return;
        HttpState state = outcome == HttpOutcome::Canceled ? HttpState::CANCELED : HttpState::ERROR;
        if (entry.IsSync)
            Deliver(true, [failure = std::move(entry.Failure), state] { failure(state); });
        else
            CallQuietly(entry.Failure, state);
        return;
    }
    if (!entry.Success)
        return;
    // Shared because std::function needs a copyable action; copying the pointer does not copy the
    // body.
    auto response = std::make_shared<HttpResponse>();
    // Size and Text read the body, so both come before the move into Data.
    response->Size = static_cast<std::int64_t>(result.Body.size());
    response->Text.assign(result.Body.begin(), result.Body.end());
    response->Data = std::move(result.Body);
    response->Url = entry.Url;
    response->FileName = LastPathSegment(entry.Url);
    if (entry.IsSync) {
        Deliver(true, [success = std::move(entry.Success), response] { success(*response); });
        return;
    }
    // Here a throwing success callback is followed by the failure callback with ERROR; a queued
    // one is only reported by Deliver.
    try {
        entry.Success(*response);
    } catch (...) {
        CallQuietly(entry.Failure, HttpState::ERROR);
    }
}

// ---- the service

Http::Http() : _shared(std::make_shared<Shared>()) {}

// Defined here because destroying the unique_ptr needs the full HttpWorker type, which the header
// only declares.
Http::~Http() = default;

void Http::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    const Config& config = Utils::ClientConfig();
    const engine::Device& device = engine::Engine::Current().device();
    _userAgent =
        Utils::Format(USER_AGENT_MASK, {device.operatingSystem, device.model, config.Platform(),
                                        config.GameName(), device.appVersion});
    // Queue and Target are read on the transfer thread without the lock, so both must be set
    // before the worker below starts its thread.
    _shared->Queue = engine::Engine::Current().mainQueue();
    _shared->Target = weak_from_this();
    // The handlers hold the state weakly, so they do not keep it alive; a report that finds it
    // gone is dropped.
    std::weak_ptr<Shared> shared = _shared;
    HttpWorker::Handlers handlers;
    handlers.Progress = [shared](int id, std::int64_t processed, std::int64_t total) {
        if (auto state = shared.lock())
            state->OnProgress(id, processed, total);
    };
    handlers.Complete = [shared](HttpTransferResult result) {
        if (auto state = shared.lock())
            state->OnComplete(std::move(result));
    };
    _worker = std::make_unique<HttpWorker>(std::move(handlers));
    ApplyTimeout();
}

void Http::OnServiceDestroy() {
    // Joins the transfer thread; what is still running ends without callbacks.
    _worker.reset();
    std::lock_guard lock(_shared->TableLock);
    _shared->List.clear();
}

void Http::ApplyTimeout() {
    if (_worker)
        _worker->SetTimeout(std::chrono::milliseconds(Utils::ClientConfig().HttpTimeout()));
}

// Repeated on each update so that a changed configuration value also reaches transfers already
// running.
void Http::Update() {
    ApplyTimeout();
}

bool Http::IsAvailable() const {
    std::lock_guard lock(_shared->TableLock);
    std::size_t running = 0;
    // A stopped transfer frees its slot at once, although its entry stays until the worker reports
    // it. With 255 others running one more may start, with 256 none.
    for (const auto& [id, entry] : _shared->List)
        if (!entry.Canceling)
            ++running;
    return running < static_cast<std::size_t>(HTTP_MAX);
}

int Http::Download(const std::string& url, SuccessCallback successCallback,
                   FailureCallback failureCallback, ProgressCallback progressCallback, bool isSync,
                   std::size_t maxBytes) {
    return Begin(url, false, {}, {}, std::move(successCallback), std::move(failureCallback),
                 std::move(progressCallback), isSync, maxBytes);
}

int Http::Upload(const std::string& url, std::vector<std::uint8_t> param, const Headers& headers,
                 SuccessCallback successCallback, FailureCallback failureCallback,
                 ProgressCallback progressCallback, bool isSync, std::size_t maxBytes) {
    return Begin(url, true, std::move(param), headers, std::move(successCallback),
                 std::move(failureCallback), std::move(progressCallback), isSync, maxBytes);
}

int Http::Begin(const std::string& url, bool isPost, std::vector<std::uint8_t> body,
                const Headers& headers, SuccessCallback success, FailureCallback failure,
                ProgressCallback progress, bool isSync, std::size_t maxBytes) {
    if (!_worker)
        throw std::logic_error("Http is not running");
    if (!IsAvailable())
        return -1;
    // Taken after the capacity check, so a refused call uses up no id; a start that fails below
    // does.
    const int id = ++_requestId;
    {
        // The entry must exist before the worker gets the request: the transfer can finish on the
        // other thread before Begin returns, and OnComplete ignores an id it cannot find.
        std::lock_guard lock(_shared->TableLock);
        Entry& entry = _shared->List[id];
        entry.Success = std::move(success);
        // Copied, not moved, because the catch block below may still need it.
        entry.Failure = failure;
        entry.Progress = std::move(progress);
        entry.IsSync = isSync;
        entry.IsPost = isPost;
        entry.Url = url;
    }
    ApplyTimeout();
    HttpTransferRequest request;
    request.Id = id;
    request.Url = url;
    request.IsPost = isPost;
    request.Body = std::move(body);
    request.CaFile = _caFile;
    // When both the argument and the configured limit are 0, the worker applies no cap.
    request.MaxBodyBytes = maxBytes != 0 ? maxBytes : Utils::ClientConfig().HttpMaxBytes;
    request.Headers.emplace_back("user-agent", _userAgent);
    request.Headers.insert(request.Headers.end(), headers.begin(), headers.end());
    // Start checks the address and headers on this thread, so a bad request ends here and its
    // entry is taken back out.
    try {
        _worker->Start(std::move(request));
    } catch (const std::exception&) {
        {
            std::lock_guard lock(_shared->TableLock);
            _shared->List.erase(id);
        }
        // Without isSync the failure callback runs right here on the calling thread, before the
        // caller sees the -1.
        if (failure && isSync)
            _shared->Deliver(true, [failure] { failure(HttpState::ERROR); });
        else if (failure)
            CallQuietly(failure, HttpState::ERROR);
        return -1;
    }
    return id;
}

void Http::Stop(int id, bool isOnlyTimer) {
    {
        // The mark is set under the lock before the worker hears of it. If the transfer finishes
        // in between, OnComplete still reports CANCELED and the late Cancel finds nothing to do. A
        // result already taken out of the table is delivered as it was.
        std::lock_guard lock(_shared->TableLock);
        auto it = _shared->List.find(id);
        if (it == _shared->List.end() || it->second.Canceling)
            return;
        if (!isOnlyTimer)
            it->second.Canceling = true;
    }
    if (!_worker)
        return;
    if (isOnlyTimer)
        _worker->ForgetTimer(id);
    else
        _worker->Cancel(id);
}
