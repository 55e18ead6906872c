/*
 * Runs the Http service against a local test server and checks ids, delivery, time-outs, cancels,
 * size caps, certificates and the limit on parallel transfers. A typical test starts a transfer
 * with callbacks that record into an Outcome, then steps engine frames until that outcome has a
 * result, because synced callbacks are delivered by frames and not by the transfer thread. The
 * callbacks hold the Outcome by reference, so it has to be alive whenever one of them runs.
 */
#include "foundation/Http.h"

#include "account/Client.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "foundation/AnalyticsSink.h"
#include "foundation/Config.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "tests/foundation/FoundationFixture.h"
#include "tests/support/HttpTestServer.h"

namespace {

using namespace std::chrono_literals;

// What one transfer delivered, and on which thread.
struct Outcome {
    std::vector<HttpResponse> Responses;
    std::vector<HttpState> Failures;
    std::vector<HttpProgress> Progress;
    // Set by a recording callback that runs on another thread and not reset afterwards, so one
    // check at the end of a test covers the earlier deliveries.
    bool OffMainThread = false;
    // Progress is left out because it does not end a transfer: for one transfer 1 means finished,
    // and 2 would mean it was answered twice.
    std::size_t Count() const { return Responses.size() + Failures.size(); }
};

// The foundation fixture's engine, the configuration the service reads and the service itself.
// Frames are stepped until a condition holds, bounded by real time.
class HttpTest : public foundationtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These values come back in the user agent: "TestOS 7", "M" and "1.2" are the variable
        // parts of the string the first download test expects.
        eng().device().model = "M";
        eng().device().appVersion = "1.2";
        eng().device().operatingSystem = "TestOS 7";
        config = &engine::Services::Get<Client>()->Config();
        // At 30 s the time-out lies beyond StepUntil's default limit of 10 s, so a stuck transfer
        // fails the wait instead of ending as canceled. Tests about time-outs set a shorter one
        // before they start a transfer.
        config->SetHttpTimeout(30000);
        http = engine::Services::Get<Http>();
    }
    void TearDown() override {
        EngineTest::TearDown();  // joins the transfer thread
    }

    // Callbacks that record into outcome, checking the thread they run on.
    Http::SuccessCallback Success(Outcome& outcome) {
        return [this, &outcome](const HttpResponse& response) {
            if (!engine_->IsMainThread())
                outcome.OffMainThread = true;
            outcome.Responses.push_back(response);
        };
    }
    // A failure carries a state and no text. The tests below expect CANCELED after a stop or a
    // time-out, and ERROR for a refused address, a bad status, a body over its cap or a rejected
    // certificate.
    Http::FailureCallback Failure(Outcome& outcome) {
        return [this, &outcome](HttpState state) {
            if (!engine_->IsMainThread())
                outcome.OffMainThread = true;
            outcome.Failures.push_back(state);
        };
    }
    Http::ProgressCallback Progress(Outcome& outcome) {
        return [this, &outcome](const HttpProgress& progress) {
            if (!engine_->IsMainThread())
                outcome.OffMainThread = true;
            outcome.Progress.push_back(progress);
        };
    }

    // The condition is tested before the first step, so one that already holds costs no frame. The
    // limit is measured on the steady clock because engine time moves just by the 1/60 s handed to
    // each step.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            engine_->Step(1.0f / 60);
            std::this_thread::sleep_for(1ms);  // polling pace, not a wait the test relies on
        }
        return true;
    }
    // Extra frames after a result give an unwanted second delivery the chance to show up.
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(1.0f / 60);
    }

    // A route with this response accepts the request but does not answer, so the transfer stays
    // open until it is stopped or times out.
    HttpTestServer::Response Stall() {
        HttpTestServer::Response response;
        response.Mode = HttpTestServer::Behavior::Stall;
        return response;
    }

    Config* config = nullptr;
    Http* http = nullptr;
};

TEST_F(HttpTest, DownloadDeliversTheResponseOnTheMainThread) {
    HttpTestServer server;
    server.Route("/dir/data.json", "{\"a\":1}", "application/json");
    Outcome outcome;
    // The query stays in the reported Url but is cut from FileName, which is the last part of the
    // path: "data.json".
    const std::string url = server.Url("/dir/data.json?lang=en");
    int id = http->Download(url, Success(outcome), Failure(outcome), Progress(outcome));
    EXPECT_EQ(id, 1);
    // No frame has been stepped yet, so the request goes out without the engine's help; the frames
    // are needed for the delivery.
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));

    ASSERT_EQ(outcome.Responses.size(), 1u);
    EXPECT_TRUE(outcome.Failures.empty());
    EXPECT_FALSE(outcome.OffMainThread);
    const HttpResponse& response = outcome.Responses[0];
    EXPECT_EQ(response.Size, 7);
    EXPECT_EQ(response.Data.size(), 7u);
    EXPECT_EQ(response.Text, "{\"a\":1}");
    EXPECT_EQ(response.Url, url);
    EXPECT_EQ(response.FileName, "data.json");
    // The last report has to show the finished transfer: 7 of 7 bytes, which is 100 percent.
    ASSERT_FALSE(outcome.Progress.empty());
    EXPECT_EQ(outcome.Progress.back().ProcessedBytes, 7);
    EXPECT_EQ(outcome.Progress.back().TotalBytes, 7);
    EXPECT_FLOAT_EQ(outcome.Progress.back().Percent(), 100);

    EXPECT_EQ(http->UserAgent(), "HttpClient/TestOS 7 (M; android) ruveve/1.2");
    EXPECT_EQ(server.Requests()[0].Header("user-agent"), http->UserAgent());
}

TEST_F(HttpTest, DownloadsAreCappedByTheSettingOrTheCallersOwnCap) {
    EXPECT_EQ(config->HttpMaxBytes, 64u << 20);
    HttpTestServer server;
    server.Route("/big", std::string(3000, 'x'));
    struct Case {
        const char* name;
        std::size_t setting;
        std::size_t own;  // 0: the setting's
        bool delivered;
    };
    // The body has 3000 bytes. A cap of the caller's own replaces the setting in both directions:
    // 4000 lets the body through although the setting is 2000, and 1000 fails it although the
    // setting is 1 MiB.
    const Case cases[] = {
        {"under the setting", 4000, 0, true},
        {"over the setting", 2000, 0, false},
        {"own cap over the setting", 2000, 4000, true},
        {"own cap under the body", 1u << 20, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is changed on the running service and has to count for the next download,
        // without a restart.
        config->HttpMaxBytes = c.setting;
        Outcome outcome;
        http->Download(server.Url("/big"), Success(outcome), Failure(outcome), {}, true, c.own);
        ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
        StepFrames(2);
        EXPECT_EQ(outcome.Count(), 1u);
        if (c.delivered) {
            ASSERT_EQ(outcome.Responses.size(), 1u);
            EXPECT_EQ(outcome.Responses[0].Size, 3000);
        } else {
            EXPECT_EQ(outcome.Failures, std::vector<HttpState>{HttpState::ERROR});
        }
    }
}

TEST_F(HttpTest, DeliversWhileTheAppHasNoFocus) {
    HttpTestServer server;
    server.Route("/ok", "ok");
    // Focus is gone before the download starts, so the start, the transfer and the delivery all
    // happen without it.
    engine::Engine::Current().SetFocus(false);
    Outcome outcome;
    http->Download(server.Url("/ok"), Success(outcome), Failure(outcome));
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    EXPECT_EQ(outcome.Responses.size(), 1u);
}

TEST_F(HttpTest, IdsCountUpWhateverTheOutcome) {
    HttpTestServer server;
    server.Route("/ok", "ok");
    Outcome first, refused, third;
    EXPECT_EQ(http->Download(server.Url("/ok"), Success(first), Failure(first)), 1);
    // A refused address returns -1 but still uses up a number: the downloads around it get 1 and
    // 3.
    EXPECT_EQ(http->Download("ftp://127.0.0.1/file", Success(refused), Failure(refused)), -1);
    EXPECT_EQ(http->Download(server.Url("/missing"), Success(third), Failure(third)), 3);
    ASSERT_TRUE(StepUntil([&] { return first.Count() + refused.Count() + third.Count() == 3; }));
    EXPECT_EQ(refused.Failures, std::vector<HttpState>{HttpState::ERROR});
    EXPECT_FALSE(refused.OffMainThread);
    EXPECT_EQ(third.Failures, std::vector<HttpState>{HttpState::ERROR});
    EXPECT_EQ(server.Requests().size(), 2u) << "the refused address never went out";
}

TEST_F(HttpTest, RefusedAddressesFailAtOnceWithError) {
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1/", "javascript:alert(1)", "no address", ""}) {
        Outcome outcome;
        // The caller learns of the refusal twice: at once through -1, and through the failure
        // callback on the next frame. Code that calls Download therefore need not expect its
        // callback to run before the call returns.
        EXPECT_EQ(http->Download(url, Success(outcome), Failure(outcome)), -1) << url;
        EXPECT_TRUE(outcome.Failures.empty()) << "delivered through the queue, not in the call";
        StepFrames(1);
        EXPECT_EQ(outcome.Failures, std::vector<HttpState>{HttpState::ERROR}) << url;
        EXPECT_TRUE(outcome.Responses.empty());
    }
}

TEST_F(HttpTest, UploadPostsTheBodyWithHeadersAfterTheUserAgent) {
    HttpTestServer server;
    server.Route("/links", "[{\"id\":\"p1\",\"link\":\"https://pay.test/1\"}]", "application/json");
    Outcome outcome;
    std::string body = R"({"rid":7,"game":"ruveve","platform":"android"})";
    // X-B is passed before X-A on purpose of the check below: headers sorted by name would arrive
    // the other way round and fail it.
    int id = http->Upload(server.Url("/links"), {body.begin(), body.end()},
                          {{"Content-Type", "application/json"}, {"X-B", "2"}, {"X-A", "1"}},
                          Success(outcome), Failure(outcome));
    EXPECT_GT(id, 0);
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    ASSERT_EQ(outcome.Responses.size(), 1u);
    EXPECT_EQ(outcome.Responses[0].Text, "[{\"id\":\"p1\",\"link\":\"https://pay.test/1\"}]");

    auto request = server.Requests().at(0);
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Body, body);
    std::vector<std::string> names;
    // Other headers, such as those the HTTP library adds itself, are skipped, so the order is
    // compared for these four alone.
    for (const auto& [name, value] : request.Headers)
        if (name == "user-agent" || name.rfind("X-", 0) == 0 || name == "Content-Type")
            names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"user-agent", "Content-Type", "X-B", "X-A"}));
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
}

TEST_F(HttpTest, UploadOfAnEmptyBody) {
    HttpTestServer server;
    server.Route("/empty-post", "done");
    Outcome outcome;
    http->Upload(server.Url("/empty-post"), {}, {}, Success(outcome), Failure(outcome));
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    ASSERT_EQ(outcome.Responses.size(), 1u);
    auto request = server.Requests().at(0);
    EXPECT_EQ(request.Method, "POST");
    // An empty body is still announced, with a length of 0, and the request stays a POST.
    EXPECT_EQ(request.Header("Content-Length"), "0");
    EXPECT_EQ(request.Body, "");
}

TEST_F(HttpTest, StatusAndBodyCases) {
    HttpTestServer server;
    server.Route("/empty", "");
    HttpTestServer::Response notFound;
    notFound.Status = 404;
    notFound.Body = "no such page";
    server.Route("/gone", notFound);
    Outcome empty, missing;
    http->Download(server.Url("/empty"), Success(empty), Failure(empty));
    http->Download(server.Url("/gone"), Success(missing), Failure(missing));
    ASSERT_TRUE(StepUntil([&] { return empty.Count() + missing.Count() == 2; }));

    // An empty body is a success with Size 0. The 404 fails although it has a body, and its text
    // does not reach the caller because the failure callback takes just a state.
    ASSERT_EQ(empty.Responses.size(), 1u);
    EXPECT_EQ(empty.Responses[0].Size, 0);
    EXPECT_TRUE(empty.Responses[0].Data.empty());
    EXPECT_EQ(empty.Responses[0].Text, "");
    EXPECT_EQ(missing.Failures, std::vector<HttpState>{HttpState::ERROR});
    EXPECT_TRUE(missing.Responses.empty());
}

TEST_F(HttpTest, StalledTransferTimesOutWithCanceledOnce) {
    HttpTestServer server;
    server.Route("/stall", Stall());
    // The time-out has to be set before the download starts; 300 ms keeps the test short.
    config->SetHttpTimeout(300);
    Outcome outcome;
    http->Download(server.Url("/stall"), Success(outcome), Failure(outcome));
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    StepFrames(5);
    EXPECT_EQ(outcome.Failures, std::vector<HttpState>{HttpState::CANCELED});
    EXPECT_TRUE(outcome.Responses.empty());
    EXPECT_FALSE(outcome.OffMainThread);
}

TEST_F(HttpTest, SlowDripNeverTimesOut) {
    HttpTestServer server;
    HttpTestServer::Response drip;
    drip.Mode = HttpTestServer::Behavior::SlowDrip;
    // Twelve bytes at 100 ms each take 1.2 s, more than twice the time-out of 500 ms, while each
    // gap is a fifth of it. The transfer succeeds because the time-out measures silence, not total
    // duration.
    drip.Body = "abcdefghijkl";
    drip.DripInterval = 100ms;  // every byte well inside the time-out, the whole body not
    server.Route("/drip", drip);
    config->SetHttpTimeout(500);  // the whole body takes 1.2 s
    Outcome outcome;
    http->Download(server.Url("/drip"), Success(outcome), Failure(outcome));
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    ASSERT_EQ(outcome.Responses.size(), 1u);
    EXPECT_EQ(outcome.Responses[0].Text, "abcdefghijkl");
}

TEST_F(HttpTest, StopCancelsOnceAndTheSuccessNeverRuns) {
    HttpTestServer server;
    server.Route("/stall", Stall());
    Outcome outcome;
    int id = http->Download(server.Url("/stall"), Success(outcome), Failure(outcome));
    // Once the server has the request the transfer is under way, so Stop interrupts a running
    // transfer and not one that is still waiting to begin.
    ASSERT_TRUE(server.WaitForRequests(1));
    http->Stop(id, false);
    // No frame has run since the first Stop, so its cancel is not delivered yet. The repeat must
    // not add another.
    http->Stop(id, false);
    ASSERT_TRUE(StepUntil([&] { return outcome.Count() > 0; }));
    http->Stop(id, false);  // forgotten by now
    // A second cancel would be delivered before the answer of a transfer started after it.
    server.Route("/ok", "ok");
    Outcome later;
    http->Download(server.Url("/ok"), Success(later), Failure(later));
    ASSERT_TRUE(StepUntil([&] { return later.Count() > 0; }));
    EXPECT_EQ(outcome.Failures, std::vector<HttpState>{HttpState::CANCELED});
    EXPECT_TRUE(outcome.Responses.empty());
    http->Stop(12345, false);  // unknown ids are ignored
}

TEST_F(HttpTest, StopOnlyTimerKeepsTheTransferWithoutTimeOut) {
    HttpTestServer server;
    server.Route("/stall", Stall());
    config->SetHttpTimeout(200);
    Outcome kept, timed;
    int keptId = http->Download(server.Url("/stall"), Success(kept), Failure(kept));
    // With true, Stop ends the time-out for this id and leaves the transfer itself running.
    http->Stop(keptId, true);
    http->Download(server.Url("/stall"), Success(timed), Failure(timed));
    ASSERT_TRUE(StepUntil([&] { return timed.Count() > 0; }));
    EXPECT_EQ(timed.Failures, std::vector<HttpState>{HttpState::CANCELED});
    EXPECT_EQ(kept.Count(), 0u) << "the kept transfer was older and still not timed out";
    // Dropping the timer does not forget the id: a later Stop with false still cancels the
    // transfer and delivers CANCELED.
    http->Stop(keptId, false);
    ASSERT_TRUE(StepUntil([&] { return kept.Count() > 0; }));
    EXPECT_EQ(kept.Failures, std::vector<HttpState>{HttpState::CANCELED});
}

TEST_F(HttpTest, CertificatesAreChecked) {
    HttpTestServer trusted({.Tls = true});
    trusted.Route("/s", "secure");
    // This certificate is issued for a host other than the one in the server's address, which sets
    // up the name mismatch tested last.
    HttpTestServer wrongName({.Tls = true, .CertificateHosts = {"other.invalid"}});
    wrongName.Route("/s", "secure");

    Outcome systemStore;
    http->Download(trusted.Url("/s"), Success(systemStore), Failure(systemStore));
    ASSERT_TRUE(StepUntil([&] { return systemStore.Count() > 0; }));
    EXPECT_EQ(systemStore.Failures, std::vector<HttpState>{HttpState::ERROR})
        << "a certificate nobody vouches for";

    // The CA file can be set while the service runs. The same server and path that failed above
    // now succeed, so the issuer was the sole obstacle.
    http->SetCaFile(trusted.CaFile());
    Outcome good;
    http->Download(trusted.Url("/s"), Success(good), Failure(good));
    ASSERT_TRUE(StepUntil([&] { return good.Count() > 0; }));
    ASSERT_EQ(good.Responses.size(), 1u);
    EXPECT_EQ(good.Responses[0].Text, "secure");

    // The issuer is accepted now as well, which leaves the host name as the reason for the
    // failure.
    http->SetCaFile(wrongName.CaFile());
    Outcome mismatch;
    http->Download(wrongName.Url("/s"), Success(mismatch), Failure(mismatch));
    ASSERT_TRUE(StepUntil([&] { return mismatch.Count() > 0; }));
    EXPECT_EQ(mismatch.Failures, std::vector<HttpState>{HttpState::ERROR});
    // The handshake fails before any HTTP is sent, so the server sees neither path nor headers.
    EXPECT_TRUE(wrongName.Requests().empty());
}

// Keeps the error reports that reach the analytics sink.
class ErrorSink : public AnalyticsSink {
public:
    // The sink does not own the vector, which must outlive it; the test reads the vector directly
    // after giving the sink away.
    explicit ErrorSink(std::vector<std::string>* errors) : _errors(errors) {}
    void Event(const std::string&, const Json&) override {}
    void Error(const std::string& description, const std::string&,
               const std::string& message) override {
        _errors->push_back(description + ": " + message);
    }
    void Revenue(const AnalyticsRevenue&) override {}
    void SetUserId(const std::string&) override {}
    void PauseSession() override {}
    void ResumeSession() override {}

private:
    std::vector<std::string>* _errors;
};

TEST_F(HttpTest, CallbackFailuresAreReportedAndLaterDeliveriesStillRun) {
    std::vector<std::string> errors;
    engine::Services::Get<Stats>()->SetSink(std::make_unique<ErrorSink>(&errors));
    HttpTestServer server;
    server.Route("/ok", "ok");
    Outcome second;
    http->Download(server.Url("/ok"), [](const HttpResponse&) { throw std::runtime_error("bad"); });
    // The success callback may be null. This download covers a throwing failure callback, the one
    // before it a throwing success callback.
    http->Download("ftp://127.0.0.1/", nullptr,
                   [](HttpState) { throw std::runtime_error("worse"); });
    ASSERT_TRUE(server.WaitForRequests(1));
    http->Download(server.Url("/ok"), Success(second), Failure(second));
    // Waits for both reports as well as the second answer, since the three deliveries come from
    // separate transfers and may arrive apart.
    ASSERT_TRUE(StepUntil([&] { return second.Count() > 0 && errors.size() >= 2; }));
    EXPECT_EQ(second.Responses.size(), 1u);
    ASSERT_EQ(errors.size(), 2u);
    // Either throwing callback may be reported first, so the check uses wording that does not
    // depend on which one it was.
    EXPECT_NE(errors[0].find("Http callback crash"), std::string::npos);
}

TEST_F(HttpTest, WithoutSyncCallbacksRunOnTheTransferThread) {
    HttpTestServer server;
    server.Route("/ok", "ok");
    std::atomic<bool> done{false};
    // Starts as true so that the final check can pass just when the callback has really stored
    // false.
    std::atomic<bool> onMain{true};
    http->Download(
        server.Url("/ok"),
        [&](const HttpResponse&) {
            // Stored before done, so once the test sees done this value is final. Both are atomic
            // because the transfer thread writes them while the test thread reads.
            onMain = engine::Engine::Current().IsMainThread();
            done = true;
        },
        nullptr, nullptr, false);
    // StepUntil would run frames; this loop merely sleeps, which proves that the callback arrives
    // without the engine being stepped.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!done && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(done);
    EXPECT_FALSE(onMain);
}

TEST_F(HttpTest, AtMostHttpMaxTransfersRunAtOnce) {
    HttpTestServer server;
    server.Route("/stall", Stall());
    std::vector<int> ids;
    Outcome outcome;
    // The stalled transfers hold their slots, so the loop fills them all and hands out the ids 1
    // to HTTP_MAX.
    for (int i = 0; i < Http::HTTP_MAX; ++i)
        ids.push_back(http->Download(server.Url("/stall"), nullptr, Failure(outcome)));
    EXPECT_EQ(ids.back(), Http::HTTP_MAX);
    EXPECT_FALSE(http->IsAvailable());
    Outcome refused;
    // Unlike a refused address, a start beyond the limit returns -1 without a failure callback and
    // without using up an id.
    EXPECT_EQ(http->Download(server.Url("/stall"), Success(refused), Failure(refused)), -1);
    // Stopping frees the slot at once: the service is available again before any frame has
    // delivered the cancel.
    http->Stop(ids[0], false);
    EXPECT_TRUE(http->IsAvailable());
    EXPECT_EQ(http->Download(server.Url("/stall"), nullptr, Failure(outcome)), Http::HTTP_MAX + 1)
        << "a refused start takes no id";
    // A callback of the refused start would come before the cancels that follow it.
    http->Stop(ids[1], false);
    // Two failures are expected, one for each stopped id; the remaining transfers are still
    // stalled.
    ASSERT_TRUE(StepUntil([&] { return outcome.Failures.size() >= 2; }));
    EXPECT_EQ(refused.Count(), 0u);
}

}  // namespace
