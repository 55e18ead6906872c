/*
 * Runs a connection against real loopback servers and checks its life from connect to destruction:
 * wire lines, pings, time-outs, reconnects, focus, TLS and the server clock. Moving the manual
 * clock fires the link's timers, while pumping frames delivers its reports on the main thread, so
 * most tests alternate the two. Waiting for the server's side comes before a check of its counts,
 * because both ends run independently. The exact steps of the clock pin down the limits.
 */
#include "net/Connection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/net/ConnectionFixture.h"

namespace {

using State = ConnectionState;

// A request line is the code, a dot and the id, and a command has no id. Parameters follow as
// tab-separated fields, so [9,1] for "t" becomes "t\t9\t1".
TEST_F(ConnectionFixture, RequestsAndCommandsLeaveAsExactLinesWithIdsFromOne) {
    LineServer server;
    ConnectTo(server);
    EXPECT_EQ(_states, (std::vector<State>{State::CONNECTING, State::CONNECTED}));
    EXPECT_TRUE(_connection->IsConnected());

    EXPECT_EQ(_connection->SendRequest(
                  "CR", Json::Array({12345}), [](Json) {}, true),
              1);
    // A request without a callback still uses up an id but is not counted as pending.
    EXPECT_EQ(_connection->SendRequest("A", nullptr, true), 2);
    _connection->SendCommand("E");
    _connection->SendCommand("t", Json::Array({9, 1}));
    ASSERT_TRUE(server.WaitForLines(4));
    EXPECT_EQ(server.LineTexts(), (std::vector<std::string>{"CR.1\t12345", "A.2", "E", "t\t9\t1"}));

    // A code that would break the framing is refused at once; only request 1 stays pending.
    EXPECT_THROW(_connection->SendRequest(
                     "C\tR", [](Json) {}, true),
                 std::invalid_argument);
    EXPECT_EQ(_connection->Commander().PendingCount(), 1u);

    // Ids restart at 1 on every connect.
    ConnectTo(server);
    EXPECT_EQ(_connection->SendRequest("CR", nullptr, true), 1);
}

// Both links number their requests from 1, so a reply on the new link could complete the old
// request if that one were still registered.
TEST_F(ConnectionFixture, ASecondConnectClosesTheEarlierLink) {
    LineServer server;
    server.Silence("CR");
    ConnectTo(server);
    bool called = false;
    _connection->SendRequest(
        "CR", [&](Json) { called = true; }, true);
    ASSERT_TRUE(server.WaitForLines(1));
    ConnectTo(server);
    EXPECT_EQ(server.Accepted(), 2);
    ASSERT_TRUE(server.WaitFor([&] { return server.OpenSessions() == 1; }));
    // The first link's pending request went with it: the new link's request 1 is another one.
    server.Reply("CR", {"true"});
    // Replaces the silence set above, so the same code is answered on the second link.
    Json reply;
    _connection->SendRequest(
        "CR", [&](Json data) { reply = data; }, true);
    ASSERT_TRUE(Pump([&] { return !reply.IsAbsent(); }));
    EXPECT_EQ(reply.ToString(), "[true]");
    EXPECT_FALSE(called);
}

// A ping is a request with an empty code and takes its id from the same counter, hence ".1". After
// 2000 ms of silence none has left; by 2500 ms it has.
TEST_F(ConnectionFixture, PingsGoOutAfterHalfThePingTimeoutOfSilence) {
    LineServer server;
    ConnectTo(server);
    Advance(2000);
    EXPECT_TRUE(server.LineTexts().empty());
    Advance(500);
    ASSERT_TRUE(server.WaitForLine(".1"));
    // The ping's reply comes back on the reading thread and clears the mark: no loss later.
    ASSERT_TRUE(server.WaitFor([&] { return server.Requests().size() == 1; }));
    // The ping must be completed before the clock moves on, or the next checks would take it for a
    // lost one.
    ASSERT_TRUE(Pump([&] { return _connection->Commander().PendingCount() == 0; }));
    Advance(2500);
    ASSERT_TRUE(server.WaitForLine(".2"));
    EXPECT_EQ(_connection->State(), State::CONNECTED);
}

TEST_F(ConnectionFixture, RequestsSentOftenKeepPingsAway) {
    LineServer server;
    ConnectTo(server);
    // Each gap of 1500 ms is too short for a ping, though the five add up to 7500 ms. A command
    // therefore restarts the count of silence just as a request does.
    for (int i = 0; i < 5; ++i) {
        Advance(1500);
        _connection->SendCommand("E");
    }
    ASSERT_TRUE(server.WaitForLines(5));
    for (auto& line : server.LineTexts())
        EXPECT_EQ(line, "E");
}

TEST_F(ConnectionFixture, ALostPingWithFocusDropsAndReconnects) {
    LineServer server;
    // The empty code is that of the pings, so they go out but get no answer.
    server.Silence("");
    ConnectTo(server);
    bool called = false;
    server.Silence("CR");
    _connection->SendRequest(
        "CR", [&](Json) { called = true; }, true);
    Advance(2500);
    // The unanswered request took id 1, which leaves 2 for the ping.
    ASSERT_TRUE(server.WaitForLine(".2"));
    // Leaves just the changes made by the loss and the reconnect in the list.
    _states.clear();
    Advance(3500);
    EXPECT_TRUE(_connection->IsConnected());
    Advance(500);  // 4 s since the ping, the last send: the link is lost
    // The success callback is queued behind the CONNECTED state change.
    ASSERT_TRUE(Pump([&] { return _connected == 2; }));
    ASSERT_TRUE(server.WaitForAccepted(2));
    EXPECT_EQ(server.Accepted(), 2);
    EXPECT_TRUE(_connection->IsConnected());
    EXPECT_EQ(_states,
              (std::vector<State>{State::DISCONNECTED, State::CONNECTING, State::CONNECTED}));
    EXPECT_FALSE(called);
    EXPECT_EQ(_connection->Commander().PendingCount(), 0u);
}

// Without focus a lost ping makes IsConnected() false but leaves State() at CONNECTED and the
// stream open. The two answers differ on purpose for callers: one tells whether the link responds,
// the other which stage it is in.
TEST_F(ConnectionFixture, ALostPingWithoutFocusOnlyMarksTheLinkDown) {
    LineServer server;
    server.Silence("");
    ConnectTo(server);
    _engine->SetFocus(false);
    Advance(2500);
    ASSERT_TRUE(server.WaitForLine(".1"));
    Advance(4000);
    EXPECT_FALSE(_connection->IsConnected());
    EXPECT_EQ(_connection->State(), State::CONNECTED);
    Advance(1000);  // the pings stop
    EXPECT_EQ(server.LineTexts(), std::vector<std::string>{".1"});

    // Back within the lifetime: the link stays open, unsupervised, and is not reconnected.
    _engine->SetFocus(true);
    // 20 s is well past the ping and reconnect times, so an action still planned for this link
    // would show up.
    Advance(20000);
    Pump([] { return true; });
    EXPECT_EQ(_connection->State(), State::CONNECTED);
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(server.LineTexts().size(), 1u);
}

// The absence adds up to 7000 + 5500 = 12500 ms, longer than the lifetime. The link was already
// marked down, so the return closes it and no reconnect follows, unlike a healthy link that
// outlives its lifetime.
TEST_F(ConnectionFixture, ALostPingWithoutFocusIsDroppedForGoodAfterALongAbsence) {
    LineServer server;
    server.Silence("");
    ConnectTo(server);
    _engine->SetFocus(false);
    Advance(7000);
    EXPECT_FALSE(_connection->IsConnected());
    Advance(5500);
    _engine->SetFocus(true);
    ASSERT_TRUE(PumpState(State::DISCONNECTED));
    Advance(20000);
    Pump([] { return true; });
    EXPECT_EQ(_connection->State(), State::DISCONNECTED);
    EXPECT_EQ(server.Accepted(), 1);
}

TEST_F(ConnectionFixture, AwayLongerThanTheLifetimeDropsAndReconnectsOnReturn) {
    // Keeps pings out of the way, so the lifetime alone decides when the link is dropped.
    _host.Change([](ConnectionSettings& s) { s.PingTimeout = 1000000; });
    LineServer server;
    ConnectTo(server);
    _engine->SetFocus(false);
    // At exactly 10000 ms the link is kept; the check at 10500 ms drops it.
    Advance(10000);
    EXPECT_EQ(_connection->State(), State::CONNECTED);
    Advance(500);
    EXPECT_EQ(_connection->State(), State::DISCONNECTED);
    ASSERT_TRUE(server.WaitFor([&] { return server.OpenSessions() == 0; }));
    Advance(20000);  // no reconnect while away
    EXPECT_EQ(server.Accepted(), 1);
    _engine->SetFocus(true);
    // The return alone starts the reconnect, with no further step of the clock.
    ASSERT_TRUE(Pump([&] { return _connected == 2; }));
    EXPECT_EQ(_connection->State(), State::CONNECTED);
    ASSERT_TRUE(server.WaitForAccepted(2));
    EXPECT_EQ(server.Accepted(), 2);
}

TEST_F(ConnectionFixture, AnOverlayKeepsTheLinkWhileAwayAndItIsRenewedOnReturn) {
    _host.Change([](ConnectionSettings& s) {
        s.PingTimeout = 1000000;
        s.IsOverlay = true;
    });
    LineServer server;
    ConnectTo(server);
    _engine->SetFocus(false);
    // 12 s would end a link without the overlay setting.
    Advance(12000);
    EXPECT_EQ(_connection->State(), State::CONNECTED);
    _engine->SetFocus(true);
    ASSERT_TRUE(Pump([&] { return server.Accepted() == 2 && _connection->IsConnected(); }));
}

TEST_F(ConnectionFixture, MainThreadDeliveriesWaitForFocusInArrivalOrder) {
    LineServer server;
    server.Reply("A", {"1"});
    server.Reply("B", {"2"});
    ConnectTo(server);
    std::vector<std::string> got;
    _connection->On(
        "I", [&](Json) { got.push_back("I"); }, true);
    _engine->SetFocus(false);
    _connection->SendRequest(
        "A", [&](Json) { got.push_back("A"); }, true);
    // Request A has to reach the server before the push is sent, or the expected order would be
    // left to chance.
    ASSERT_TRUE(server.WaitForLine("A.1"));
    server.Push("I", {"{}"});
    _connection->SendRequest(
        "B", [&](Json) { got.push_back("B"); }, true);
    ASSERT_TRUE(server.WaitForLine("B.2"));
    // A reading-thread push sent last shows that everything before it has been read.
    std::atomic<bool> marker{false};
    _connection->On(
        "Z", [&](Json) { marker = true; }, false);
    server.Push("Z");
    ASSERT_TRUE(server.WaitFor([&] { return marker.load(); }));
    // Frames without focus keep the deliveries queued; the first frame with focus then hands over
    // the three at once.
    for (int i = 0; i < 5; ++i)
        _engine->Step(1.0f / 60);
    EXPECT_TRUE(got.empty());
    _engine->SetFocus(true);
    _engine->Step(1.0f / 60);
    EXPECT_EQ(got, (std::vector<std::string>{"A", "I", "B"}));
}

TEST_F(ConnectionFixture, TheServerClosingTheStreamReconnectsAfterTheInterval) {
    LineServer server;
    ConnectTo(server);
    server.Drop();
    ASSERT_TRUE(PumpState(State::DISCONNECTED));
    // One millisecond short of the 5000 ms interval nothing has been tried yet.
    Advance(4999);
    EXPECT_EQ(server.Accepted(), 1);
    Advance(1);
    ASSERT_TRUE(PumpState(State::CONNECTED));
    // The client's connect can complete before the server's accept has run.
    ASSERT_TRUE(server.WaitForAccepted(2));
    EXPECT_EQ(server.Accepted(), 2);
}

TEST_F(ConnectionFixture, RefusedConnectsAreRetriedEveryIntervalWithoutLimit) {
    LineServer server;
    // The port is read while the server is listening, and Resume() takes the same one again later.
    int port = server.Port();
    server.Stop();
    int needed = 0;
    _connection->AddReconnectNeeded([&](const std::string&) { ++needed; });
    _connection->Connect(
        server.Host(), port, [this] { ++_connected; },
        [this](State state) { _failures.push_back(state); }, false);
    ASSERT_TRUE(Pump([&] { return _failures.size() == 1; }));
    // The failure of one attempt has to be reported before the clock moves, since the next
    // interval starts from it. With the first connect this makes six failures, and none of them
    // asks the user for a reconnect.
    for (int attempt = 2; attempt <= 6; ++attempt) {
        Advance(5000);
        ASSERT_TRUE(Pump([&] { return _failures.size() == static_cast<std::size_t>(attempt); }));
    }
    EXPECT_EQ(_failures, std::vector<State>(6, State::ERROR));
    EXPECT_EQ(needed, 0);
    server.Resume();
    Advance(5000);
    // The success callback is queued behind the CONNECTED state change.
    ASSERT_TRUE(Pump([&] { return _connected == 1; }));
    EXPECT_EQ(_connection->State(), State::CONNECTED);
}

TEST_F(ConnectionFixture, DisconnectRunsItsCallbackOnceAndDoesNotReconnect) {
    LineServer server;
    ConnectTo(server);
    int done = 0;
    _connection->Disconnect([&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 1; }));
    EXPECT_EQ(_connection->State(), State::DISCONNECTED);
    // Four reconnect intervals pass, so a retry left over from the closed link would be seen.
    Advance(20000);
    Pump([] { return true; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(server.Accepted(), 1);
    ASSERT_TRUE(server.WaitFor([&] { return server.OpenSessions() == 0; }));
}

TEST_F(ConnectionFixture, AConnectThatTimesOutIsClosedReportedOnceAndItsLateEndIgnored) {
    // A plain server never answers the TLS handshake, so the connect hangs after the TCP part.
    TestCertificates certificates;
    // The files have to be in place, or the connect would fail at once instead of hanging in the
    // handshake.
    certificates.Install(_engine->device().persistentDataPath, "user");
    LineServer server;
    _connection->Connect(
        server.Host(), server.Port(), [this] { ++_connected; },
        [this](State state) { _failures.push_back(state); }, true);
    ASSERT_TRUE(server.WaitForAccepted(1));
    // At 25 s the connect is still waiting; the next second brings the time-out.
    Advance(25000);
    Pump([] { return true; });
    EXPECT_TRUE(_failures.empty());
    Advance(1000);
    ASSERT_TRUE(Pump([&] { return _failures.size() == 1; }));
    EXPECT_EQ(_failures[0], State::TIMEOUT);
    ASSERT_TRUE(server.WaitFor([&] { return server.OpenSessions() == 0; }));
    // The closed socket ends the handshake late, but that end neither reports a second failure nor
    // changes the state, and a timed-out first connect is not retried.
    Advance(30000);
    Pump([] { return true; });
    EXPECT_EQ(_failures.size(), 1u);
    EXPECT_EQ(_connected, 0);
    EXPECT_EQ(_connection->State(), State::TIMEOUT);
    EXPECT_EQ(server.Accepted(), 1);
}

// ---- TLS

class TlsConnection : public ConnectionFixture {
protected:
    LineServer::Options TlsOptions() { return LineServer::Options::TlsWith(_certificates); }
    // Valid once SetUp has made the engine; the fixture points the transport at the same folder.
    std::string Folder() { return _engine->device().persistentDataPath; }
    TestCertificates _certificates;
};

TEST_F(TlsConnection, WithThePinnedCertificateRequestsGetReplies) {
    _certificates.Install(Folder(), "user");
    LineServer server(TlsOptions());
    server.Reply("CR", {"true"});
    ConnectTo(server, true);
    Json reply;
    _connection->SendRequest(
        "CR", Json::Array({42}), [&](Json data) { reply = data; }, true);
    ASSERT_TRUE(Pump([&] { return !reply.IsAbsent(); }));
    EXPECT_EQ(reply.ToString(), "[true,[42]]");
}

TEST_F(TlsConnection, AWrongPinOrAMissingClientCertificateFailsTheConnect) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"wrong pin", [&] { _certificates.Install(Folder(), "user", "", true); }},
        {"no client certificate",
         [&] {
             // Installs the full set again, because the case before left a wrong pin behind, and
             // then takes away just the client's certificate.
             _certificates.Install(Folder(), "user");
             TestCertificates::RemoveFile(Folder(), "user", "pfx");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        _failures.clear();
        LineServer server(TlsOptions());
        _connection->Connect(
            server.Host(), server.Port(), [this] { ++_connected; },
            [this](State state) { _failures.push_back(state); }, true);
        ASSERT_TRUE(Pump([&] { return !_failures.empty(); }));
        EXPECT_EQ(_failures, std::vector<State>{State::ERROR});
        EXPECT_EQ(_connected, 0);
        // A failed connect is retried after the interval, so it is ended here before this server
        // goes and the next case starts.
        _connection->Disconnect(nullptr);
    }
}

}  // namespace

namespace {

// Connects that never finish count towards the limit, unlike refused ones, which end and can be
// repeated freely. The first connect and three reconnects give four CONNECTING states; the fourth
// reconnect starts nothing and reports the connection's name instead.
TEST_F(ConnectionFixture, ReconnectsWhoseConnectsNeverEndAreLimitedToThree) {
    HangingListener hanging;
    std::vector<std::string> needed;
    _connection->AddReconnectNeeded([&](const std::string& name) { needed.push_back(name); });
    _connection->Connect(
        "127.0.0.1", hanging.Port(), [this] { ++_connected; },
        [this](State state) { _failures.push_back(state); }, false);
    for (int i = 0; i < 3; ++i)
        _connection->Reconnect();
    // The reconnects are handled on the link's strand, so the test waits for it before it pumps
    // their reports.
    Settle();
    Pump([] { return true; });
    EXPECT_EQ(_states, std::vector<State>(4, State::CONNECTING));
    EXPECT_TRUE(needed.empty());
    _connection->Reconnect();
    ASSERT_TRUE(Pump([&] { return !needed.empty(); }));
    EXPECT_EQ(needed, std::vector<std::string>{"user"});
    EXPECT_EQ(_states.size(), 4u);
    // A connect replaced by a newer one is dropped without a failure report.
    EXPECT_TRUE(_failures.empty());
}

TEST_F(ConnectionFixture, FocusRegainedWithTheLinkDownReconnectsAtOnce) {
    LineServer server;
    int port = server.Port();
    ConnectTo(server);
    server.Stop();
    ASSERT_TRUE(PumpState(State::DISCONNECTED));
    // The server listens again before the focus changes, so the attempt made on return can succeed
    // at once.
    server.Resume();
    ASSERT_EQ(server.Port(), port);
    _engine->SetFocus(false);
    _engine->SetFocus(true);
    ASSERT_TRUE(PumpState(State::CONNECTED));
    ASSERT_TRUE(server.WaitForAccepted(2));
    EXPECT_EQ(server.Accepted(), 2);
}

}  // namespace

namespace {

// The server accepts and then closes, so each connect succeeds in itself and the link is lost
// right after. Such losses are retried after the usual interval, and three accepts show that no
// attempt was skipped or doubled.
TEST_F(ConnectionFixture, AServerThatClosesAtOnceIsRetriedUntilItTakesTheLink) {
    LineServer server;
    server.SetRefuse(true);
    _connection->Connect(
        server.Host(), server.Port(), [this] { ++_connected; },
        [this](State state) { _failures.push_back(state); }, false);
    ASSERT_TRUE(PumpState(State::DISCONNECTED));
    Advance(5000);
    // The state is DISCONNECTED before the second attempt as well as after it, so the accept count
    // is what proves that it took place.
    ASSERT_TRUE(server.WaitForAccepted(2));
    ASSERT_TRUE(PumpState(State::DISCONNECTED));
    server.SetRefuse(false);
    Advance(5000);
    ASSERT_TRUE(server.WaitForSessions(1));
    // Both sides have to agree, because the client can read CONNECTED before the server has closed
    // a refused link.
    ASSERT_TRUE(Pump(
        [&] { return _connection->State() == State::CONNECTED && server.OpenSessions() == 1; }));
    EXPECT_EQ(server.Accepted(), 3);
}

}  // namespace

namespace {

// Operations that arrive after OnDestroy (a reconnect, a disconnect, a connect) do nothing: the
// link is shut down and its timers stay stopped.
TEST_F(ConnectionFixture, LinkEventsAfterDestroyAreIgnored) {
    LineServer server;
    ConnectTo(server);
    // Holds the component in memory after its object is destroyed, so the calls below work on a
    // valid pointer.
    auto keep = _connection->SharedFromBase();
    engine::Destroy(_connection->gameObject());
    // The destruction is carried out by this frame.
    _engine->Step(1.0f / 60);
    _connection->Reconnect();
    _connection->Disconnect([] {});
    _connection->Connect(
        server.Host(), server.Port(), [] {}, [](State) {}, false);
    // Long enough for several reconnect intervals and a connect time-out, had a timer been left
    // running.
    Advance(30000);
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_EQ(_host.Clock().RunningCount(), 0);
}

TEST_F(ConnectionFixture, RequestIdsWrapAfterTenMillion) {
    LineServer server;
    ConnectTo(server);
    _connection->Disconnect([] {});  // ids keep counting without a link; nothing is sent
    // Uses up the ids from 1 to one below the maximum, so the next request gets the maximum itself
    // and the one after it starts again at 1, not at 0, which is no valid id. Null callbacks keep
    // the pending list from growing.
    for (int i = 1; i < Connection::MAX_REQUEST_ID; ++i)
        _connection->SendRequest("X", nullptr, true);
    EXPECT_EQ(_connection->SendRequest("X", nullptr, true), Connection::MAX_REQUEST_ID);
    EXPECT_EQ(_connection->SendRequest("X", nullptr, true), 1);
}

}  // namespace

namespace {

// The server's clock comes from outside: a value that is no usable integer leaves the
// difference at 0 instead of overflowing or throwing.
TEST_F(ConnectionFixture, AServerTimeThatIsNoUsableIntegerLeavesTheDifferenceAtZero) {
    // 1e20 and 2^64-1 are larger than a signed 64-bit integer can hold. -2^63 fits, but
    // subtracting the local time from it would overflow. Digits inside quotes are a string and are
    // not converted, and -1e400 is beyond the range of a double.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"1e20", "1e20"},
        {"2^64-1", "18446744073709551615"},
        {"-2^63", "-9223372036854775808"},
        {"a string", "\"1700000000000\""},
        {"not a number", "null"},
        {"infinite", "-1e400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json value = Json::TryParse(c.text);
        EXPECT_NO_THROW(_connection->SetTimeStamp(value));
        EXPECT_EQ(_connection->TimeDiff().count(), 0);
        EXPECT_EQ(_connection->TimeStamp(), 0);
    }
    // The integer setter itself does not overflow either.
    _connection->SetTimeStamp(std::numeric_limits<long long>::min());
    EXPECT_EQ(_connection->TimeDiff().count(), 0);

    // The difference below must be exactly 1500, so the local time is read once and no frame is
    // stepped before the setter uses the clock.
    auto local = std::chrono::duration_cast<std::chrono::milliseconds>(
                     _engine->time().Now().time_since_epoch())
                     .count();
    const struct {
        const char* name;
        Json value;
    } usable[] = {
        {"an integer", Json(static_cast<std::int64_t>(local + 1500))},
        {"an integral double", Json(static_cast<double>(local + 1500))},
    };
    for (const auto& c : usable) {
        SCOPED_TRACE(c.name);
        _connection->SetTimeStamp(c.value);
        EXPECT_EQ(_connection->TimeStamp(), local + 1500);
        EXPECT_EQ(_connection->TimeDiff().count(), 1500);
    }
}

}  // namespace

namespace {

// Reports held while the app has no focus belong to the component: once it is destroyed they
// are dropped, while the link's own half may still be finishing on the pool.
TEST_F(ConnectionFixture, ReportsHeldForADestroyedConnectionAreDropped) {
    LineServer server;
    server.Reply("A", {"1"});
    ConnectTo(server);
    int replies = 0;
    _engine->SetFocus(false);
    _connection->SendRequest(
        "A", [&](Json) { ++replies; }, true);
    ASSERT_TRUE(server.WaitForLine("A.1"));
    // Runs on the reading thread, so it gets through without focus and shows that the reply before
    // it has been read.
    std::atomic<bool> marker{false};
    _connection->On(
        "Z", [&](Json) { marker = true; }, false);
    server.Push("Z");
    ASSERT_TRUE(server.WaitFor([&] { return marker.load(); }));
    _engine->Step(1.0f / 60);
    // The push went straight to its handler, which leaves the reply as the single entry in the
    // queue.
    EXPECT_EQ(_engine->mainQueue()->Pending(), 1u) << "the reply waits for focus";
    engine::Destroy(_connection->gameObject());
    _engine->Step(1.0f / 60);
    // With focus back the queue may run again, so a reply that was still deliverable would be
    // counted now.
    _engine->SetFocus(true);
    Pump([] { return true; });
    EXPECT_EQ(replies, 0);
    EXPECT_TRUE(_host.Exceptions().empty());
    // The held report goes with the gate, once the link has finished closing on the pool.
    EXPECT_TRUE(Pump([&] { return _engine->mainQueue()->Pending() == 0; }));
    EXPECT_EQ(replies, 0);
}

// The link works from its own copy of the tuning values; a change reaches it within a frame.
TEST_F(ConnectionFixture, ATuningChangeReachesTheLinkWithTheNextFrame) {
    LineServer server;
    ConnectTo(server);
    _host.Change([](ConnectionSettings& s) { s.PingTimeout = 1000; });
    // Advance() moves the clock but steps no frame, so the new value needs this one to reach the
    // link.
    _engine->Step(1.0f / 60);
    // 500 ms is exactly half of the new limit and not yet enough for a ping; by 1000 ms it has
    // left. With the default limit nothing would be sent that early.
    Advance(500);
    EXPECT_TRUE(server.LineTexts().empty());
    Advance(500);
    ASSERT_TRUE(server.WaitForLine(".1"));
}

}  // namespace
