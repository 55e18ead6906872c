#include "net/Connection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ServerData.h"
#include "tests/net/ConnectionFixture.h"

namespace {

using State = ConnectionState;

// A port outside 1..65535 is refused where a server record enters (the server list, the table
// hand-off of "J", "O", "C" and the rejoin "R" all read it as an address), and a connection is
// never begun to one: the resolver would take it modulo 65536, to a server never named.
TEST_F(ConnectionFixture, APortOutside16BitsIsRefusedAndNeverConnectedTo) {
    LineServer server;
    struct Case {
        const char* name;
        long long port;
    };
    const Case cases[] = {
        {"zero", 0},
        {"negative", -1},
        {"one past the last", 65536},
        // Taken modulo 65536 this would be the scripted server's own port.
        {"the server's port plus 65536", server.Port() + 65536LL},
    };
    const int accepted = server.Accepted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = "port " + std::to_string(c.port) + " is outside 1..65535";
        const Json record = Json::Array(
            {"cookie", Json::Object({{"host", server.Host()}, {"port", Json(c.port)}})});
        try {
            ServerData::FromTableRecord(record);
            ADD_FAILURE() << "accepted " << record.ToString();
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }

        _failures.clear();
        _connection->Connect(
            server.Host(), static_cast<int>(c.port), [this] { ++_connected; },
            [this](State state) { _failures.push_back(state); }, false);
        ASSERT_TRUE(Pump([&] { return !_failures.empty(); }));
        EXPECT_EQ(_failures, std::vector<State>{State::ERROR});
        EXPECT_TRUE(_host.Logged(reason));
        // Nor is it tried again later.
        Advance(5000);
        Pump([] { return true; });
        EXPECT_EQ(_failures.size(), 1u);
        EXPECT_EQ(_connected, 0);
        EXPECT_EQ(server.Accepted(), accepted);
        _connection->Disconnect(nullptr);
        Settle();
    }
    // The edges of the range are ports like any other.
    for (int port : {1, 65535})
        EXPECT_EQ(ServerData::FromTableRecord(
                      Json::Array({"c", Json::Object({{"host", "h"}, {"port", port}})}))
                      .Port,
                  port);
}

}  // namespace
