#pragma once
// The client's one way to fetch or post over HTTP(S): the server list, other users' info, the
// achievements catalogue, pictures, remote configuration and the web-payment links.
//
// Each transfer runs asynchronously under an integer id (1, 2, 3, ...) on the one transfer thread
// (HttpWorker) and ends with exactly one of: the success callback with the response, or the
// failure callback with CANCELED (Stop, or no progress for `Config.HttpTimeout` ms) or ERROR
// (network, HTTP error status, refused certificate, malformed or non-http address). With isSync
// every callback runs on the main thread, from the engine's main-thread queue;
// otherwise on the transfer thread. Server certificates and host names are always checked.
//
// Sections: records, the service.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"

namespace engine {
class MainQueue;
}

class HttpWorker;
struct HttpTransferResult;

enum class HttpState { SUCCESS = 0, CANCELED = 1, ERROR = 2 };

struct HttpResponse {
    std::int64_t Size = 0;           // bytes of the body
    std::vector<std::uint8_t> Data;  // the body
    std::string Url;                 // the address asked for, unchanged
    std::string FileName;            // its last path segment
    std::string Text;                // the body as UTF-8 text
};

struct HttpProgress {
    std::int64_t ProgressBytes = 0;   // since the previous report of this transfer
    std::int64_t ProcessedBytes = 0;  // so far
    std::int64_t TotalBytes = 0;      // as the transfer reports it (0 when unknown)
    // Without a guard: an unknown total gives a value without meaning.
    float Percent() const {
        return static_cast<float>(static_cast<double>(ProcessedBytes) * 100 /
                                  static_cast<double>(TotalBytes));
    }
};

class Http : public engine::Service<Http> {
public:
    static constexpr const char* USER_AGENT_MASK = "HttpClient/{0} ({1}; {2}) {3}/{4}";
    static constexpr int TIMER_INTERVAL = 1000;  // ms between inactivity checks
    static constexpr int HTTP_MAX = 256;         // transfers running at once

    using SuccessCallback = std::function<void(const HttpResponse&)>;
    using FailureCallback = std::function<void(HttpState)>;
    using ProgressCallback = std::function<void(const HttpProgress&)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;  // sent in this order

    Http();
    ~Http() override;

    // Starts a GET. Returns the id; -1 when HTTP_MAX transfers are running (nothing starts, no
    // callback runs) or when the start failed (the failure callback then gets ERROR). A response
    // body longer than maxBytes (0: `Config.HttpMaxBytes`) fails the transfer with ERROR.
    int Download(const std::string& url, SuccessCallback successCallback,
                 FailureCallback failureCallback = {}, ProgressCallback progressCallback = {},
                 bool isSync = true, std::size_t maxBytes = 0);
    // Starts a POST of param; after "user-agent" the headers go out in their order.
    int Upload(const std::string& url, std::vector<std::uint8_t> param, const Headers& headers,
               SuccessCallback successCallback, FailureCallback failureCallback = {},
               ProgressCallback progressCallback = {}, bool isSync = true,
               std::size_t maxBytes = 0);
    // Cancels a running transfer (its failure callback gets CANCELED) unless isOnlyTimer, which
    // only exempts it from the inactivity time-out. Unknown ids are ignored.
    void Stop(int id, bool isOnlyTimer = false);
    bool IsAvailable() const;

    const std::string& UserAgent() const { return _userAgent; }
    // Trusted certificates (a PEM file) for https; empty: the system's trust store. The checks
    // themselves always run.
    void SetCaFile(std::string path) { _caFile = std::move(path); }

protected:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;
    void Update() override;

private:
    struct Entry {
        SuccessCallback Success;
        FailureCallback Failure;
        ProgressCallback Progress;
        bool IsSync = true;
        bool IsPost = false;
        bool Canceling = false;  // Stop was called; the transfer ends as CANCELED
        std::string Url;
        HttpProgress Record;
    };
    // What the transfer thread and the main thread share; outlives neither.
    struct Shared {
        // Set at creation on the main thread, before the transfer thread starts.
        std::shared_ptr<engine::MainQueue> Queue;
        std::weak_ptr<engine::Component> Target;  // the service: deliveries die with it
        std::mutex TableLock;  // the transfer table, never held while a callback runs
        std::map<int, Entry> List;
        void Deliver(bool isSync, std::function<void()> action);
        void OnProgress(int id, std::int64_t processed, std::int64_t total);
        void OnComplete(HttpTransferResult result);
    };

    int Begin(const std::string& url, bool isPost, std::vector<std::uint8_t> body,
              const Headers& headers, SuccessCallback success, FailureCallback failure,
              ProgressCallback progress, bool isSync, std::size_t maxBytes);
    void ApplyTimeout();

    std::shared_ptr<Shared> _shared;
    std::unique_ptr<HttpWorker> _worker;
    int _requestId = 0;
    std::string _userAgent;
    std::string _caFile;
};
