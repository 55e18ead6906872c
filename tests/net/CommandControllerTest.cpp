/*
 * Checks how requests, replies and pushed messages become callback calls. Most tests run a real
 * connection against a scripted server, pump frames to get main-thread callbacks and move a manual
 * clock for time-outs. A marker push sent last shows that the lines before it have been handled,
 * which lets a test prove that something did not happen. The last two tests use the controller
 * without a link to check its bookkeeping of pending requests.
 */
#include "net/CommandController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/net/ConnectionFixture.h"

namespace {

// ---- The reply contract, end to end: scripted server line -> callback array.

struct ContractCase {
    // One row of the reply table: what was asked, what the server answers and the array the
    // callback must get.
    const char* name;
    Json params;               // absent: the request had no parameters
    std::string replyAfterId;  // what follows the reply head; the head is "{id}" or "-{id}"
    bool error;
    std::string expected;  // the callback's array as JSON, or "absent"
};

class ReplyContract : public ConnectionFixture {};

// A success gives the reply's fields and then the request's parameters as one last element, so
// "\ttrue" with [42] becomes [true,[42]]. An error puts "ERROR", the connection's name and the
// request code between the two. One unreadable field drops the reply's whole field list, even a
// good "UN" before it, but the callback still runs.
TEST_F(ReplyContract, CallbacksReceiveTheContractsArrays) {
    const ContractCase cases[] = {
        {"success with fields", Json::Array({42}), "\ttrue", false, "[true,[42]]"},
        {"success, several fields", Json::Array({42}), "\t1\t{\"a\":\"b\"}", false,
         "[1,{\"a\":\"b\"},[42]]"},
        {"success without fields, no parameters", Json(), "", false, "absent"},
        {"success without fields, parameters", Json::Array({42}), "", false, "[[42]]"},
        {"success with a bad field", Json::Array({42}), "\t\t1", false, "[[42]]"},
        {"success with a bad field, no parameters", Json(), "\t{", false, "absent"},
        {"error", Json::Array({42}), "\tUN", true, "[\"UN\",\"ERROR\",\"user\",\"CR\",[42]]"},
        {"error with fields", Json::Array({7}), "\tGN\t\"x\"", true,
         "[\"GN\",\"x\",\"ERROR\",\"user\",\"CR\",[7]]"},
        {"error without parameters", Json(), "\tUN", true, "[\"UN\",\"ERROR\",\"user\",\"CR\"]"},
        {"error without fields", Json::Array({42}), "", true, "[\"ERROR\",\"user\",\"CR\",[42]]"},
        {"error with a bad field", Json::Array({42}), "\tUN\t{", true,
         "[\"ERROR\",\"user\",\"CR\",[42]]"},
    };
    LineServer server;
    // Keeps the server from answering by itself, so the scripted line is the only reply.
    server.Silence("CR");
    ConnectTo(server);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // An absent value is a valid result here, so a separate flag has to tell it from a
        // callback that was never called.
        bool called = false;
        Json got;
        int id = _connection->SendRequest(
            "CR", c.params.IsAbsent() ? Json() : c.params.Clone(),
            [&](Json data) {
                called = true;
                got = data;
            },
            true);
        // Picks the request by its position among the "CR" requests, counted from 0 like the
        // table.
        auto request = server.WaitForRequest("CR", i);
        ASSERT_TRUE(request);
        // An error reply carries the id with a minus sign. The seventh row has id 7 and sends
        // "-7\tUN".
        server.SendRaw((c.error ? "-" : "") + std::to_string(id) + c.replyAfterId + "\n");
        ASSERT_TRUE(Pump([&] { return called; }));
        EXPECT_EQ(got.IsAbsent() ? "absent" : got.ToString(), c.expected);
    }
}

TEST_F(ReplyContract, AnUnansweredRequestTimesOutOnceWithRTThroughTheExecutor) {
    // Long ping and background limits keep the link open while the clock jumps past the request
    // time-out without focus.
    _host.Change([](ConnectionSettings& s) {
        s.PingTimeout = 100000000;
        s.BackgroundLifetime = 100000000;
    });
    LineServer server;
    server.Silence("CR");
    server.Silence("A");
    ConnectTo(server);
    std::vector<std::string> got;
    std::thread::id thread;
    _connection->SendRequest(
        "CR", Json::Array({42}),
        [&](Json data) {
            got.push_back(data.ToString());
            thread = std::this_thread::get_id();
        },
        false);  // even a reading-thread callback gets its time-out on the main thread
    _connection->SendRequest(
        "A", [&](Json data) { got.push_back(data.ToString()); }, true);
    ASSERT_TRUE(server.WaitForLines(2));
    _engine->SetFocus(false);  // the executor runs without focus

    // At exactly 30 s neither request has timed out.
    _host.Advance(30000);
    _host.RunExec();
    EXPECT_TRUE(got.empty());
    _host.Advance(1000);
    _host.Advance(5000);  // further checks while the time-out waits in the queue add nothing
    _host.RunExec();
    // The second request had no parameters, so its array ends at the code.
    EXPECT_EQ(got, (std::vector<std::string>{"[\"RT\",\"ERROR\",\"user\",\"CR\",[42]]",
                                             "[\"RT\",\"ERROR\",\"user\",\"A\"]"}));
    EXPECT_EQ(thread, std::this_thread::get_id());

    // A late reply finds nothing pending.
    _engine->SetFocus(true);
    bool marker = false;
    _connection->On(
        "Z", [&](Json) { marker = true; }, true);
    // Answers both ids after their time-outs; "Z" follows on the same stream, so once its handler
    // has run these lines have been read.
    server.SendRaw("1\ttrue\n2\n");
    server.Push("Z");
    ASSERT_TRUE(Pump([&] { return marker; }));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(_connection->Commander().PendingCount(), 0u);
}

TEST_F(ReplyContract, AReplyWinsOverATimeOutStillInTheQueue) {
    // Without this the 31 s jump would count as a lost ping and end the link before the reply
    // arrives.
    _host.Change([](ConnectionSettings& s) { s.PingTimeout = 100000000; });
    LineServer server;
    server.Silence("CR");
    ConnectTo(server);
    std::vector<std::string> got;
    _connection->SendRequest(
        "CR", [&](Json data) { got.push_back(data.IsAbsent() ? "absent" : data.ToString()); },
        true);
    ASSERT_TRUE(server.WaitForLines(1));
    _host.Advance(31000);  // the time-out is queued, not yet run
    server.SendRaw("1\ttrue\n");
    // Frames run here but the executor does not, so the reply completes the request first and the
    // queued time-out then finds nothing to do.
    ASSERT_TRUE(Pump([&] { return !got.empty(); }, false));
    _host.RunExec();
    EXPECT_EQ(got, std::vector<std::string>{"[true]"});
}

// Request 1 is cancelled and request 2 is still pending when the link is closed. Neither may be
// called by the late reply, by the disconnect or by the clock passing the time-out.
TEST_F(ReplyContract, ADisconnectOrACancelMeansTheCallbackIsNeverCalled) {
    LineServer server;
    server.Silence("CR");
    ConnectTo(server);
    int calls = 0;
    int cancelled = _connection->SendRequest(
        "CR", [&](Json) { ++calls; }, true);
    _connection->CancelRequest(cancelled);
    _connection->SendRequest(
        "CR", [&](Json) { ++calls; }, true);
    ASSERT_TRUE(server.WaitForLines(2));
    server.SendRaw("1\ttrue\n");
    int done = 0;
    _connection->Disconnect([&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 1; }));
    _host.Advance(40000);
    _host.RunExec();
    Pump([] { return true; });
    EXPECT_EQ(calls, 0);
}

// The wait does not step the engine, so a callback that needed the main thread would never arrive
// and the test would fail.
TEST_F(ReplyContract, ReadingThreadCallbacksRunOffTheMainThread) {
    LineServer server;
    server.Reply("CR", {"1"});
    ConnectTo(server);
    std::atomic<bool> done{false};
    std::thread::id thread;
    _connection->SendRequest(
        "CR",
        [&](Json) {
            thread = std::this_thread::get_id();
            // The atomic flag is set after the thread id is stored, so the main thread can read
            // the id once it sees the flag.
            done = true;
        },
        false);
    ASSERT_TRUE(server.WaitFor([&] { return done.load(); }));
    EXPECT_NE(thread, std::this_thread::get_id());
}

// ---- Pushes

class Pushes : public ConnectionFixture {
protected:
    void SetUp() override {
        ConnectionFixture::SetUp();
        ConnectTo(_server);
    }
    // Sends the push and a marker behind it, and pumps until the marker is handled.
    void PushAndWait(const std::string& code, std::vector<std::string> fields = {"1"}) {
        bool marker = false;
        // The marker is a main-thread handler like the ones under test, so it stays behind them in
        // the delivery order.
        int registration = _connection->On(
            "Z", [&](Json) { marker = true; }, true);
        _server.Push(code, fields);
        _server.Push("Z");
        ASSERT_TRUE(Pump([&] { return marker; }));
        // The handler refers to a local variable of this call and must be gone before the next
        // push of "Z".
        _connection->Off("Z", registration);
    }
    LineServer _server;
};

// A handler that throws is reported to the host once and does not stop the ones after it. The
// handlers share one array, so what the second adds is seen by the third.
TEST_F(Pushes, EveryHandlerRunsInOrderEvenAfterOneFails) {
    std::vector<std::string> got;
    _connection->On(
        "I", [&](Json) { throw std::runtime_error("boom"); }, true);
    _connection->On(
        "I",
        [&](Json data) {
            got.push_back("second " + data.ToString());
            data.Add("changed");
        },
        true);
    _connection->On(
        "I", [&](Json data) { got.push_back("third " + data.ToString()); }, true);
    PushAndWait("I", {"{\"id\":1}"});
    EXPECT_EQ(got,
              (std::vector<std::string>{"second [{\"id\":1}]", "third [{\"id\":1},\"changed\"]"}));
    ASSERT_EQ(_host.Exceptions().size(), 1u);
    EXPECT_NE(_host.Exceptions()[0].find("boom"), std::string::npos);
}

// The second handler asks for the reading thread but runs on the main thread, because the code was
// first registered that way. A code without handlers counts as not synchronous.
TEST_F(Pushes, TheFirstRegistrationFixesTheThread) {
    std::vector<std::thread::id> threads;
    _connection->On(
        "I", [&](Json) { threads.push_back(std::this_thread::get_id()); }, true);
    _connection->On(
        "I", [&](Json) { threads.push_back(std::this_thread::get_id()); }, false);
    PushAndWait("I");
    EXPECT_EQ(threads, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_TRUE(_connection->Commander().IsSyncOn("I"));
    EXPECT_FALSE(_connection->Commander().IsSyncOn("never"));
}

// Both handlers are registered under the same owner pointer. Each Off takes away one, the newest
// first, so it takes two calls to remove both.
TEST_F(Pushes, OffRemovesOnlyTheLatestRegistrationOfItsKey) {
    std::vector<std::string> got;
    int owner = 0;
    _connection->On(
        "I", [&](Json) { got.push_back("early"); }, true, &owner);
    _connection->On(
        "I", [&](Json) { got.push_back("late"); }, true, &owner);
    _connection->Off("I", &owner);
    PushAndWait("I");
    EXPECT_EQ(got, std::vector<std::string>{"early"});
    _connection->Off("I", &owner);
    got.clear();
    PushAndWait("I");
    EXPECT_TRUE(got.empty());
}

TEST_F(Pushes, HandlersAddedOrRemovedDuringAPushDoNotMakeOthersSkip) {
    std::vector<std::string> got;
    // The first handler reads this by reference when the push arrives; by then the registration
    // below has filled it in.
    int third = 0;
    _connection->On(
        "I",
        [&](Json) {
            got.push_back("first");
            // Adds one for the next push, removes the third: the second still runs now.
            _connection->On(
                "I", [&](Json) { got.push_back("added"); }, true);
            _connection->Off("I", third);
        },
        true);
    _connection->On(
        "I", [&](Json) { got.push_back("second"); }, true);
    third = _connection->On(
        "I", [&](Json) { got.push_back("third"); }, true);
    _connection->On(
        "I", [&](Json) { got.push_back("fourth"); }, true);
    PushAndWait("I");
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "fourth"}));
    got.clear();
    // This registration went during the first push, so removing it again does nothing. In the
    // second push the first handler adds yet another one, which again has to wait, so "added"
    // shows up once.
    _connection->Off("I", third);
    PushAndWait("I");
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "fourth", "added"}));
}

TEST_F(Pushes, RegistrationsSurviveReconnects) {
    int count = 0;
    _connection->On(
        "I", [&](Json) { ++count; }, true);
    _server.Drop();
    ASSERT_TRUE(PumpState(ConnectionState::DISCONNECTED));
    _host.Advance(5000);
    ASSERT_TRUE(PumpState(ConnectionState::CONNECTED));
    // The push must go to the new session, so the server has to have accepted it first.
    ASSERT_TRUE(_server.WaitForAccepted(2));
    ASSERT_TRUE(_server.WaitForSessions(1));
    PushAndWait("I");
    EXPECT_EQ(count, 1);
}

// ---- The controller alone

TEST(CommandControllerAlone, RegistersOnlyValidRequestsAndNamesThem) {
    TestHost host;
    auto controller = std::make_shared<CommandController>("user", host);
    controller->AddCallback(
        0, "X", [](Json) {}, Json(), true);
    controller->AddCallback(3, "X", nullptr, Json(), true);
    controller->AddCallback(
        5, "CR", [](Json) {}, Json(), true);
    int second = 0;
    controller->AddCallback(
        5, "OTHER", [&](Json) { ++second; }, Json(), false);
    EXPECT_EQ(controller->PendingCount(), 1u);
    EXPECT_EQ(controller->GetRequestName(-5), "CR");
    EXPECT_EQ(controller->GetRequestName(6), "unknown");
    // The refused registration passed false, so true shows that the first one's setting was kept.
    EXPECT_TRUE(controller->IsSyncRequest(5));
    EXPECT_FALSE(controller->IsSyncRequest(6));
    controller->InvokeCallback(5, Json());
    EXPECT_EQ(second, 0);
    EXPECT_EQ(host.Clock().RunningCount(), 0);  // the time-out timer runs only while pending
}

TEST(CommandControllerAlone, AReplyCompletesOnlyTheRegistrationItWasMeantFor) {
    TestHost host;
    auto controller = std::make_shared<CommandController>("user", host);
    std::vector<std::string> got;
    controller->AddCallback(
        1, "OLD", [&](Json) { got.push_back("old"); }, Json(), true);
    // The serial tells apart two registrations that use the same id.
    auto serial = controller->PendingSerial(1);
    // The link ends and a new one reuses id 1 before the queued reply runs.
    auto mark = controller->EndLink();
    // Id 1 is accepted again because EndLink has given it up; while it was pending a duplicate
    // would be refused.
    controller->AddCallback(
        1, "NEW", [&](Json) { got.push_back("new"); }, Json(), true);
    controller->InvokeCallback(1, Json(), serial);
    // Clears what was registered up to the end of the old link; the new request lies beyond the
    // mark and stays.
    controller->ClearRequestsUpTo(mark);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(controller->GetRequestName(1), "NEW");
    // Without a serial the reply goes to whatever is pending under the id.
    controller->InvokeCallback(1, Json());
    EXPECT_EQ(got, std::vector<std::string>{"new"});
}

}  // namespace
