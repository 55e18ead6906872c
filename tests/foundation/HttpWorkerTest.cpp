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
    HttpWorker::Handlers Handlers() {
        return {[this](int id, std::int64_t processed, std::int64_t total) {
                    std::lock_guard lock(_mutex);
                    _progress[id].push_back({processed, total});
                },
                [this](HttpTransferResult result) {
                    std::lock_guard lock(_mutex);
                    _completions[result.Id]++;
                    _results[result.Id] = std::move(result);
                    _changed.notify_all();
                }};
    }
    HttpTransferResult Wait(int id, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(_mutex);
        bool done = _changed.wait_for(lock, limit, [&] { return _results.count(id) > 0; });
        EXPECT_TRUE(done) << "transfer " << id << " did not complete";
        return done ? _results[id] : HttpTransferResult{};
    }
    int Completions(int id) {
        std::lock_guard lock(_mutex);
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

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

HttpTransferRequest Get(int id, std::string url) {
    HttpTransferRequest request;
    request.Id = id;
    request.Url = std::move(url);
    return request;
}

TEST(HttpWorkerTest, RefusesAddressesThatAreNotHttpOrHttps) {
    for (const char* url : {"ftp://127.0.0.1/a", "file:///etc/passwd", "gopher://127.0.0.1/",
                            "not a url", "", "http://", "127.0.0.1/plain"}) {
        EXPECT_THROW(HttpWorker::CheckUrl(url), std::invalid_argument) << url;
    }
    EXPECT_NO_THROW(HttpWorker::CheckUrl("http://127.0.0.1:1/a"));
    EXPECT_NO_THROW(HttpWorker::CheckUrl("HTTPS://example.invalid/a?b=c"));
}

TEST(HttpWorkerTest, RefusesHeadersThatWouldBreakTheRequest) {
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    for (auto header : std::vector<std::pair<std::string, std::string>>{
             {"x-a", "b\r\nInjected: 1"}, {"x-a\nb", "c"}, {"x:a", "b"}, {"", "b"}}) {
        auto request = Get(1, "http://127.0.0.1:1/");
        request.Headers = {header};
        EXPECT_THROW(worker.Start(request), std::invalid_argument) << header.first;
    }
}

TEST(HttpWorkerTest, GetReturnsTheBodyAndReportsProgress) {
    HttpTestServer server;
    server.Route("/data.json", "{\"a\":1}", "application/json");
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.Start(Get(7, server.Url("/data.json")));
    auto result = recorder.Wait(7);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success);
    EXPECT_EQ(result.Status, 200);
    EXPECT_EQ(Text(result.Body), "{\"a\":1}");
    auto progress = recorder.Progress(7);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, 7);
    EXPECT_EQ(recorder.Completions(7), 1);
}

TEST(HttpWorkerTest, PostSendsBodyAndHeadersInTheirOrder) {
    HttpTestServer server;
    server.Route("/links", "[{\"id\":1}]", "application/json");
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    auto request = Get(1, server.Url("/links"));
    request.IsPost = true;
    std::string body = "{\"rid\":5}";
    request.Body.assign(body.begin(), body.end());
    request.Headers = {{"user-agent", "UA/1"}, {"Zeta", "1"}, {"Alpha", "2"}, {"Mid", "3"}};
    worker.Start(request);
    auto result = recorder.Wait(1);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success);
    EXPECT_EQ(Text(result.Body), "[{\"id\":1}]");

    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Method, "POST");
    EXPECT_EQ(received[0].Body, body);
    EXPECT_EQ(received[0].Header("User-Agent"), "UA/1");
    EXPECT_EQ(received[0].Header("Content-Type"), "") << "no content type unless asked for";
    std::vector<std::string> order;
    for (const auto& [name, value] : received[0].Headers)
        if (name == "user-agent" || name == "Zeta" || name == "Alpha" || name == "Mid")
            order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"user-agent", "Zeta", "Alpha", "Mid"}));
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
    EXPECT_TRUE(missing.Body.empty());
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Failed);

    const auto port = server.Port();
    server.Stop();  // nothing listens there any more
    worker.Start(Get(3, "http://127.0.0.1:" + std::to_string(port) + "/"));
    EXPECT_EQ(recorder.Wait(3).Outcome, HttpOutcome::Failed);
}

TEST(HttpWorkerTest, StalledServerIsCancelledAfterTheTimeout) {
    HttpTestServer server;
    HttpTestServer::Response stall;
    stall.Mode = HttpTestServer::Behavior::Stall;
    server.Route("/stall", stall);
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.SetTimeout(300ms);
    auto started = std::chrono::steady_clock::now();
    worker.Start(Get(1, server.Url("/stall")));
    auto result = recorder.Wait(1);
    EXPECT_EQ(result.Outcome, HttpOutcome::Canceled);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_EQ(recorder.Completions(1), 1);
}

TEST(HttpWorkerTest, SlowDripKeepsTheTransferAlive) {
    HttpTestServer server;
    HttpTestServer::Response drip;
    drip.Mode = HttpTestServer::Behavior::SlowDrip;
    drip.Body = "abcdefgh";
    drip.DripInterval = 100ms;  // each byte comes well inside the time-out, the whole body not
    server.Route("/drip", drip);
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.SetTimeout(400ms);
    worker.Start(Get(1, server.Url("/drip")));
    auto result = recorder.Wait(1);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(Text(result.Body), "abcdefgh");
}

TEST(HttpWorkerTest, ForgottenTimerIsNotTimedOut) {
    HttpTestServer server;
    HttpTestServer::Response stall;
    stall.Mode = HttpTestServer::Behavior::Stall;
    server.Route("/stall", stall);
    server.Route("/ok", "ok");
    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    worker.SetTimeout(200ms);
    worker.Start(Get(1, server.Url("/stall")));
    worker.ForgetTimer(1);
    // A second stalled transfer with its timer on marks when the check has run for both.
    worker.Start(Get(2, server.Url("/stall")));
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Canceled);
    EXPECT_EQ(recorder.Completions(1), 0);
    worker.Cancel(1);
    EXPECT_EQ(recorder.Wait(1).Outcome, HttpOutcome::Canceled);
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
    EXPECT_EQ(recorder.Completions(99), 0);
}

TEST(HttpWorkerTest, TlsChecksTheCertificateAndTheHostName) {
    HttpTestServer trusted({.Tls = true});
    trusted.Route("/secure", "secret");
    HttpTestServer otherHost({.Tls = true, .CertificateHosts = {"other.invalid"}});
    otherHost.Route("/secure", "secret");

    Recorder recorder;
    HttpWorker worker(recorder.Handlers());
    auto good = Get(1, trusted.Url("/secure"));
    good.CaFile = trusted.CaFile();
    worker.Start(good);
    auto result = recorder.Wait(1);
    EXPECT_EQ(result.Outcome, HttpOutcome::Success) << result.Error;
    EXPECT_EQ(Text(result.Body), "secret");

    // Trusted certificate, wrong name.
    auto mismatch = Get(2, otherHost.Url("/secure"));
    mismatch.CaFile = otherHost.CaFile();
    worker.Start(mismatch);
    EXPECT_EQ(recorder.Wait(2).Outcome, HttpOutcome::Failed);

    // Right name, certificate nobody vouches for.
    auto untrusted = Get(3, trusted.Url("/secure"));
    untrusted.CaFile = otherHost.CaFile();
    worker.Start(untrusted);
    EXPECT_EQ(recorder.Wait(3).Outcome, HttpOutcome::Failed);
    EXPECT_EQ(trusted.Requests().size(), 1u);
    EXPECT_EQ(otherHost.Requests().size(), 0u);
}

}  // namespace
