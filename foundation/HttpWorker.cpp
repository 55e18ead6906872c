/*
 * Runs many HTTP transfers on one thread with libcurl's multi interface. Callers check and queue
 * commands under a lock and wake the thread; Run takes them in batches, lets curl move data,
 * collects finished transfers, expires idle ones and then sleeps in curl's poll. A transfer lives
 * in the Running table from begin to complete, and complete reports its end through the Complete
 * handler. Apart from the wake-up call, the curl state belongs to the worker thread until the
 * destructor has joined it.
 */
#include "foundation/HttpWorker.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <stdexcept>

// Sections: commands and transfers, request checks, the worker loop.

namespace {

using Clock = std::chrono::steady_clock;

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 could become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A line break inside a header would begin a new header line, and a zero byte would cut the text
// short when it is passed to curl as a C string. The zero needs its own search because it ends the
// literal given to find_first_of.
bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

}  // namespace

// One queued order for the worker thread. Request is filled for Start alone; the other kinds need
// just the id.
struct HttpWorker::Command {
    enum Kind { Start, Cancel, ForgetTimer } What = Start;
    int Id = 0;
    HttpTransferRequest Request;
};

namespace {

// Everything curl points into during one transfer: the address of this object, the POST body and
// the header list. It is held by unique_ptr so that its address stays the same when ownership
// moves into the table.
struct Transfer {
    HttpTransferRequest Request;
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    std::vector<std::uint8_t> Received;
    // Byte counts at the last movement seen; OnProgress compares against them to tell real
    // progress from a routine call.
    curl_off_t LastDown = 0;
    curl_off_t LastUp = 0;
    bool Timed = true;      // subject to the inactivity time-out
    bool TooLarge = false;  // the body went past Request.MaxBodyBytes
    Clock::time_point LastActivity;
    // Not owned: points at the worker's own handlers, which outlive the thread.
    HttpWorker::Handlers* Handlers = nullptr;

    // The easy handle must already be out of the multi handle when this runs. It is freed before
    // the header list it refers to.
    ~Transfer() {
        if (Easy)
            curl_easy_cleanup(Easy);
        if (Headers)
            curl_slist_free_all(Headers);
    }
};

std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t cap = transfer->Request.MaxBodyBytes;
    // Received never grows past the cap, so the subtraction cannot wrap. With a cap of 100 and 80
    // bytes received, a chunk of 20 is accepted and one of 21 ends the transfer.
    if (cap != 0 && size * count > cap - transfer->Received.size()) {
        transfer->TooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    try {
        transfer->Received.insert(transfer->Received.end(), data, data + size * count);
    } catch (...) {
        return 0;  // out of memory: curl ends the transfer with a write error
    }
    return size * count;
}

int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
               curl_off_t upNow) {
    auto* transfer = static_cast<Transfer*>(user);
    // curl also calls this while nothing moves; returning early then leaves LastActivity old,
    // which is what lets the time-out strike. Movement in either direction counts, so response
    // bytes keep a POST alive too.
    if (downNow == transfer->LastDown && upNow == transfer->LastUp)
        return 0;
    transfer->LastDown = downNow;
    transfer->LastUp = upNow;
    // Moving bytes is what keeps a slow transfer from timing out.
    transfer->LastActivity = Clock::now();
    if (!transfer->Handlers->Progress)
        return 0;
    try {  // nothing may unwind through curl's C frames
        if (transfer->Request.IsPost)
            transfer->Handlers->Progress(transfer->Request.Id, upNow, upTotal);
        else
            transfer->Handlers->Progress(transfer->Request.Id, downNow, downTotal);
    } catch (...) {
    }
    // Zero tells curl to go on; another value could abort the transfer.
    return 0;
}

}  // namespace

// State of the worker thread. Stopping is the exception: the destructor sets it and Run reads it,
// both under the worker's lock.
struct HttpWorker::Loop {
    CURLM* Multi = nullptr;
    std::map<int, std::unique_ptr<Transfer>> Running;
    bool Stopping = false;
};

// ---- request checks

void HttpWorker::CheckUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        throw std::runtime_error("out of memory");
    // With no flags curl does not guess a missing scheme, so an address without one is refused as
    // malformed.
    auto code = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    char* host = nullptr;
    if (code == CURLUE_OK)
        code = curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    if (code == CURLUE_OK)
        code = curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    // The scheme is copied and the host tested before curl's strings are freed, and everything is
    // freed before the checks that throw, so no failure leaks.
    std::string schemeText = scheme ? Lower(scheme) : "";
    bool hasHost = host && *host;
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    if (code != CURLUE_OK)
        throw std::invalid_argument("malformed address: " + url);
    if (schemeText != "http" && schemeText != "https")
        throw std::invalid_argument("only http and https addresses are fetched: " + url);
    if (!hasHost)
        throw std::invalid_argument("address without a host: " + url);
}

// ---- the worker

HttpWorker::HttpWorker(Handlers handlers) : _handlers(std::move(handlers)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The loop state must be complete before the thread starts, because Run uses it at once.
    _loop = std::make_unique<Loop>();
    _loop->Multi = curl_multi_init();
    if (!_loop->Multi)
        throw std::runtime_error("curl_multi_init failed");
    _thread = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
    {
        // Order matters from here: set the flag, wake the poll, which may otherwise sleep up to a
        // minute, and join. Only then may this thread touch the handles; each is removed from the
        // multi handle before it is freed, and the multi handle goes last.
        std::lock_guard lock(_lock);
        _loop->Stopping = true;
    }
    curl_multi_wakeup(_loop->Multi);
    _thread.join();
    for (auto& [id, transfer] : _loop->Running)
        curl_multi_remove_handle(_loop->Multi, transfer->Easy);
    _loop->Running.clear();
    curl_multi_cleanup(_loop->Multi);
    curl_global_cleanup();
}

void HttpWorker::Start(HttpTransferRequest request) {
    // Checked before queueing, so the exception reaches the caller and a rejected request never
    // gets to the worker thread.
    CheckUrl(request.Url);
    for (const auto& [name, value] : request.Headers) {
        if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) ||
            HasLineBreak(value))
            throw std::invalid_argument("invalid request header: " + name);
    }
    Command command;
    command.What = Command::Start;
    command.Id = request.Id;
    command.Request = std::move(request);
    Post(std::move(command));
}

void HttpWorker::Cancel(int id) {
    Post(Command{Command::Cancel, id, {}});
}

void HttpWorker::ForgetTimer(int id) {
    Post(Command{Command::ForgetTimer, id, {}});
}

void HttpWorker::Post(Command command) {
    {
        std::lock_guard lock(_lock);
        _commands.push_back(std::move(command));
    }
    // Done after the lock is released so the woken thread need not wait for it. A wake-up sent
    // while the thread is busy makes its next poll return at once, so the command is not left
    // waiting.
    curl_multi_wakeup(_loop->Multi);
}

void HttpWorker::Run() {
    Loop& loop = *_loop;
    auto nextCheck = Clock::now();

    // A failing handler must not end the worker thread (and with it the process).
    auto report = [&](HttpTransferResult result) {
        try {
            if (_handlers.Complete)
                _handlers.Complete(std::move(result));
        } catch (...) {
        }
    };

    // Takes a transfer out of the table and reports it. An id no longer there is ignored, so a
    // Cancel arriving after the end does not cause a second report.
    auto complete = [&](int id, HttpOutcome outcome, std::string error) {
        auto it = loop.Running.find(id);
        if (it == loop.Running.end())
            return;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        loop.Running.erase(it);
        curl_multi_remove_handle(loop.Multi, transfer->Easy);
        HttpTransferResult result;
        result.Id = id;
        result.Outcome = outcome;
        // The status is read while the easy handle still exists, before the reset below frees it.
        curl_easy_getinfo(transfer->Easy, CURLINFO_RESPONSE_CODE, &result.Status);
        result.Error = std::move(error);
        // A failed or cancelled transfer hands over no partial body.
        if (outcome == HttpOutcome::Success)
            result.Body = std::move(transfer->Received);
        transfer.reset();
        report(std::move(result));
    };

    // Builds the curl handle for one request. When setup fails the transfer never enters the
    // table, so the failure is reported directly instead of through complete.
    auto begin = [&](HttpTransferRequest request) {
        auto transfer = std::make_unique<Transfer>();
        transfer->Request = std::move(request);
        transfer->Handlers = &_handlers;
        transfer->LastActivity = Clock::now();
        const int id = transfer->Request.Id;
        CURL* easy = curl_easy_init();
        if (!easy) {
            HttpTransferResult failed{id, HttpOutcome::Failed, 0, {}, "curl_easy_init failed"};
            report(std::move(failed));
            return;
        }
        transfer->Easy = easy;
        const auto& r = transfer->Request;
        // Lets the loop get from curl's completion message back to this object.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl_easy_setopt(easy, CURLOPT_URL, r.Url.c_str());
        // CheckUrl saw just the first address; these limits also hold for the addresses a redirect
        // leads to.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // Keeps curl from using signals, which affect the whole process and do not suit a worker
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!r.CaFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, r.CaFile.c_str());
        // This works when the server announces a length; OnWrite enforces the same cap while the
        // data arrives.
        if (r.MaxBodyBytes != 0) {
            // A body announced as too long fails before any of it is read.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(r.MaxBodyBytes));
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        // curl calls the progress function only when this option is off.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
        bool hasContentType = false;
        for (const auto& [name, value] : r.Headers) {
            // "name;" is curl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // curl copies the line, so the local string may go away; the list itself must live as
            // long as the transfer.
            transfer->Headers = curl_slist_append(transfer->Headers, line.c_str());
            if (Lower(name) == "content-type")
                hasContentType = true;
        }
        if (r.IsPost) {
            // Send only the content type the caller chose, not curl's form default.
            if (!hasContentType)
                transfer->Headers = curl_slist_append(transfer->Headers, "Content-Type:");
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size is given explicitly because the body may contain zero bytes, at which curl
            // would otherwise stop counting.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.Body.size()));
            // Never a null pointer: curl would take that as "read the body through the read
            // callback".
            static const char EMPTY[] = "";
            // curl keeps this pointer without copying the data, so the body stays in the
            // transfer's own Request.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                             r.Body.empty() ? EMPTY : reinterpret_cast<const char*>(r.Body.data()));
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);
        if (curl_multi_add_handle(loop.Multi, easy) != CURLM_OK) {
            HttpTransferResult failed{id, HttpOutcome::Failed, 0, {}, "curl_multi_add_handle"};
            // The result holds its own copy of the id, so the transfer can be freed before the
            // handler runs.
            transfer.reset();
            report(std::move(failed));
            return;
        }
        loop.Running[id] = std::move(transfer);
    };

    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(_lock);
            if (loop.Stopping)
                return;
            // Swapping keeps the lock short and lets handlers run without it, so they may post
            // commands themselves; those wait for the next round.
            commands.swap(_commands);
        }
        // Commands run in the order posted, so a Start and its Cancel in one batch give a transfer
        // that is reported as canceled before it sends anything.
        for (auto& command : commands) {
            switch (command.What) {
                case Command::Start:
                    begin(std::move(command.Request));
                    break;
                case Command::Cancel:
                    complete(command.Id, HttpOutcome::Canceled, "canceled");
                    break;
                case Command::ForgetTimer:
                    if (auto it = loop.Running.find(command.Id); it != loop.Running.end())
                        it->second->Timed = false;
                    break;
            }
        }

        int running = 0;
        // Does what can be done without blocking; OnWrite and OnProgress run inside this call.
        curl_multi_perform(loop.Multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(loop.Multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // Id, status and code are copied first because complete removes the handle, after
            // which the message may no longer be read.
            const int id = transfer->Request.Id;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            CURLcode code = message->data.result;
            // Tested before the general error, because a stop from OnWrite would otherwise show up
            // as a mere write error.
            if (transfer->TooLarge || code == CURLE_FILESIZE_EXCEEDED)
                complete(id, HttpOutcome::Failed,
                         "body over " + std::to_string(transfer->Request.MaxBodyBytes) + " bytes");
            else if (code != CURLE_OK)
                complete(id, HttpOutcome::Failed, curl_easy_strerror(code));
            else if (status >= 400)
                complete(id, HttpOutcome::Failed, "HTTP status " + std::to_string(status));
            else
                complete(id, HttpOutcome::Success, "");
        }

        // Inactivity: cancel what moved no byte for longer than the time-out.
        const auto timeout = std::chrono::milliseconds(_timeoutMs.load());
        // A time-out of 5000 ms gives a check every 1000 ms, one of 300 ms every 300 ms. The lower
        // bound of 1 ms keeps a zero time-out from making the interval zero.
        const auto interval =
            std::min(CHECK_INTERVAL, std::max(timeout, std::chrono::milliseconds(1)));
        auto now = Clock::now();
        if (now >= nextCheck) {
            nextCheck = now + interval;
            // Collected first, because complete erases from the table and would invalidate the
            // iterator of the loop over it.
            std::vector<int> expired;
            for (auto& [id, transfer] : loop.Running) {
                auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                    now - transfer->LastActivity);
                // An idle time equal to the time-out still passes. As checks are spaced, a 30000
                // ms limit may take about a second longer to strike.
                if (transfer->Timed && idle > timeout)
                    expired.push_back(id);
            }
            for (int id : expired)
                complete(id, HttpOutcome::Canceled, "no progress");
        }

        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextCheck - Clock::now());
        // A check already due gives a negative wait, which is raised to 0.
        int waitMs =
            static_cast<int>(std::clamp<long long>(wait.count(), 0, CHECK_INTERVAL.count()));
        if (loop.Running.empty())
            waitMs = 60000;  // idle: only a command's wake-up matters
        // Returns early on socket activity, a wake-up or one of curl's own timers, so the wait is
        // just an upper limit.
        curl_multi_poll(loop.Multi, nullptr, 0, waitMs, nullptr);
    }
}
