#pragma once
// The transfer engine behind `Http`: one thread running libcurl's multi interface. Starts, cancels
// and timer changes are posted to that thread as commands; progress and completion are reported
// from it through the handlers given at construction. Knows nothing of the main thread, the
// engine or the configuration.
//
// Every transfer completes exactly once (Success, Canceled or Failed) unless the worker is
// destroyed first, which drops what is still running without reporting it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct HttpTransferRequest {
    int Id = 0;
    std::string Url;
    bool IsPost = false;
    std::vector<std::uint8_t> Body;                            // POST only
    std::vector<std::pair<std::string, std::string>> Headers;  // sent in this order
    std::string CaFile;  // trusted certificates (PEM); empty: the system's trust store
    // The most response-body bytes accepted; a longer body fails the transfer. 0: no cap.
    std::size_t MaxBodyBytes = 0;
};

enum class HttpOutcome { Success, Canceled, Failed };

struct HttpTransferResult {
    int Id = 0;
    HttpOutcome Outcome = HttpOutcome::Failed;
    long Status = 0;  // HTTP status of the final response, 0 when none arrived
    std::vector<std::uint8_t> Body;
    std::string Error;  // why it failed or was cancelled, for logs
};

class HttpWorker {
public:
    struct Handlers {
        // Bytes moved so far and the total to move (upload for POST, download for GET); called
        // only when the count changed.
        std::function<void(int id, std::int64_t processed, std::int64_t total)> Progress;
        std::function<void(HttpTransferResult result)> Complete;
    };

    explicit HttpWorker(Handlers handlers);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Checks the request on the calling thread and queues it. Throws std::invalid_argument for an
    // address that is not a well-formed http or https URL, or a header that would break the
    // request (empty name, a colon in the name, a line break anywhere).
    void Start(HttpTransferRequest request);
    // Cancels a running transfer: it completes as Canceled. Nothing for finished or unknown ids.
    void Cancel(int id);
    // The transfer is no longer cancelled for lack of progress.
    void ForgetTimer(int id);

    // A transfer that moves no byte for longer than this is cancelled. Read on the worker thread.
    void SetTimeout(std::chrono::milliseconds timeout) { _timeoutMs = timeout.count(); }
    std::chrono::milliseconds Timeout() const { return std::chrono::milliseconds(_timeoutMs); }

    // The inactivity check runs every CHECK_INTERVAL, or every time-out when that is shorter.
    static constexpr std::chrono::milliseconds CHECK_INTERVAL{1000};

    // Throws std::invalid_argument unless url is an absolute http or https URL with a host.
    static void CheckUrl(const std::string& url);

private:
    struct Command;
    struct Loop;
    void Post(Command command);
    void Run();

    Handlers _handlers;
    std::atomic<long long> _timeoutMs{30000};
    std::mutex _lock;
    std::vector<Command> _commands;
    std::unique_ptr<Loop> _loop;  // curl state, touched by the worker thread only
    std::thread _thread;
};
