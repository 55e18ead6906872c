/*
 * Runs a Protocol over a real loopback socket against a scripted line server, and checks the bytes
 * it writes and where it routes what it receives. The fixture connects the socket in SetUp, but
 * each test calls Start itself, so it can use or replace the protocol before the link works.
 * Received lines come in on the pool while the test thread reads the results, so the listener's
 * lists are guarded by a mutex and tests wait for the expected count before they compare.
 */
#include "net/Protocol.h"

#include <gtest/gtest.h>

#include <asio/strand.hpp>
#include <future>
#include <mutex>

#include "net/IoPool.h"
#include "tests/support/LineServer.h"

namespace {

// Records what the protocol routes to its connection.
class RecordingListener : public ProtocolListener {
public:
    // Lines with an id arrive here, error replies included. The package is copied, so the record
    // stays valid after the call returns.
    void ProccessRequest(const Package& package) override {
        std::lock_guard lock(mutex);
        replies.push_back(package);
    }
    // Absent data is recorded too, so a push with a field that did not parse still counts as
    // routed.
    void ProcessCommand(const std::string& command, Json data) override {
        std::lock_guard lock(mutex);
        pushes.emplace_back(command, data);
    }
    // Counts instead of setting a flag, so a second report of the same closing would show. It is
    // atomic because tests read it without the mutex.
    void OnProtocolClosed(Protocol&) override { ++closed; }

    std::mutex mutex;
    std::vector<Package> replies;
    std::vector<std::pair<std::string, Json>> pushes;
    std::atomic<int> closed{0};
};

class ProtocolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The socket gets its own strand, so its handlers do not run at the same time even when
        // the pool has several threads.
        auto socket = std::make_shared<Transporter::Socket>(asio::make_strand(_pool.Context()));
        socket->connect(
            {asio::ip::make_address(_server.Host()), static_cast<unsigned short>(_server.Port())});
        _socket = socket;
        _protocol = std::make_shared<Protocol>(_listener, "user", socket, false);
    }
    void TearDown() override {
        // A socket must not be used from two threads at once, so the close is posted to its
        // strand. The lambda owns a shared_ptr, which keeps the socket alive until the close has
        // run.
        asio::post(_socket->get_executor(), [socket = _socket] {
            std::error_code ignored;
            socket->close(ignored);
        });
    }
    void Start() {
        std::promise<std::string> started;
        _protocol->Start([&](const std::string& error) { started.set_value(error); });
        ASSERT_EQ(started.get_future().get(), "");
        // The client being started does not mean the server has its session yet. Without this wait
        // a test could send from the server too early.
        ASSERT_TRUE(_server.WaitForSessions(1));
    }
    // Counts replies and pushes together, so one wait covers a mixed batch. It takes the
    // listener's mutex, so a caller must not hold it already.
    std::size_t Routed() {
        std::lock_guard lock(_listener->mutex);
        return _listener->replies.size() + _listener->pushes.size();
    }

    LineServer _server;
    // Declared before the socket and the protocol, so the fixture lets go of those two first and
    // the socket's io_context is still there when it does.
    IoPool _pool;
    std::shared_ptr<RecordingListener> _listener = std::make_shared<RecordingListener>();
    std::shared_ptr<Transporter::Socket> _socket;
    std::shared_ptr<Protocol> _protocol;
};

TEST_F(ProtocolFixture, WritesTheExactBytesOfCommandsRequestsAndPings) {
    _protocol->Request("CR", 1, Json::Array({1}));  // CLOSED before the start: dropped
    Start();
    EXPECT_EQ(_protocol->State(), ProtocolState::WORKING);
    _protocol->Request("CR", 17, Json::Array({12345}));
    // An empty command still gets the point and the id, which gives the bare ping head ".18".
    _protocol->Request("", 18);
    _protocol->Command("E");
    _protocol->Command("M", Json::Array({"a\tb", Json::Object({{"k", "é"}})}));
    // Five calls were made but four lines are due: the request made before Start is not kept back
    // and sent later.
    ASSERT_TRUE(_server.WaitForLines(4));
    EXPECT_EQ(_server.LineTexts(), (std::vector<std::string>{"CR.17\t12345", ".18", "E",
                                                             "M\t\"a\\tb\"\t{\"k\":\"é\"}"}));
}

TEST_F(ProtocolFixture, RoutesRepliesToRequestDispatchAndPushesToPushDispatch) {
    Start();
    _server.SendRaw("17\ttrue\n-17\tUN\nI\t{\"id\":1}\nCR.17\t1\n0\t1\n+5\t1\nI\t\t1\n");
    ASSERT_TRUE(_server.WaitFor([&] { return Routed() == 6; }));
    std::lock_guard lock(_listener->mutex);
    ASSERT_EQ(_listener->replies.size(), 3u);
    EXPECT_EQ(_listener->replies[0].Id, 17);
    EXPECT_EQ(_listener->replies[0].Data.ToString(), "[true]");
    EXPECT_EQ(_listener->replies[1].Id, -17);
    EXPECT_EQ(_listener->replies[1].Data.ToString(), "[\"UN\"]");
    EXPECT_EQ(_listener->replies[2].Id, 5);
    // The head with a point ("CR.17") reached nobody.
    ASSERT_EQ(_listener->pushes.size(), 3u);
    EXPECT_EQ(_listener->pushes[0].first, "I");
    EXPECT_EQ(_listener->pushes[0].second.ToString(), "[{\"id\":1}]");
    EXPECT_EQ(_listener->pushes[1].first, "0");
    EXPECT_EQ(_listener->pushes[2].first, "I");
    EXPECT_TRUE(_listener->pushes[2].second.IsAbsent());
}

TEST_F(ProtocolFixture, AnOversizedReplyFailsItsRequestAndTheLinkStays) {
    TransportSettings settings;
    settings.MaxLineLength = 64;
    // Takes the place of the fixture's protocol before either is started, so just one protocol
    // reads from the shared socket.
    _protocol = std::make_shared<Protocol>(_listener, "user", _socket, false, settings);
    Start();
    const std::string big(200, 'x');
    // A reply, an error reply, a push and a head cut before its first TAB, each too long.
    _server.SendRaw("17\t\"" + big + "\"\n-18\tUN\t\"" + big + "\"\nI\t\"" + big + "\"\n" +
                    std::string(100, '1') + "\n5\ttrue\n");
    // Five lines give three replies: 17 and -18 as errors, and 5 as usual. The long push has no
    // caller to tell, and the run of 100 digits has no TAB to show where its id ends, so both
    // vanish.
    ASSERT_TRUE(_server.WaitFor([&] { return Routed() == 3; }));
    std::lock_guard lock(_listener->mutex);
    ASSERT_EQ(_listener->replies.size(), 3u);
    // The caller learns of it as an error reply with the client-made code.
    EXPECT_EQ(_listener->replies[0].Id, -17);
    EXPECT_EQ(_listener->replies[0].Data.ToString(), "[\"LL\"]");
    // An id that was already negative keeps its sign, while 17 above became -17. The server's own
    // code UN is replaced by LL.
    EXPECT_EQ(_listener->replies[1].Id, -18);
    EXPECT_EQ(_listener->replies[1].Data.ToString(), "[\"LL\"]");
    EXPECT_EQ(_listener->replies[2].Id, 5);
    EXPECT_TRUE(_listener->pushes.empty());
    EXPECT_EQ(_listener->closed, 0);
    EXPECT_EQ(_protocol->State(), ProtocolState::WORKING);
}

TEST_F(ProtocolFixture, TheEndOfTheStreamClosesOnceAndLaterLinesAreDropped) {
    Start();
    _server.Drop();
    ASSERT_TRUE(_server.WaitFor([&] { return _listener->closed == 1; }));
    EXPECT_EQ(_protocol->State(), ProtocolState::CLOSED);
    // The end of the stream has already closed the protocol, so this Close must not report a
    // second time.
    _protocol->Close();
    EXPECT_EQ(_listener->closed, 1);
    // Hands a line straight to the protocol, past the socket. A closed protocol must drop it, just
    // as it drops the request below.
    _protocol->ProcessMessage("I\t1");
    _protocol->Request("CR", 2);
    EXPECT_EQ(Routed(), 0u);
}

TEST_F(ProtocolFixture, ADetachedProtocolClosesQuietly) {
    Start();
    // Detach has to come before Close: it cuts the listener off, so the closing changes the state
    // but is not reported.
    _protocol->Detach();
    _protocol->Close();
    _server.Push("I", {"1"});
    EXPECT_EQ(_listener->closed, 0);
    EXPECT_EQ(_protocol->State(), ProtocolState::CLOSED);
}

}  // namespace
