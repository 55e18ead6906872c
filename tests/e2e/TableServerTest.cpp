/*
 * Drives the scripted server over a loopback TCP link and compares the tab-separated lines it
 * sends, then checks the table model and the game maker without a client. The client calls Advance
 * inside its read loop, so waiting for a line also moves the script on. A socket test loads a
 * script, connects, logs in and then reads the pushes in order. The model applies the same push
 * lines to build a table, and a login after a drop is expected to deliver that table again as
 * lines. A tile is one number with a half in each group of three bits: 22 is 2 and 6.
 */
#include "tests/support/TableServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "foundation/Json.h"

// The table server's script engine on a plain socket: the login, the answers to the table's
// requests, awaited requests, drops with the table sent again on the next login, and the games
// the maker deals.

namespace e2e {
namespace {

using testsupport::MadeGame;
using testsupport::TableLine;
using testsupport::TableModel;
using testsupport::TableScript;
using testsupport::TableServer;

// A line client on 127.0.0.1 that pumps the server's script while it waits for lines.
class RawClient {
public:
    // The server is held by reference and must outlive the client, so the tests declare it first.
    // _fd is already -1 here, which makes the Close inside Connect do nothing the first time.
    RawClient(TableServer& server) : _server(server) { Connect(); }
    ~RawClient() { Close(); }

    // Also serves to reconnect: the old link is closed first, so a client holds at most one
    // descriptor. A failed connect marks the test as failed but does not end it.
    void Connect() {
        Close();
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_server.Port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "connect failed";
        // Bytes left over from the old link are dropped, or the first read after a reconnect could
        // return a line sent before it.
        _pending.clear();
    }
    void Close() {
        if (_fd >= 0)
            ::close(_fd);
        // -1 stands for no link, so closing twice cannot close a descriptor number that has since
        // been given to something else.
        _fd = -1;
    }
    void Send(const std::string& line) {
        std::string bytes = line + "\n";
        // MSG_NOSIGNAL turns a write to a closed link into an error return instead of a SIGPIPE
        // that would kill the test process. The ASSERT leaves only Send when it fails; the calling
        // test goes on.
        ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next line, "" on a closed link, "<none>" when nothing came within the limit.
    std::string Read(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // Buffered lines are served before the clock, the server or the socket is looked at.
            // One recv may bring several lines, and they come out one per call even when the limit
            // has passed.
            std::size_t lf = _pending.find('\n');
            if (lf != std::string::npos) {
                std::string line = _pending.substr(0, lf);
                _pending.erase(0, lf + 1);
                return line;
            }
            if (std::chrono::steady_clock::now() > end)
                return "<none>";
            // The script has to be moved on before polling, since the awaited line may be one that
            // this very call pushes.
            _server.Advance();
            pollfd p{_fd, POLLIN, 0};
            // The short poll keeps the loop returning to Advance and to the time check. A timeout
            // and a poll error both just start the next round.
            if (::poll(&p, 1, 5) <= 0)
                continue;
            char chunk[4096];
            ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
            // An orderly close gives 0 and a reset gives -1; both read as a closed link, and an
            // unfinished line still in the buffer is not returned.
            if (n <= 0)
                return "";
            _pending.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Stops early at a closed link or a timeout, so the result can be shorter than asked for.
    // Callers check the size before they index it.
    std::vector<std::string> ReadLines(std::size_t count) {
        std::vector<std::string> lines;
        while (lines.size() < count) {
            std::string line = Read();
            if (line.empty() || line == "<none>")
                break;
            lines.push_back(line);
        }
        return lines;
    }
    // Two requests make up the login. The number after the dot is the request's id, and the answer
    // starts with it: "ID2.1" is answered by a line starting with 1, "A.2" by a plain 2.
    void Login() {
        Send("ID2.1\t[\"ruveve\",6]");
        EXPECT_EQ(Read(), "1\t6\t1767000000000");
        Send("A.2\t[1001,\"cookie\"]");
        EXPECT_EQ(Read(), "2");
    }

private:
    TableServer& _server;
    int _fd = -1;
    std::string _pending;
};

// The text before the first tab. Without a tab, find gives npos and substr returns the whole line,
// so "GI" and "GI\t{}" both give "GI".
std::string Code(const std::string& line) {
    return line.substr(0, line.find('\t'));
}

TEST(TableServerTest, LogsInAnswersPingsAndEveryTableRequest) {
    TableServer server;
    RawClient client(server);
    client.Login();
    client.Send(".3");
    EXPECT_EQ(client.Read(), "3");
    int id = 10;
    // Unscripted requests get a bare answer with just their id. The ids run from 11 to 20, clear
    // of the 40 and 41 used further down.
    for (const char* code : {"R", "p", "P", "EO", "ta", "t", "T", "S", "Sm", "IG"}) {
        SCOPED_TRACE(code);
        client.Send(std::string(code) + "." + std::to_string(++id) + "\t1");
        EXPECT_EQ(client.Read(), std::to_string(id));
    }
    // Answers outside a script can be set per code, errors included.
    server.Answer("Sm", {7});
    // An error answer carries the negated id followed by the error code, so request 41 comes back
    // as -41 and SB.
    server.AnswerError("T", "SB");
    client.Send("Sm.40\t3");
    EXPECT_EQ(client.Read(), "40\t7");
    client.Send("T.41\t2");
    EXPECT_EQ(client.Read(), "-41\tSB");
    EXPECT_EQ(server.Logins(), 1);
    // One request from the loop and one with id 40: changing the answer does not reset the record
    // of requests.
    EXPECT_EQ(server.Requests("Sm").size(), 2u);
}

// A script waits for the login, pushes in order, waits for awaited requests (answering them as
// scripted, before the pushes that follow) and notes a request that carried other fields.
TEST(TableServerTest, AScriptPushesAfterTheLoginAndWaitsForItsRequests) {
    TableServer server;
    server.Play(TableScript()
                    .Push("GI", {testsupport::GameInfo(2, 0, 2)})
                    .Push("M", {0, 1})
                    .AwaitWith("t", {29, 1}, {true})
                    .Push("t", {0, 29, 1})
                    .Refuse("ta", "NT")
                    .Await("S")
                    .Push("G", {4}));
    RawClient client(server);
    // Advance is called by hand because no read has pumped the server yet.
    server.Advance();
    EXPECT_EQ(server.Position(), 0u) << "nothing before the login";
    client.Login();
    EXPECT_EQ(Code(client.Read()), "GI");
    EXPECT_EQ(client.Read(), "M\t0\t1");
    // The script now stands at the awaited "t". The short limit keeps this check for silence from
    // costing the default five seconds.
    EXPECT_EQ(client.Read(std::chrono::milliseconds(50)), "<none>");
    ASSERT_NE(server.Awaiting(), nullptr);
    EXPECT_EQ(server.Awaiting()->Line.Code, "t");
    client.Send("t.5\t29\t1");
    EXPECT_EQ(client.Read(), "5\ttrue");
    EXPECT_EQ(client.Read(), "t\t0\t29\t1");
    client.Send("ta.6");
    EXPECT_EQ(client.Read(), "-6\tNT");
    client.Send("S\t1");  // the one-way agreement passes an await too
    EXPECT_EQ(client.Read(), "G\t4");
    EXPECT_TRUE(server.Done());
    EXPECT_TRUE(server.Faults().empty());

    // A second script on the same link starts without another login. The request carries 29 1
    // where 22 0 is awaited, yet it is answered and the script goes on to its push; the mismatch
    // shows up only in Faults.
    server.Play(TableScript().AwaitWith("t", {22, 0}).Push("G", {0}));
    server.Advance();
    client.Send("t.7\t29\t1");
    EXPECT_EQ(client.Read(), "7");
    EXPECT_EQ(client.Read(), "G\t0");
    ASSERT_EQ(server.Faults().size(), 1u);
    EXPECT_EQ(server.Faults()[0], "\"t\" carried 29 1 instead of 22 0");
}

// After a drop the next login gets the whole table the server has sent so far, then the rest of
// the script; a hold keeps the drop back until the test lets it happen.
TEST(TableServerTest, ADropIsFollowedByTheWholeTableAtTheNextLogin) {
    TableServer server;
    const Json seat = Json::Object({{"id", 2002}, {"s", 0}, {"o", true}, {"m", -2}, {"h", 0}});
    bool mayDrop = false;
    // The lambda captures the flag by reference, so setting it later in the test is what releases
    // the drop.
    server.HoldDrops([&] { return mayDrop; });
    server.Play(TableScript()
                    .Push("GI", {testsupport::GameInfo(2, 0, 2, 50)})
                    .Push("PS", {1, Json::Object({{"m", -2}, {"s", 3}, {"h", Json::Array()}})})
                    .Push("PO", {0, seat})
                    .Push("M", {0, -1})
                    .Push("M", {1, -1})
                    .Push("G", {3})
                    .Push("tt", {29})
                    .Push("tt", {22})
                    .Push("ta", {0})
                    .Push("ta", {0})
                    .Push("M", {0, 1})
                    .Push("T", {30000, 1767000001000})
                    .Push("t", {0, 54, 1})
                    .Push("M", {1, 1})
                    .Push("T", {30000, 1767000002000})
                    .Drop()
                    .Push("t", {1, 22, 0}));
    RawClient client(server);
    client.Login();
    // Fifteen is the number of pushes before the Drop step. Reading them all brings the script up
    // to the held drop.
    EXPECT_EQ(client.ReadLines(15).size(), 15u);
    EXPECT_EQ(server.Drops(), 0);
    mayDrop = true;
    // This read pumps the server, which now carries out the drop; recv then reports the end of the
    // link.
    EXPECT_EQ(client.Read(), "") << "the link closes";
    EXPECT_EQ(server.Drops(), 1);

    client.Connect();
    client.Login();
    // Four lines rebuild the table (GI, PS, PO and one T, although two were pushed), and the fifth
    // is the push that followed the drop.
    std::vector<std::string> rebuilt = client.ReadLines(5);
    ASSERT_EQ(rebuilt.size(), 5u);
    // Skips the three characters of "GI" and its tab to reach the JSON.
    Json info = Json::Parse(rebuilt[0].substr(3));
    EXPECT_EQ(Code(rebuilt[0]), "GI");
    EXPECT_EQ(info["state"].AsInt(), 3);
    EXPECT_EQ(info["table"].ToString(), "[54]");
    EXPECT_EQ(info["first"].AsInt(), 54);
    EXPECT_EQ(info["bet"].AsInt(), 50);
    // The pushed seat had an empty hand; the two "tt" draws filled it and the later "M" set m to
    // 1. The other seat below drew two unseen tiles with "ta" and played one, which leaves a count
    // of 1.
    EXPECT_EQ(rebuilt[1], "PS\t1\t{\"m\":1,\"s\":3,\"h\":[29,22]}");
    EXPECT_EQ(rebuilt[2], "PO\t0\t{\"id\":2002,\"s\":0,\"o\":true,\"m\":1,\"h\":1}");
    // A turn starts when it is pushed, on the clock the client got with its hello.
    ASSERT_EQ(rebuilt[3].rfind("T\t30000\t", 0), 0u) << rebuilt[3];
    // The prefix of T, 30000 and two tabs is 8 characters long, so the start time begins there.
    const std::int64_t start = std::stoll(rebuilt[3].substr(8));
    EXPECT_GE(start, TableServer::SERVER_TIME);
    EXPECT_LE(start, TableServer::SERVER_TIME + 60000) << "on the clock of the first hello";
    EXPECT_EQ(rebuilt[4], "t\t1\t22\t0");
    EXPECT_TRUE(server.Done());
    // 22 is 2 and 6 and was put on end 0, in front of 54, which is 6 and 6. The pot is two stakes
    // of 50.
    EXPECT_EQ(server.Model().Chain, (std::vector<int>{22, 54}));
    EXPECT_EQ(server.Model().Pot, 100);
    EXPECT_EQ(server.Model().Seats[1].Hand, (std::vector<int>{29}));
}

// The model follows every push that changes the table.
TEST(TableServerTest, TheModelFollowsThePushes) {
    // One table of pushes with the state expected after the last of them. The vectors hold one
    // entry per seat in slot order, and first is -1 while no tile lies on the table.
    struct Case {
        const char* name;
        std::vector<TableLine> lines;
        std::vector<int> chain;
        int first;
        std::vector<int> counts;
        std::vector<int> scores;
        int pot;
        int userSlot;
    };
    const Json other = Json::Object({{"id", 7}, {"s", 4}, {"o", false}, {"m", 0}, {"h", 3}});
    const Json self = Json::Object({{"m", 0}, {"s", 1}, {"h", Json::Array({9, 17})}});
    // The starting point: the user in slot 0 with tiles 9 and 17, a player with three hidden tiles
    // in slot 1, and slot 2 empty. The stake is 10.
    const std::vector<TableLine> seated = {{"GI", {testsupport::GameInfo(3, 0, 2, 10)}},
                                           {"PS", {0, self}},
                                           {"PO", {1, other}},
                                           {"PO", {2, nullptr}}};
    auto with = [&](std::vector<TableLine> more) {
        std::vector<TableLine> lines = seated;
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    // The model follows pushes without judging them: 9 (1 and 1) goes behind 12 (1 and 4) though
    // the halves differ. Tile 10 is 1 and 2, so playing it takes 17, which is 2 and 1, from the
    // hand. "PCP" swaps slots 0 and 2 and the user's slot moves along.
    const Case cases[] = {
        {"seated", seated, {}, -1, {2, 3, 0}, {1, 4, 0}, 0, 0},
        {"ready adds stakes once",
         with({{"M", {0, -1}}, {"M", {1, -1}}, {"M", {1, -1}}}),
         {},
         -1,
         {2, 3, 0},
         {1, 4, 0},
         20,
         0},
        {"tiles to both ends",
         with({{"t", {1, 12, 1}}, {"t", {0, 9, 1}}, {"t", {0, 17, 0}}}),
         {17, 12, 9},
         12,
         {0, 2, 0},
         {1, 4, 0},
         0,
         0},
        {"the swapped form leaves the hand",
         with({{"t", {0, 10, 1}}}),
         {10},
         10,
         {1, 3, 0},
         {1, 4, 0},
         0,
         0},
        {"draws", with({{"ta", {1}}, {"tt", {44}}}), {}, -1, {3, 4, 0}, {1, 4, 0}, 0, 0},
        {"round over and scores",
         with({{"t", {1, 12, 1}}, {"r", {Json::Array()}}, {"ps", {1, 30}}}),
         {},
         -1,
         {0, 0, 0},
         {1, 30, 0},
         0,
         0},
        {"places changed", with({{"PCP", {0, 2}}}), {}, -1, {0, 3, 2}, {0, 4, 1}, 0, 2},
        {"open state clears",
         with({{"t", {1, 12, 1}}, {"G", {0}}}),
         {},
         -1,
         {2, 2, 0},
         {0, 0, 0},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableModel model;
        for (const auto& line : c.lines)
            model.Apply(line);
        EXPECT_EQ(model.Chain, c.chain);
        EXPECT_EQ(model.First, c.first);
        std::vector<int> counts, scores;
        for (const auto& seat : model.Seats) {
            counts.push_back(seat.Count);
            scores.push_back(seat.Score);
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(scores, c.scores);
        EXPECT_EQ(model.Pot, c.pot);
        EXPECT_EQ(model.UserSlot, c.userSlot);
    }
}

// Games the maker deals are legal: every tile once, neighbours on the chain match, a player
// draws or passes only without a fitting tile, and the model built from the script ends on the
// table the maker reports.
TEST(TableServerTest, MadeGamesAreLegalAndEndOnTheTableTheyReport) {
    // A negative turns value asks for a whole round; otherwise the deal is cut after that many
    // turns.
    struct Case {
        int players;
        int type;
        int turns;
    };
    const Case cases[] = {{2, 0, -1}, {3, 1, -1}, {4, 2, -1}, {2, 0, 12}, {4, 0, 24}};
    int stopped = 0;
    int fish = 0;
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::to_string(c.players) + " seats, rules " + std::to_string(c.type) +
                         ", seed " + std::to_string(seed));
            testsupport::GameOptions options;
            options.Players = c.players;
            options.Type = c.type;
            options.Seed = seed;
            options.Turns = c.turns;
            // Moves the user's seat with the seed so that every slot gets its turn: seed 5 with 3
            // players gives slot 2.
            options.UserSlot = static_cast<int>(seed % c.players);
            MadeGame game = testsupport::MakeGame(options);
            fish += game.Fish ? 1 : 0;
            stopped += game.Winner < 0 ? 1 : 0;
            if (c.turns < 0) {
                EXPECT_GE(game.Winner, 0) << "a whole game ends its round";
            }
            TableModel model;
            std::set<int> seen;
            std::vector<int> chainBefore;
            for (const auto& step : game.Script.Steps) {
                if (step.What != testsupport::TableStep::Kind::Push)
                    continue;
                const TableLine& line = step.Line;
                if (line.Code == "tt") {
                    int v = line.Fields[0].AsInt();
                    // Both orientations of a tile count as one: 17 and 10 are each recorded as 10.
                    // insert reports false for a tile seen before.
                    EXPECT_TRUE(seen.insert(std::min(v, testsupport::TileReversed(v))).second);
                }
                if (line.Code == "t") {
                    int v = line.Fields[1].AsInt();
                    int end = line.Fields[2].AsInt();
                    // The model still shows the table before this line, so these are the ends the
                    // tile must fit. On end 1 its high half meets the low half of the last tile;
                    // on end 0 its low half meets the high half of the first.
                    if (!model.Chain.empty()) {
                        if (end == 1)
                            EXPECT_EQ(v >> 3, model.Chain.back() & 7);
                        else
                            EXPECT_EQ(v & 7, model.Chain.front() >> 3);
                    } else {
                        EXPECT_EQ(end, 1);
                    }
                }
                // Checked before Apply, because "r" empties the hands. A blocked round is left
                // out, since its winner may still hold tiles.
                if (line.Code == "r" && !game.Fish) {
                    EXPECT_EQ(model.Seats.at(game.Winner).Count, 0);
                }
                model.Apply(line);
                // Keeps the chain as of the last tile, because the end of the round clears it in
                // the model.
                if (line.Code == "t")
                    chainBefore = model.Chain;
            }
            if (game.Winner < 0) {
                EXPECT_EQ(model.Chain, game.Chain);
                EXPECT_EQ(model.Seats[options.UserSlot].Hand, game.Hands[options.UserSlot]);
                for (int i = 0; i < c.players; ++i)
                    EXPECT_EQ(model.Seats[i].Count, static_cast<int>(game.Hands[i].size()));
                // No tile is lost or made up: those on the chain and in the hands equal those
                // dealt plus those drawn.
                EXPECT_EQ(static_cast<int>(game.Chain.size()) +
                              std::accumulate(game.Hands.begin(), game.Hands.end(), 0,
                                              [](int n, const auto& h) {
                                                  return n + static_cast<int>(h.size());
                                              }),
                          options.HandSize * c.players + game.Draws);
            } else {
                EXPECT_TRUE(game.Chain.empty());
                EXPECT_EQ(model.State, 4);
                EXPECT_GT(chainBefore.size(), 0u);
            }
        }
    EXPECT_GT(fish, 0) << "some seeds end in a blocked round";
    // Only the two cases with a turn limit can stop early without failing above. They make 80
    // games, so more than half must stop.
    EXPECT_GT(stopped, 40) << "most short scripts stop mid-round";
    // The same seed deals the same game.
    testsupport::GameOptions options;
    options.Seed = 9;
    EXPECT_EQ(testsupport::MakeGame(options).Script.Pushes(),
              testsupport::MakeGame(options).Script.Pushes());
    EXPECT_EQ(testsupport::MakeGame(options).Chain, testsupport::MakeGame(options).Chain);
}

}  // namespace
}  // namespace e2e
