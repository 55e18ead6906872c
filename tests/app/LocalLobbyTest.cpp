#include "tools/local-server/LocalLobby.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tests/app/AppFixture.h"
#include "tests/support/LineSocket.h"

namespace apptest {
namespace {

// A line client that reads the answer of each request it sends.
class LineClient : public testsupport::LineSocket {
public:
    using LineSocket::LineSocket;

    // Sends a request and reads the first line that answers it.
    std::string Ask(const std::string& line) {
        Send(line);
        auto reply = Read();
        return reply ? *reply : "(no reply)";
    }
};

// GET over a fresh connection; the whole answer (the server closes after it).
std::string HttpGet(int port, const std::string& path) {
    LineClient client(port);
    client.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r");
    std::string all;
    while (auto line = client.Read())
        all += *line + "\n";
    return all + client.Rest();
}

// Every element of a request's parameters is one field of its line.
const char* HELLO =
    "ID2.1\t\"ruveve\"\t6\t2\t\"en\"\t\"device\"\t\"1.0.0\"\t\"Desktop\"\t\"Linux\"";

std::vector<std::string> Fields(const std::string& line) {
    return testsupport::LineFields(line);
}

TEST(LocalLobby, AnswersTheHandshakeRegistrationLoginAndConfiguration) {
    LocalLobby lobby({});
    LineClient client(lobby.LobbyPort());

    // Nothing but the hello before the hello.
    EXPECT_EQ(client.Ask("A.1\t1\t\"x\""), "-1\tU");
    auto hello = Fields(client.Ask(HELLO));
    ASSERT_EQ(hello.size(), 3u);
    EXPECT_EQ(hello[0], "1");
    EXPECT_EQ(hello[1], "6");
    EXPECT_GT(std::stoll(hello[2]), 1600000000000LL);  // the server clock in ms
    EXPECT_EQ(client.Ask(HELLO), "-1\tAI");

    EXPECT_EQ(client.Ask("RG.2\t\"\""), "-2\tJW");
    auto account = Fields(client.Ask("RG.3\t\"google-token\""));
    ASSERT_EQ(account.size(), 3u);
    long long id = std::stoll(account[1]);
    std::string cookie = Json::Parse(account[2]).AsString();
    EXPECT_EQ(id, 1001);
    EXPECT_EQ(cookie.size(), 32u);
    // The same provider token is the same account; another provider is another one.
    EXPECT_EQ(client.Ask("RG.4\t\"google-token\""), "4\t" + account[1] + "\t" + account[2]);
    auto apple = Fields(client.Ask("RA.5\t\"Ann\"\t\"apple-token\""));
    ASSERT_EQ(apple.size(), 3u);
    EXPECT_EQ(apple[1], "1002");
    EXPECT_EQ(lobby.AccountCount(), 2u);

    EXPECT_EQ(client.Ask("CFG.6\t\"timeout_rpc\""), "-6\tNA");  // not signed in yet
    EXPECT_EQ(client.Ask("A.7\t999\t\"x\""), "-7\tUN");
    EXPECT_EQ(client.Ask("A.8\t" + std::to_string(id) + "\t\"wrong\""), "-8\tUW");
    EXPECT_EQ(client.Ask("A.9\t" + std::to_string(id) + "\t\"" + cookie + "\""), "9");
    // After the login the lobby tells the public id and the balances.
    EXPECT_EQ(client.Read(), "Ur\t\"P1001\"");
    EXPECT_EQ(client.Read(), "A\t0\t1000");
    EXPECT_EQ(client.Read(), "A\t10\t10");
    EXPECT_EQ(client.Ask("A.10\t" + std::to_string(id) + "\t\"" + cookie + "\""), "-10\tALA");

    EXPECT_EQ(client.Ask("CFG.11\t\"timeout_rpc\""), "11\t30000");
    EXPECT_EQ(client.Ask("CFG.12\t\"specials\""), "12\tfalse");
    EXPECT_EQ(client.Ask("CFG.13\t\"specials_clear\""), "13\t[]");
    EXPECT_EQ(client.Ask("CFG.14\t\"no_such_key\""), "-14\tI");
    EXPECT_EQ(client.Ask("TG.15\t\"push-token\""), "15");
    // Requests this lobby does not play are refused at once rather than left unanswered.
    EXPECT_EQ(client.Ask("EO.16\t1"), "-16\tN");
    // Pings are answered.
    EXPECT_EQ(client.Ask(".17"), "17");
}

TEST(LocalLobby, RefusesAHelloFromAnotherGameOrProtocol) {
    LocalLobby lobby({});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ID2.1\t\"other\"\t6\t2", "-1\tP"},
        {"ID2.1\t\"ruveve\"\t5\t2", "-1\tPW"},
        {"ID2.1\t\"ruveve\"\t6\t\"android\"", "-1\tPLW"},
        {"ID2.1\t\"ruveve\"", "-1\tI"},
        {"ID2.1\tnot-json", "-1\tI"},
    };
    for (const auto& [line, answer] : cases) {
        LineClient client(lobby.LobbyPort());
        EXPECT_EQ(client.Ask(line), answer) << line;
    }
}

TEST(LocalLobby, ServesConfigAndKeepsAccountsInItsFile) {
    TempFolder dir("app");
    std::string file = dir / "accounts.json";
    long long id = 0;
    std::string cookie;
    {
        LocalLobby lobby({0, file});
        Json config = Json::Parse(lobby.ConfigJson());
        EXPECT_EQ(config["servers"][0]["host"].AsString(), "127.0.0.1");
        EXPECT_EQ(config["servers"][0]["port"].AsInt(), lobby.LobbyPort());
        EXPECT_EQ(config["static_url"].AsString(), lobby.StaticUrl());
        EXPECT_EQ(config["client"]["timeout_ping"].AsInt(), 4000);

        EXPECT_NE(HttpGet(lobby.HttpPort(), "/config.json").find(lobby.ConfigJson()),
                  std::string::npos);

        LineClient client(lobby.LobbyPort());
        client.Ask(HELLO);
        auto account = Fields(client.Ask("RG.2\t\"token\""));
        ASSERT_EQ(account.size(), 3u);
        id = std::stoll(account[1]);
        cookie = Json::Parse(account[2]).AsString();
        // The new player's public info is on the static server.
        std::string info = HttpGet(lobby.HttpPort(), "/info/" + std::to_string(id) + ".json");
        EXPECT_NE(info.find("{\"id\":" + std::to_string(id) + ",\"n\":\"Player " +
                            std::to_string(id) + "\""),
                  std::string::npos)
            << info;
    }
    // Readable by its owner alone, and no token in the clear.
    auto permissions = std::filesystem::status(file).permissions();
    EXPECT_EQ(
        permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
        std::filesystem::perms::none);
    EXPECT_EQ(ReadText(file).find("\"token\""), std::string::npos);

    LocalLobby again({0, file});
    LineClient client(again.LobbyPort());
    client.Ask(HELLO);
    EXPECT_EQ(client.Ask("A.2\t" + std::to_string(id) + "\t\"" + cookie + "\""), "2");
    for (int push = 0; push < 3; ++push)
        ASSERT_TRUE(client.Read());
    auto next = Fields(client.Ask("RG.3\t\"another\""));
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(std::stoll(next[1]), id + 1);

    WriteText(file, "{broken");
    EXPECT_THROW(LocalLobby({0, file}), std::runtime_error);
}

// ---- leaderboards and points history ----

TEST(LocalLobby, PagesItsLeaderboardsBothWaysAndTellsAPointsHistory) {
    LocalLobby lobby({});
    LineClient client(lobby.LobbyPort());
    client.Ask(HELLO);
    EXPECT_EQ(client.Ask("Lr.2\t\"rating\""), "-2\tNA");  // not signed in yet
    auto account = Fields(client.Ask("RG.3\t\"token\""));
    ASSERT_EQ(account.size(), 3u);
    ASSERT_EQ(client.Ask("A.4\t" + account[1] + "\t" + account[2]), "4");
    for (int i = 0; i < 3; ++i)
        client.Read();  // the pushes after the login

    // The rows of an answer: its one field.
    auto rows = [&](const std::string& line) {
        auto fields = Fields(client.Ask(line));
        return fields.size() == 2 ? Json::Parse(fields[1]) : Json();
    };
    const long long last = LocalLobby::LEADERS_COUNT + 1;  // the signed-in player's place
    struct Case {
        std::string line;
        long long first, count;
    };
    const std::vector<Case> cases = {
        {"Ld.5\t\"rating\"\t0", 1, LocalLobby::LEADERS_PAGE},
        {"Ld.6\t\"win\"\t40", 41, LocalLobby::LEADERS_PAGE},
        {"Lu.7\t\"rating\"\t40", 20, LocalLobby::LEADERS_PAGE},
        {"Lu.8\t\"win\"\t6", 1, 5},
        {"Ld.9\t\"rating\"\t" + std::to_string(last - 3), last - 2, 3},
        {"Ld.10\t\"rating\"\t" + std::to_string(last), last + 1, 0},
        {"Lr.11\t\"win\"", last - LocalLobby::LEADERS_PAGE / 2, LocalLobby::LEADERS_PAGE / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Json page = rows(c.line);
        ASSERT_TRUE(page.IsArray());
        ASSERT_EQ(static_cast<long long>(page.Size()), c.count);
        bool points = c.line.find("win") != std::string::npos;
        for (std::size_t i = 0; i < page.Size(); ++i) {
            EXPECT_EQ(page[i]["p"].AsInt64(), c.first + static_cast<long long>(i));
            EXPECT_EQ(page[i].Has("c"), points);
        }
        // The signed-in player holds the last place; everyone else is a scripted player.
        if (c.count > 0 && page[page.Size() - 1]["p"].AsInt64() == last) {
            EXPECT_EQ(page[page.Size() - 1]["id"].AsString(), account[1]);
        }
    }
    EXPECT_EQ(client.Ask("Ld.12\t\"gems\"\t0"), "-12\tI");
    EXPECT_EQ(client.Ask("Ld.13\t\"rating\""), "-13\tI");

    // The first place's public info is served; the boards list the players in other orders.
    Json top = rows("Ld.14\t\"rating\"\t0")[0];
    Json topPoints = rows("Ld.15\t\"win\"\t0")[1];
    EXPECT_NE(top["id"].AsInt64(), topPoints["id"].AsInt64());
    std::string info = HttpGet(lobby.HttpPort(), "/info/" + top["id"].AsString() + ".json");
    EXPECT_NE(info.find("\"n\":"), std::string::npos) << info;

    Json history = rows("PL.16");
    ASSERT_TRUE(history.IsArray());
    ASSERT_FALSE(history.Empty());
    bool gain = false, loss = false;
    for (const Json& row : history.Elements()) {
        EXPECT_TRUE(row["d"].IsInt() && row["g"].IsInt() && row["r"].IsInt()) << row.ToString();
        gain |= row["c"].AsInt64() > 0;
        loss |= row["c"].AsInt64() < 0;
    }
    EXPECT_TRUE(gain && loss);
}

}  // namespace
}  // namespace apptest
