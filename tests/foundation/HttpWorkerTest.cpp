/*
 * Drives HttpWorker directly against a local server, with no engine and no frames. A Recorder
 * supplies the handlers, stores what the worker thread reports under a mutex and wakes the test,
 * which blocks in Wait. The test picks the ids itself, so they must differ within one Recorder.
 * The Recorder is declared before the worker and is therefore destroyed after it, which keeps the
 * handlers valid while the worker shuts down.
 */
#include "foundation/HttpWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "tests/support/HttpTestServer.h"

namespace {

using namespace std::chrono_literals;

// Collects what the worker thread reports and lets the test wait for it.
class Recorder {
public:
    // Both handlers capture this, so the Recorder must stay in place for as long as the worker can
    // call them.
    HttpWorker::Handlers Handlers() {
        return {[this](int id, std::int64_t processed, std::int64_t total) {
                    std::lock_guard lock(_mutex);
                    _progress[id].push_back({processed, total});
                },
                [this](HttpTransferResult result) {
                    std::lock_guard lock(_mutex);
                    // Counted apart from the result because a second completion would overwrite
                    // the first in _results and go unnoticed.
                    _completions[result.Id]++;
                    _results[result.Id] = std::move(result);
                    _changed.notify_all();
                }};
    }
    HttpTransferResult Wait(int id, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(_mutex);
        // The condition is checked before sleeping, so a result that came in before the call is
        // returned at once. After the limit the test is marked failed and gets a default result,
        // which lets it run on.
        bool done = _changed.wait_for(lock, limit, [&] { return _results.count(id) > 0; });
        EXPECT_TRUE(done) << "transfer " << id << " did not complete";
        return done ? _results[id] : HttpTransferResult{};
    }
    int Completions(int id) {
        std::lock_guard lock(_mutex);
        // An id that never completed reads as 0, since the map creates the missing entry.
        return _completions[id];
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> Progress(int id) {
        std::lock_guard lock(_mutex);
        return _progress[id];
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::map<int, HttpTransferResult> _results;
    std::map<int, int> _completions;
    std::map<int, std::vector<std::pair<std::int64_t, std::int64_t>>> _progress;
};

HttpTransferRequest Get(int id, std::string url) {
    HttpTransferRequest request;
    request.Id = id;
    request.Url = std::move(url);
    return request;
}

TEST(HttpWorkerTest, RefusesAddressesThatAreNotHttpOrHttps) {
    // The list covers other schemes, text that is no address, a scheme without a host and a host
    // without a scheme.
    for (const char* url : {"ftp://127.0.0.1/a", "file:///etc/passwd", "gopher://127.0.0.1/",
                            "not a url", "", "http://", "127.0.0.1/plain"}) {
        EXPECT_THROW(HttpWorker::CheckUrl(url), std::invalid_argument) << url;
    }
    EXPECT_NO_THROW(HttpWorker::CheckUrl("http://127.0.0.1:1/a"));
    // The scheme is matched without regard to case. CheckUrl opens no connection, so neither
    // address has to exist.
    EXPECT_NO_THROW(HttpWorker::CheckUrl("HTTPS://example.invalid/a?b=c"));
}

TEST(HttpWorkerTest, RefusesHeadersThatWouldBreakTheRequest) {
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    // A line break in a value would begin a header of its own, and a colon would end the name
    // early. Start throws in the calling thread, so there is no result to wait for.
    for (auto header : std::vector<std::pair<std::string, std::string>>{
             {"x-a", "b\r\nInjected: 1"}, {"x-a\nb", "c"}, {"x:a", "b"}, {"", "b"}}) {
        auto request = Get(1, "http://127.0.0.1:1/");
        request.Headers = {header};
        EXPECT_THROW(worker.Start(request), std::invalid_argument) << header.first;
    }
}

TEST(HttpWorkerTest, ErrorStatusesAndRefusedConnectionsFail) {
    HttpTestServer server;
    HttpTestServer::Response gone;
    gone.Status = 500;
    gone.Body = "oops";
    server.Route("/gone", gone);
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.Start(Get(1, server.Url("/missing")));
    worker.Start(Get(2, server.Url("/gone")));
    auto missing = recorder.Wait(1);
    EXPECT_EQ(missing.Outcome, HttpOutcome::Failed);
    EXPECT_EQ(missing.Status, 404);
    // The status is kept on a failure, but the body is not passed on.
    EXPECT_TRUE(missing.Body.empty());
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Failed);

    // The port is read while the server still runs, so the third transfer meets a port that has
    // just been closed.
    const auto port = server.Port();
    server.Stop();  // nothing listens there any more
    worker.Start(Get(3, "http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(recorder.Wait(3).Outcome, HttpOutcome::Failed);
}

TEST(HttpWorkerTest, ABodyOverTheRequestsCapFailsTheTransfer) {
    struct Case {
        const char* name;
        std::size_t bodyBytes;
        bool announced;  // with Content-Length
        std::size_t cap;
        HttpOutcome expected;
    };
    // The cap is inclusive: 4096 bytes pass a cap of 4096, and 0 means no limit. An announced body
    // shows its size in Content-Length, while an unannounced one has to be measured as it arrives,
    // hence the much larger 200000 bytes.
    const Case cases[] = {
        {"announced over", 5000, true, 4096, HttpOutcome::Failed},
        {"unannounced over", 200000, false, 4096, HttpOutcome::Failed},
        {"exactly the cap", 4096, false, 4096, HttpOutcome::Success},
        {"no cap", 200000, false, 0, HttpOutcome::Success},
    };
    HttpTestServer server;
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer::Response response;
        response.Body = std::string(c.bodyBytes, 'b');
        response.OmitLength = !c.announced;
        // Replaces the route of the previous case, which is finished by then because each round
        // waits for its result.
        server.Route("/body", response);
        HttpTransferRequest request = Get(++id, server.Url("/body"));
        request.MaxBodyBytes = c.cap;
        worker.Start(std::move(request));
        auto result = recorder.Wait(id);
        EXPECT_EQ(result.Outcome, c.expected) << result.Error;
        if (c.expected == HttpOutcome::Success) {
            EXPECT_EQ(result.Body.size(), c.bodyBytes);
        } else {
            EXPECT_TRUE(result.Body.empty());
            // The error text has to name the cap that was exceeded.
            EXPECT_NE(result.Error.find("4096"), std::string::npos) << result.Error;
        }
        EXPECT_EQ(recorder.Completions(id), 1);
    }
}

TEST(HttpWorkerTest, RedirectsAreFollowedOnlyToHttpAndHttps) {
    HttpTestServer server;
    server.Route("/ok", "landed");
    auto redirect = [](std::string location) {
        HttpTestServer::Response response;
        response.Status = 302;
        response.Headers = {{"Location", std::move(location)}};
        return response;
    };
    // The target is a bare path, so it has to be resolved against the server's own address.
    server.Route("/to-ok", redirect("/ok"));
    // The starting address is plain http and passes CheckUrl, so the scheme has to be checked
    // again for the redirect target.
    server.Route("/to-file", redirect("file:///etc/hostname"));
    server.Route("/to-ftp", redirect("ftp://127.0.0.1/x"));
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.Start(Get(1, server.Url("/to-ok")));
    worker.Start(Get(2, server.Url("/to-file")));
    worker.Start(Get(3, server.Url("/to-ftp")));
    auto followed = recorder.Wait(1);
    EXPECT_EQ(followed.Outcome, HttpOutcome::Success);
    EXPECT_EQ(std::string(followed.Body.begin(), followed.Body.end()), "landed");
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Failed);
    EXPECT_EQ(recorder.Wait(3).Outcome, HttpOutcome::Failed);
}

TEST(HttpWorkerTest, CancelCompletesOnceAndLateCancelsAreIgnored) {
    HttpTestServer server;
    HttpTestServer::Response stall;
    stall.Mode = HttpTestServer::Behavior::Stall;
    server.Route("/stall", stall);
    server.Route("/ok", "ok");
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.Start(Get(1, server.Url("/stall")));
    ASSERT_TRUE(server.WaitForRequests(1));
    worker.Cancel(1);
    // The repeat may reach the worker before or after the first cancel is carried out; in both
    // cases one completion is allowed.
    worker.Cancel(1);
    EXPECT_EQ(recorder.Wait(1).Outcome, HttpOutcome::Canceled);

    worker.Start(Get(2, server.Url("/ok")));
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Success);
    worker.Cancel(2);  // already finished
    worker.Cancel(99);
    // A third transfer completing proves the cancels above were handled before it.
    worker.Start(Get(3, server.Url("/ok")));
    recorder.Wait(3);
    EXPECT_EQ(recorder.Completions(1), 1);
    EXPECT_EQ(recorder.Completions(2), 1);
    // Canceling an id that was not started must not produce a completion for it.
    EXPECT_EQ(recorder.Completions(99), 0);
}

}  // namespace
