#include "tools/local-server/LocalTable.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tests/support/LineSocket.h"
#include "tests/support/Patience.h"
#include "tools/local-server/LocalLobby.h"
#include "tools/local-server/TableRules.h"

namespace apptest {
namespace {

using namespace localtable;

// One line from the server: its code (a reply's id for replies) and its fields as JSON.
struct Push {
    std::string Code;
    Json Fields;
    std::string Text;
};

Push Parse(const std::string& line) {
    Push push;
    push.Text = line;
    push.Fields = Json::Array();
    std::size_t start = 0;
    bool head = true;
    while (true) {
        auto tab = line.find('\t', start);
        std::string field = line.substr(start, tab == std::string::npos ? tab : tab - start);
        if (head)
            push.Code = field;
        else if (Json value = Json::TryParse(field))
            push.Fields.Add(value);
        else
            push.Fields.Add(Json(field));  // an error code
        head = false;
        if (tab == std::string::npos)
            return push;
        start = tab + 1;
    }
}

// A line client that tells the answers of its requests from the pushes in between.
class Client : public testsupport::LineSocket {
public:
    using LineSocket::LineSocket;

    // Sends a request and returns its answer; the pushes read before it are kept for Pushes().
    std::string Ask(const std::string& code, const std::string& fields = "") {
        const std::string id = std::to_string(++_nextId);
        Send(code + "." + id + (fields.empty() ? "" : "\t" + fields));
        while (auto line = Read()) {
            Push push = Parse(*line);
            if (push.Code == id || push.Code == "-" + id)
                return *line;
            _pushes.push_back(push);
        }
        return "(no answer)";
    }
    // Every push that came in until now: a ping's answer comes after all of them.
    std::vector<Push> Pushes() {
        Ask("");
        std::vector<Push> pushes;
        pushes.swap(_pushes);
        return pushes;
    }
    // The answer with the request's id written as "#": "#" for a plain success.
    std::string Answer(const std::string& code, const std::string& fields = "") {
        std::string answer = Ask(code, fields);
        const std::string id = std::to_string(_nextId);
        std::size_t at = answer[0] == '-' ? 1 : 0;
        if (answer.compare(at, id.size(), id) == 0)
            answer.replace(at, id.size(), "#");
        return answer;
    }

private:
    int _nextId = 0;
    std::vector<Push> _pushes;
};

const char* HELLO = "\"ruveve\"\t6\t2\t\"en\"\t\"device\"\t\"1.0.0\"\t\"Desktop\"\t\"Linux\"";

std::string Quoted(const std::string& text) {
    return Json(text).ToString();
}

Json Record(int seats, int type, const std::string& pin = "") {
    return Json::Object({{"b", 100}, {"mu", seats}, {"s", 0}, {"bl", 0}, {"t", type}, {"p", pin}});
}

const std::vector<LocalTable::Player> ANNA = {{2001, "Anna"}};

// A table server on a clock the test moves.
struct Fixture {
    std::atomic<long long> now{1'767'000'000'000};
    LocalTable table;

    explicit Fixture(int gameScore = 0)
        : table(LocalTable::Options{0, [this] { return now.load(); }, 1000, 20000, 30000, 8000,
                                    gameScore, 7}) {}
    void Advance(long long ms) {
        now += ms;
        table.Tick();
    }
    // A connection signed in at `id` with a cookie for `user`.
    std::unique_ptr<Client> Enter(long long id, long long user, bool seat) {
        std::string cookie = table.Admit(id, user, seat);
        EXPECT_FALSE(cookie.empty());
        auto client = std::make_unique<Client>(table.Port());
        EXPECT_EQ(client->Ask("ID2", HELLO).substr(0, 3), "1\t6");
        EXPECT_EQ(client->Ask("A", std::to_string(user) + "\t" + Quoted(cookie)), "2");
        return client;
    }
};

// Plays one seat the way the test asks: the first tile that fits, a draw when drawing is due,
// a pass otherwise. It keeps its own copy of the chain and the hand from what the table tells
// and checks the orderings the client relies on on the way.
class Seated {
public:
    Seated(Client& client, int seat, int players, int type = CLASSIC)
        : _client(&client), _seat(seat), _players(players), _type(type) {}

    void Take(const std::vector<Push>& pushes) {
        for (const Push& push : pushes)
            Handle(push);
    }
    // One action when it is this seat's turn; false when it is not.
    bool Act() {
        if (_mode < STEP || _over)
            return false;
        const int mode = _mode;
        _mode = WAIT_STEP;
        if (mode == STEP) {
            std::optional<Move> move = FirstFit();
            EXPECT_TRUE(move) << "told to play without a fitting tile";
            if (!move)
                return false;
            std::string fields = std::to_string(move->Value) + "\t" + std::to_string(move->End);
            EXPECT_EQ(_client->Answer("t", fields), "#");
            ++Plays;
        } else if (mode == TAKE) {
            EXPECT_FALSE(FirstFit()) << "told to draw while a tile fits";
            EXPECT_EQ(_client->Answer("ta"), "#");
        } else {
            EXPECT_FALSE(FirstFit()) << "told to pass while a tile fits";
            EXPECT_EQ(_client->Answer("p"), "#");
        }
        Take(_client->Pushes());
        return true;
    }
    std::optional<Move> FirstFit() const {
        for (int tile : _hand) {
            if (_chain.empty())
                return Move{tile, 1};
            if (High(tile) == Low(_chain.back()))
                return Move{tile, 1};
            if (Low(tile) == Low(_chain.back()))
                return Move{Reverse(tile), 1};
            if (Low(tile) == High(_chain.front()))
                return Move{tile, 0};
            if (High(tile) == High(_chain.front()))
                return Move{Reverse(tile), 0};
        }
        return std::nullopt;
    }

    int Mode() const { return _mode; }
    bool Over() const { return _over; }
    const std::vector<int>& Chain() const { return _chain; }
    const std::vector<int>& Hand() const { return _hand; }
    int State() const { return _state; }

    int Plays = 0, Rounds = 0, Played = 0;
    std::map<int, int> Scores;
    std::vector<std::string> Log;

private:
    void Handle(const Push& push) {
        Log.push_back(push.Text);
        const std::string& code = push.Code;
        const Json& f = push.Fields;
        if (_over && code != "G")
            return;
        if (code == "GI") {
            // A rebuilt table: the chain so far, then every seat again.
            _state = f[0]["state"].AsInt();
            _chain.clear();
            _seen.clear();
            if (f[0].Has("table"))
                for (const Json& tile : f[0]["table"].Elements())
                    _chain.push_back(tile.AsInt());
        } else if (code == "G") {
            _state = f[0].AsInt();
            _over = _state == 4;
        } else if (code == "rs") {
            _chain.clear();
            _seen.clear();
        } else if (code == "PS" || code == "PO") {
            _seen.insert(f[0].AsInt());
            if (code == "PS") {
                EXPECT_EQ(f[0].AsInt(), _seat);
                _hand.clear();
                for (const Json& tile : f[1]["h"].Elements())
                    _hand.push_back(tile.AsInt());
                _mode = f[1]["m"].AsInt();
            }
        } else if (code == "t") {
            const int seat = f[0].AsInt(), value = f[1].AsInt(), end = f[2].AsInt();
            EXPECT_TRUE(_seen.count(seat)) << "a tile of seat " << seat << " before its seat";
            // Turned to the chain: the first at the tail as it is, the others touching.
            if (_chain.empty()) {
                EXPECT_EQ(end, 1);
                _chain.push_back(value);
            } else if (end == 1) {
                EXPECT_EQ(High(value), Low(_chain.back())) << push.Text;
                _chain.push_back(value);
            } else {
                EXPECT_EQ(end, 0);
                EXPECT_EQ(Low(value), High(_chain.front())) << push.Text;
                _chain.insert(_chain.begin(), value);
            }
            if (seat == _seat) {
                auto it = std::find(_hand.begin(), _hand.end(), Canonical(value));
                EXPECT_NE(it, _hand.end());
                if (it != _hand.end())
                    _hand.erase(it);
            }
        } else if (code == "tt") {
            EXPECT_TRUE(_seen.count(_seat));
            _hand.push_back(f[0].AsInt());
        } else if (code == "ta") {
            EXPECT_TRUE(_seen.count(f[0].AsInt()));
            EXPECT_NE(f[0].AsInt(), _seat) << "the own draw comes as tt";
        } else if (code == "M") {
            if (f[0].AsInt() == _seat)
                _mode = f[1].AsInt();
        } else if (code == "r") {
            ++Rounds;
            ASSERT_EQ(static_cast<int>(f[0].Size()), _players) << push.Text;
            std::set<int> seats;
            _roundPips.clear();
            for (const Json& entry : f[0].Elements()) {
                seats.insert(entry["p"].AsInt());
                int pips = 0;
                for (const Json& tile : entry["h"].Elements())
                    pips += Pips(tile.AsInt());
                EXPECT_EQ(entry["v"].AsInt(), pips) << push.Text;
                _roundPips[entry["p"].AsInt()] = pips;
                if (entry["p"].AsInt() == _seat) {
                    std::vector<int> told;
                    for (const Json& tile : entry["h"].Elements())
                        told.push_back(tile.AsInt());
                    std::vector<int> mine = _hand;
                    std::sort(told.begin(), told.end());
                    std::sort(mine.begin(), mine.end());
                    EXPECT_EQ(told, mine);
                }
            }
            EXPECT_EQ(static_cast<int>(seats.size()), _players);
            _mode = WAIT_STEP;
        } else if (code == "ps") {
            // A winner gains the pips left in the other hands; under GOAT everyone is told and
            // gains the own hand's pips.
            const int seat = f[0].AsInt(), score = f[1].AsInt();
            int gain = 0;
            for (auto [other, pips] : _roundPips)
                if (pips > _roundPips[seat])
                    gain += pips;
            if (_type == GOAT) {
                gain = _roundPips[seat];
                EXPECT_EQ(seat, _told) << "every seat in order";
            }
            ++_told;
            EXPECT_EQ(score - Scores[seat], gain) << push.Text;
            Scores[seat] = score;
        } else if (code == "Pd") {
            ++Played;
            // The goats lose under GOAT; elsewhere the highest score wins.
            const int seat = f[0]["p"].AsInt();
            const long long change = f[0]["c"].AsInt64();
            int top = 0;
            for (auto [other, score] : Scores)
                top = std::max(top, score);
            if (_type == GOAT && top < 101)
                ADD_FAILURE() << "a GOAT game ended below its score";
            const bool won = _type == GOAT ? Scores[seat] < 101 : Scores[seat] == top;
            EXPECT_EQ(change > 0, won) << push.Text;
        }
        if (code == "r")
            _told = 0;
        if (code == "rs" || code == "Pd") {
            if (_type == GOAT && _roundsTold > 0) {
                EXPECT_EQ(_told, _players) << "GOAT tells every seat's score";
            }
        }
        if (code == "ps")
            _roundsTold = 1;
    }

    Client* _client;
    int _seat;
    int _players;
    int _type;
    int _told = 0;        // "ps" since the last "r"
    int _roundsTold = 0;  // a round's scores were told
    int _mode = WAIT_READY;
    int _state = -1;
    bool _over = false;
    std::vector<int> _chain;
    std::vector<int> _hand;
    std::set<int> _seen;
    std::map<int, int> _roundPips;
};

TEST(LocalTable, LogsInWithTheCookieItHandedOutOnly) {
    Fixture f;
    f.table.Open(1, Record(2, CLASSIC), ANNA);
    std::string cookie = f.table.Admit(1, 1001, true);
    ASSERT_EQ(cookie.size(), 32u);
    std::string other = f.table.Admit(1, 1002, false);

    Client client(f.table.Port());
    EXPECT_EQ(client.Ask("A", "1001\t" + Quoted(cookie)), "-1\tU");  // before the hello
    EXPECT_EQ(client.Ask("ID2", "\"other\"\t6\t2"), "-2\tP");
    EXPECT_EQ(client.Ask("ID2", "\"ruveve\"\t5\t2"), "-3\tPW");
    auto hello = Parse(client.Ask("ID2", HELLO));
    ASSERT_EQ(hello.Fields.Size(), 2u);
    EXPECT_EQ(hello.Fields[0].AsInt(), LocalTable::PROTOCOL);
    EXPECT_EQ(hello.Fields[1].AsInt64(), f.now.load());  // the table's clock
    EXPECT_EQ(client.Ask("ID2", HELLO), "-5\tAI");
    EXPECT_EQ(client.Ask("R"), "-6\tNA");
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"1001\t\"0123456789abcdef0123456789abcdef\"", "UW"},  // never handed out
        {"1001\t" + Quoted(other), "UW"},                      // another user's
        {"1002\t" + Quoted(cookie), "UW"},
        {"1001\tnot-json", "I"},
        {Quoted("1001") + "\t" + Quoted(cookie), "I"},
    };
    for (const auto& [fields, error] : refused) {
        EXPECT_EQ(client.Answer("A", fields), "-#\t" + error) << fields;
    }
    EXPECT_EQ(client.Answer("A", "1001\t" + Quoted(cookie)), "#");
    EXPECT_EQ(client.Answer("A", "1001\t" + Quoted(cookie)), "-#\tALA");

    // The game info comes first, then every seat, the user's own as "PS".
    std::vector<Push> pushes = client.Pushes();
    ASSERT_GE(pushes.size(), 3u);
    EXPECT_EQ(pushes[0].Code, "GI");
    Json info = pushes[0].Fields[0];
    EXPECT_EQ(info["size"].AsInt(), 2);
    EXPECT_EQ(info["type"].AsInt(), CLASSIC);
    EXPECT_EQ(info["state"].AsInt(), LocalTable::STATE_OPEN);
    EXPECT_EQ(info["score"].AsInt(), 101);
    EXPECT_EQ(pushes[1].Text, "PO\t0\t{\"id\":2001,\"m\":-2,\"s\":0,\"o\":true,\"h\":0}");
    EXPECT_EQ(pushes[2].Text, "PS\t1\t{\"id\":1001,\"m\":-2,\"s\":0,\"h\":[]}");
    // The table is full now: ready is asked for, with its timer.
    ASSERT_GE(pushes.size(), 5u);
    EXPECT_EQ(pushes[3].Text, "G\t2");
    EXPECT_EQ(pushes[4].Code, "T");
    EXPECT_EQ(pushes[4].Fields[0].AsInt(), 30000);
    EXPECT_EQ(pushes[4].Fields[1].AsInt64(), f.now.load());

    // Nobody may take an admission for a table that is not open.
    EXPECT_EQ(f.table.Admit(99, 1001, true), "");
}

TEST(LocalTable, PlaysAWholeTwoPlayerGameWithTheTableOrderingsKept) {
    Fixture f;
    f.table.Open(1, Record(2, CLASSIC), ANNA);
    auto client = f.Enter(1, 1001, true);
    Seated me(*client, 1, 2);
    me.Take(client->Pushes());
    ASSERT_EQ(me.State(), LocalTable::STATE_READY);
    EXPECT_EQ(client->Answer("R"), "#");
    me.Take(client->Pushes());

    for (int step = 0; step < 3000 && !me.Over(); ++step) {
        if (!me.Act()) {
            f.Advance(1000);
            me.Take(client->Pushes());
        }
    }
    ASSERT_TRUE(me.Over()) << "no end after " << me.Log.size() << " lines";
    EXPECT_GT(me.Plays, 0);
    EXPECT_GE(me.Rounds, 1);
    EXPECT_EQ(me.Played, 2);  // one "Pd" per seat
    EXPECT_GE(std::max(me.Scores[0], me.Scores[1]), 101);
    // The game's end: "Pd" for both seats, then "G" 4 as the last word.
    ASSERT_GE(me.Log.size(), 3u);
    EXPECT_EQ(me.Log.back(), "G\t4");
    EXPECT_EQ(me.Log[me.Log.size() - 2].substr(0, 3), "Pd\t");
    EXPECT_EQ(me.Log[me.Log.size() - 3].substr(0, 3), "Pd\t");
    // Every round dealt each seat before any tile of it moved; "GI" opened the connection.
    EXPECT_EQ(me.Log.front().substr(0, 3), "GI\t");

    // After a pause a new game opens at the same table.
    f.Advance(16000);
    std::vector<Push> next = client->Pushes();
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next[0].Text, "G\t0");
    EXPECT_EQ(next[1].Text, "MA\t-2");
}

TEST(LocalTable, PlaysWholeGamesOfEachTypeWithItsOwnScoring) {
    struct Case {
        int type, players;
    };
    const std::vector<Case> cases = {{BLOCK, 3}, {GOAT, 2}, {GOAT, 4}, {CLASSIC, 4}};
    const std::vector<LocalTable::Player> scripted = {
        {2001, "Anna"}, {2002, "Boris"}, {2003, "Chen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.players);
        Fixture f;
        f.table.Open(1, Record(c.players, c.type),
                     {scripted.begin(), scripted.begin() + c.players - 1});
        auto client = f.Enter(1, 1001, true);
        Seated me(*client, c.players - 1, c.players, c.type);
        me.Take(client->Pushes());
        client->Ask("R");
        me.Take(client->Pushes());
        for (int step = 0; step < 5000 && !me.Over(); ++step)
            if (!me.Act()) {
                f.Advance(1000);
                me.Take(client->Pushes());
            }
        ASSERT_TRUE(me.Over());
        EXPECT_EQ(me.Played, c.players);
        EXPECT_EQ(me.Log.back(), "G\t4");
    }
}

TEST(LocalTable, AReconnectedPlayerGetsTheChainItsSeatAndItsHandAgain) {
    Fixture f;
    f.table.Open(1, Record(3, CLASSIC), {{2001, "Anna"}, {2002, "Boris"}});
    std::string cookie = f.table.Admit(1, 1001, true);
    auto first = std::make_unique<Client>(f.table.Port());
    first->Ask("ID2", HELLO);
    ASSERT_EQ(first->Ask("A", "1001\t" + Quoted(cookie)), "2");
    Seated me(*first, 2, 3);
    me.Take(first->Pushes());
    first->Ask("R");
    me.Take(first->Pushes());
    for (int step = 0; step < 200 && me.Chain().size() < 4; ++step)
        if (!me.Act()) {
            f.Advance(1000);
            me.Take(first->Pushes());
        }
    ASSERT_GE(me.Chain().size(), 4u);

    // The same cookie on a new connection, as after a dropped link.
    Client second(f.table.Port());
    second.Ask("ID2", HELLO);
    ASSERT_EQ(second.Ask("A", "1001\t" + Quoted(cookie)), "2");
    std::vector<Push> pushes = second.Pushes();
    ASSERT_GE(pushes.size(), 5u);
    ASSERT_EQ(pushes[0].Code, "GI");
    Json info = pushes[0].Fields[0];
    EXPECT_EQ(info["state"].AsInt(), LocalTable::STATE_PLAYING);
    std::vector<int> chain;
    for (const Json& tile : info["table"].Elements())
        chain.push_back(tile.AsInt());
    EXPECT_EQ(chain, me.Chain());
    EXPECT_TRUE(std::count(chain.begin(), chain.end(), info["first"].AsInt()));
    EXPECT_EQ(pushes[1].Code, "PO");
    EXPECT_EQ(pushes[2].Code, "PO");
    ASSERT_EQ(pushes[3].Code, "PS");
    EXPECT_EQ(pushes[3].Fields[0].AsInt(), 2);
    std::vector<int> hand;
    for (const Json& tile : pushes[3].Fields[1]["h"].Elements())
        hand.push_back(tile.AsInt());
    std::vector<int> mine = me.Hand();
    std::sort(hand.begin(), hand.end());
    std::sort(mine.begin(), mine.end());
    EXPECT_EQ(hand, mine);
    // Each other seat tells how many tiles it holds; the running turn's timer comes last.
    int held = pushes[1].Fields[1]["h"].AsInt() + pushes[2].Fields[1]["h"].AsInt();
    EXPECT_GT(held, 0);
    EXPECT_LE(held + hand.size() + chain.size(), static_cast<std::size_t>(TILES_MAX));
    EXPECT_EQ(pushes[4].Code, "T");

    // The table goes on with the new connection.
    Seated again(second, 2, 3);
    again.Take(pushes);
    for (int step = 0; step < 20 && !again.Act(); ++step) {
        f.Advance(1000);
        again.Take(second.Pushes());
    }
    EXPECT_GT(again.Log.size(), pushes.size());
}

TEST(LocalTable, AnswersEachRequestOfAnOpenTableAndTellsEveryoneAtIt) {
    Fixture f;
    f.table.Open(1, Record(3, CLASSIC, "1234"), ANNA);
    auto seat = f.Enter(1, 1001, true);
    auto watcher = f.Enter(1, 1003, false);
    seat->Pushes();
    // A watcher sees every seat and none as its own.
    std::vector<std::string> seen;
    for (const Push& push : watcher->Pushes())
        seen.push_back(push.Text);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].substr(0, 3), "GI\t");
    EXPECT_EQ(seen[1], "PO\t0\t{\"id\":2001,\"m\":-2,\"s\":0,\"o\":true,\"h\":0}");
    EXPECT_EQ(seen[2], "PO\t1\t{\"id\":1001,\"m\":-2,\"s\":0,\"o\":true,\"h\":0}");
    EXPECT_EQ(seen[3], "PO\t2\tnull");

    const std::string full = "T\t30000\t" + std::to_string(f.now.load());
    struct Case {
        Client* who;
        std::string code, fields;
        std::string error;  // "" for a success
        std::vector<std::string> toSeat, toWatcher;
    };
    Client* s = seat.get();
    Client* w = watcher.get();
    const std::vector<Case> cases = {
        {s, "t", "21\t1", "A", {}, {}},  // no round is played yet
        {s, "ta", "", "A", {}, {}},
        {s, "p", "", "A", {}, {}},
        {s, "t", "\"x\"\t1", "I", {}, {}},
        {s, "Sm", "99", "I", {}, {}},
        {w, "Sm", "3", "A", {}, {}},  // a watcher has no seat to show it on
        {s, "Sm", "3", "", {"Sm\t1\t500\t3"}, {"Sm\t1\t500\t3"}},
        {s, "EO", "", "NO", {}, {}},
        {s, "IG", "5", "", {}, {}},
        {s, "IG", "\"x\"", "I", {}, {}},
        {s, "T", "2", "A", {}, {}},  // already seated
        {w, "T", "0", "ST", {}, {}},
        {w, "T", "5", "I", {}, {}},
        {s, "P", "", "", {"P\t1", "PIN"}, {"P\t1", "PIN"}},
        {s, "P", "", "A", {}, {}},                        // public already
        {s, "S", "2", "", {"PCP\t1\t2"}, {"PCP\t1\t2"}},  // a move to the free seat
        {s, "S", "0", "", {"PCP\t2\t0"}, {"PCP\t2\t0"}},  // the scripted player agrees
        {s, "S", "0", "I", {}, {}},                       // the own seat
        {w,
         "T",
         "1",
         "",
         {"PO\t1\t{\"id\":1003,\"m\":-2,\"s\":0,\"o\":true,\"h\":0}", "G\t2", full},
         {"PS\t1\t{\"id\":1003,\"m\":-2,\"s\":0,\"h\":[]}", "G\t2", full}},
        {w, "EO", "", "NO", {}, {}},  // seated now
        {s, "R", "", "", {"M\t0\t-1"}, {"M\t0\t-1"}},
        {s, "R", "", "", {}, {}},    // once is enough
        {s, "S", "1", "A", {}, {}},  // no moving once the seats are full
        {w, "R", "", "", {"M\t1\t-1"}, {"M\t1\t-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.fields + (c.who == s ? " (seated)" : " (watcher)"));
        EXPECT_EQ(c.who->Answer(c.code, c.fields), c.error.empty() ? "#" : "-#\t" + c.error);
        for (auto [client, expected] :
             {std::make_pair(s, c.toSeat), std::make_pair(w, c.toWatcher)}) {
            std::vector<std::string> texts;
            for (const Push& push : client->Pushes())
                texts.push_back(push.Text);
            EXPECT_EQ(texts, expected) << (client == s ? "to the seat" : "to the watcher");
        }
    }

    // The scripted player at seat 2 declares ready by itself; then the game starts.
    f.Advance(1000);
    std::vector<Push> start = seat->Pushes();
    ASSERT_GE(start.size(), 3u);
    EXPECT_EQ(start[0].Text, "M\t2\t-1");
    EXPECT_EQ(start[1].Text, "G\t3");
    EXPECT_EQ(start[2].Text, "rs\t1");
}

TEST(LocalTable, ThePlayerWhoseTimeRunsOutPassesOrDrawsAsTheRulesSay) {
    Fixture f;
    f.table.Open(1, Record(2, CLASSIC), ANNA);
    auto client = f.Enter(1, 1001, true);
    Seated me(*client, 1, 2);
    me.Take(client->Pushes());
    client->Ask("R");
    me.Take(client->Pushes());
    bool step = false, take = false;
    for (int i = 0; i < 3000 && !me.Over() && !(step && take); ++i) {
        const int mode = me.Mode();
        if ((mode == STEP && !step) || (mode == TAKE && !take)) {
            SCOPED_TRACE(mode == STEP ? "a play was due" : "a draw was due");
            const std::size_t before = me.Hand().size();
            f.Advance(20000);
            std::vector<Push> pushes = client->Pushes();
            me.Take(pushes);
            ASSERT_FALSE(pushes.empty());
            if (mode == STEP) {
                step = true;
                EXPECT_EQ(pushes[0].Text, "p\t1");
                EXPECT_EQ(me.Hand().size(), before);
            } else {
                take = true;
                // Drawn until a tile fits or the boneyard is empty; then the turn goes on.
                std::size_t drawn = 0;
                while (drawn < pushes.size() && pushes[drawn].Code == "tt")
                    ++drawn;
                ASSERT_GE(drawn, 1u);
                EXPECT_EQ(me.Hand().size(), before + drawn);
                ASSERT_GT(pushes.size(), drawn);
                EXPECT_EQ(pushes[drawn].Code, "M");
                EXPECT_EQ(pushes[drawn].Fields[0].AsInt(), 1);
                EXPECT_EQ(me.Mode(), me.FirstFit() ? STEP : SKIP);
            }
            continue;
        }
        if (!me.Act()) {
            f.Advance(1000);
            me.Take(client->Pushes());
        }
    }
    EXPECT_TRUE(step);
    EXPECT_TRUE(take);
}

TEST(LocalTable, APersonWhoIsNotReadyInTimeIsKickedAndTheSeatFreed) {
    Fixture f;
    f.table.Open(1, Record(2, BLOCK), ANNA);
    auto client = f.Enter(1, 1001, true);
    client->Pushes();
    f.Advance(29999);
    std::vector<Push> pushes = client->Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].Text, "M\t0\t-1");  // the scripted player is ready
    f.Advance(1);
    pushes = client->Pushes();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].Text, "K\t1");
    // The seat is free for the next one, and the table waits for players again.
    auto next = f.Enter(1, 1002, true);
    std::vector<Push> again = next->Pushes();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].Fields[0]["state"].AsInt(), LocalTable::STATE_OPEN);
}

// ---- seats that change hands or lose their link ----

std::vector<std::string> Texts(const std::vector<Push>& pushes) {
    std::vector<std::string> texts;
    for (const Push& push : pushes)
        texts.push_back(push.Text);
    return texts;
}

// Reads until the line `text` comes, for as long as the tests wait for what must come.
bool AwaitLine(Client& client, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + testsupport::PATIENCE;
    while (std::chrono::steady_clock::now() < end)
        if (std::optional<std::string> line = client.Read(); line && *line == text)
            return true;
    return false;
}

// The ids a newcomer sees in the seats, -1 for a free one.
std::vector<long long> SeatIds(Fixture& f, long long watcher) {
    auto client = f.Enter(1, watcher, false);
    std::vector<long long> ids;
    for (const Push& push : client->Pushes())
        if (push.Code == "PO")
            ids.push_back(push.Fields[1].IsNull() ? -1 : push.Fields[1]["id"].AsInt64());
    EXPECT_EQ(client->Answer("EO"), "#");
    return ids;
}

TEST(LocalTable, APersonAskedToSwapSeatsAgreesWithTheOneWayCommandOnly) {
    Fixture f;
    f.table.Open(1, Record(4, CLASSIC), ANNA);
    auto asker = f.Enter(1, 1001, true);  // seat 1
    auto asked = f.Enter(1, 1002, true);  // seat 2; seat 3 stays free while the clock stands
    auto watcher = f.Enter(1, 1003, false);
    Client* clients[] = {asker.get(), asked.get(), watcher.get()};
    for (Client* client : clients)
        client->Pushes();

    struct Case {
        const char* what;
        Client* who;
        std::string code, fields;
        bool request;  // false: the one-way command, which is never answered
        std::vector<std::string> toAsker, toAsked, toWatcher;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> swapped = {"PCP\t1\t2"};
    const std::vector<Case> cases = {
        {"an agreement nobody asked for", asked.get(), "S", "1", false, none, none, none},
        {"the asking", asker.get(), "S", "2", true, none, {"S\t1"}, none},
        {"a watcher's agreement", watcher.get(), "S", "1", false, none, none, none},
        {"an agreement to the scripted seat", asked.get(), "S", "0", false, none, none, none},
        {"an agreement to no seat", asked.get(), "S", "9", false, none, none, none},
        {"an unreadable agreement", asked.get(), "S", "\"x\"", false, none, none, none},
        {"the agreement", asked.get(), "S", "1", false, swapped, swapped, swapped},
        {"the same agreement again", asked.get(), "S", "2", false, none, none, none},
        {"asking back from the new seat", asked.get(), "S", "2", true, {"S\t1"}, none, none},
        {"agreeing back", asker.get(), "S", "1", false, swapped, swapped, swapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.request)
            EXPECT_EQ(c.who->Answer(c.code, c.fields), "#");
        else
            c.who->Send(c.code + "\t" + c.fields);
        // The sender's lines first: once its ping is answered, its command has been handled.
        std::map<Client*, std::vector<std::string>> heard;
        heard[c.who] = Texts(c.who->Pushes());
        for (Client* client : clients)
            if (client != c.who)
                heard[client] = Texts(client->Pushes());
        EXPECT_EQ(heard[asker.get()], c.toAsker);
        EXPECT_EQ(heard[asked.get()], c.toAsked);
        EXPECT_EQ(heard[watcher.get()], c.toWatcher);
    }
    EXPECT_EQ(SeatIds(f, 1004), (std::vector<long long>{2001, 1001, 1002, -1}));

    // Once the seats are full the table is no longer open: an agreement that was pending
    // moves nobody, and a new asking is refused.
    EXPECT_EQ(asker->Answer("S", "2"), "#");
    EXPECT_EQ(Texts(asked->Pushes()), std::vector<std::string>{"S\t1"});
    f.Advance(1000);  // a scripted player takes seat 3
    asked->Send("S\t1");
    std::vector<std::string> after = Texts(asked->Pushes());
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[1], "G\t2");
    EXPECT_EQ(std::count(after.begin(), after.end(), "PCP\t1\t2"), 0);
    EXPECT_EQ(asker->Answer("S", "2"), "-#\tA");
    EXPECT_EQ(asker->Answer("S", "3"), "-#\tA");  // the scripted player too
    EXPECT_EQ(SeatIds(f, 1004), (std::vector<long long>{2001, 1001, 1002, 2201}));
}

TEST(LocalTable, ASeatWhoseLinkDropsIsKeptAndTheOthersHearItLeaveAndReturn) {
    Fixture f;
    f.table.Open(1, Record(3, CLASSIC), ANNA);
    auto stay = f.Enter(1, 1001, true);  // seat 1
    const std::string cookie = f.table.Admit(1, 1002, true);
    auto login = [&] {
        auto client = std::make_unique<Client>(f.table.Port());
        EXPECT_EQ(client->Ask("ID2", HELLO).substr(0, 3), "1\t6");
        EXPECT_EQ(client->Ask("A", "1002\t" + Quoted(cookie)), "2");
        return client;
    };
    auto leave = login();  // seat 2
    auto watcher = f.Enter(1, 1003, false);
    EXPECT_EQ(stay->Answer("R"), "#");
    EXPECT_EQ(leave->Answer("R"), "#");
    f.Advance(1000);  // the scripted player is ready too: the game runs
    ASSERT_TRUE(AwaitLine(*watcher, "G\t3"));
    for (Client* client : {stay.get(), watcher.get()})
        client->Pushes();

    leave.reset();
    EXPECT_TRUE(AwaitLine(*stay, "PD\t2"));
    EXPECT_TRUE(AwaitLine(*watcher, "PD\t2"));
    // A newcomer sees the seat held, offline.
    {
        auto late = f.Enter(1, 1004, false);
        bool seen = false;
        for (const Push& push : late->Pushes())
            if (push.Code == "PO" && push.Fields[0].AsInt() == 2) {
                seen = true;
                EXPECT_EQ(push.Fields[1]["id"].AsInt64(), 1002);
                EXPECT_FALSE(push.Fields[1]["o"].AsBool());
            }
        EXPECT_TRUE(seen);
    }
    // A watcher who goes is nobody's news.
    ASSERT_TRUE(f.table.Server().WaitFor([&] { return f.table.Server().OpenSessions() == 2; }));
    for (const Push& push : stay->Pushes())
        EXPECT_NE(push.Code, "PD") << push.Text;

    // The game goes on without the person: the turn timer acts for the empty seat.
    bool acted = false;
    for (int step = 0; step < 30 && !acted; ++step) {
        f.Advance(20000);
        for (const Push& push : watcher->Pushes())
            acted |= push.Text == "p\t2" || push.Text == "ta\t2";
    }
    EXPECT_TRUE(acted);
    stay->Pushes();

    // Back with the same cookie: the person has the seat again and the others hear of it.
    auto back = login();
    std::vector<Push> restored = back->Pushes();
    ASSERT_GE(restored.size(), 4u);
    EXPECT_EQ(restored[0].Code, "GI");
    EXPECT_EQ(restored[3].Code, "PS");
    EXPECT_EQ(restored[3].Fields[0].AsInt(), 2);
    EXPECT_EQ(Texts(stay->Pushes()), std::vector<std::string>{"PC\t2"});
    EXPECT_EQ(Texts(watcher->Pushes()), std::vector<std::string>{"PC\t2"});

    // An older link that closes after a newer one logged in takes nothing away.
    auto newer = login();
    newer->Pushes();
    const int open = f.table.Server().OpenSessions();
    back.reset();
    ASSERT_TRUE(f.table.Server().WaitFor([&] { return f.table.Server().OpenSessions() < open; }));
    for (Client* client : {stay.get(), watcher.get()})
        for (const Push& push : client->Pushes())
            EXPECT_NE(push.Code, "PD") << push.Text;
}

// ---- the lobby's hand-off ----

std::vector<std::string> Fields(const std::string& line) {
    return testsupport::LineFields(line);
}

TEST(LocalTable, TheLobbyHandsOutSeatsAndPlacesToWatchAtItsTables) {
    std::atomic<long long> now{1'767'000'000'000};
    LocalLobby::Options options;
    options.TableClock = [&] { return now.load(); };
    LocalLobby lobby(options);
    Client user(lobby.LobbyPort());
    user.Ask("ID2", HELLO);
    auto account = Fields(user.Ask("RG", "\"token\""));
    ASSERT_EQ(account.size(), 3u);
    ASSERT_EQ(user.Ask("A", account[1] + "\t" + account[2]), "3");
    const std::string id = account[1];

    // Enters a table by the lobby's answer; returns what the table says first.
    auto enter = [&](const std::string& answer) {
        auto fields = Fields(answer);
        EXPECT_EQ(fields.size(), 3u) << answer;
        std::vector<std::string> said;
        if (fields.size() != 3)
            return said;
        Json address = Json::Parse(fields[2]);
        EXPECT_EQ(address["host"].AsString(), "127.0.0.1");
        EXPECT_EQ(address["port"].AsInt(), lobby.Tables().Port());
        auto table = std::make_unique<Client>(address["port"].AsInt());
        table->Ask("ID2", HELLO);
        EXPECT_EQ(table->Ask("A", id + "\t" + fields[1]), "2");
        for (const Push& push : table->Pushes())
            said.push_back(push.Text);
        return said;
    };

    // Joining Anna's table seats the player beside her.
    std::vector<std::string> joined = enter(user.Ask("J", "9001\t\"\""));
    ASSERT_GE(joined.size(), 3u);
    EXPECT_EQ(joined[1], "PO\t0\t{\"id\":2001,\"m\":-2,\"s\":0,\"o\":true,\"h\":0}");
    EXPECT_EQ(joined[2], "PS\t1\t{\"id\":" + id + ",\"m\":-2,\"s\":0,\"h\":[]}");

    // A created table seats its creator first; watching Emil and Farah shows no own seat.
    std::vector<std::string> created =
        enter(user.Ask("C", "{\"b\":100,\"mu\":3,\"s\":0,\"bl\":0,\"t\":2,\"p\":\"\"}"));
    ASSERT_GE(created.size(), 4u);
    EXPECT_EQ(created[1].substr(0, 4), "PS\t0");
    EXPECT_EQ(created[2], "PO\t1\tnull");
    EXPECT_EQ(created[3], "PO\t2\tnull");
    // Rules the table server does not play are refused.
    EXPECT_EQ(user.Answer("C", "{\"b\":100,\"mu\":3,\"s\":0,\"bl\":0,\"t\":7,\"p\":\"\"}"),
              "-#\tI");
    std::vector<std::string> watched = enter(user.Ask("O", "9004\t\"\""));
    ASSERT_GE(watched.size(), 3u);
    EXPECT_EQ(watched[1].substr(0, 22), "PO\t0\t{\"id\":2005,\"m\":-2");
    EXPECT_EQ(watched[2].substr(0, 22), "PO\t1\t{\"id\":2006,\"m\":-2");
    for (const std::string& line : watched)
        EXPECT_NE(line.substr(0, 2), "PS");

    // The scripted players' public info is served like the accounts'.
    for (const char* path : {"/info/2001.json", "/info/2201.json"}) {
        Client http(lobby.HttpPort());
        http.Send(std::string("GET ") + path +
                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r");
        std::string all;
        while (auto line = http.Read())
            all += *line + "\n";
        all += http.Rest();
        EXPECT_NE(all.find("\"n\":"), std::string::npos) << path;
    }
}

TEST(LocalTable, TheLobbyListsPublicTablesAndLetsPrivateOnesInByTheirCode) {
    std::atomic<long long> now{1'767'000'000'000};
    LocalLobby::Options options;
    options.TableClock = [&] { return now.load(); };
    LocalLobby lobby(options);
    // Signs a new account in; returns its id.
    auto signIn = [&](Client& client, const std::string& token) {
        client.Ask("ID2", HELLO);
        auto account = Fields(client.Ask("RG", Quoted(token)));
        EXPECT_EQ(account.size(), 3u);
        if (account.size() != 3)
            return std::string();
        EXPECT_EQ(client.Ask("A", account[1] + "\t" + account[2]), "3");
        client.Pushes();
        return account[1];
    };
    Client maker(lobby.LobbyPort()), other(lobby.LobbyPort());
    const std::string makerId = signIn(maker, "maker");
    signIn(other, "other");
    const std::string filter =
        "{\"u\":[2,3,4],\"l\":100,\"h\":1000,\"p\":[0,1],\"s\":[0,1],\"f\":[0],\"bl\":[0],"
        "\"t\":[0,1,2],\"o\":[0,1]}";
    EXPECT_EQ(other.Answer("L", filter), "#");
    other.Pushes();

    // Creates a table; returns the lobby's answer and what the other player hears of it.
    auto create = [&](const std::string& pin) {
        std::string answer = maker.Ask(
            "C", "{\"b\":100,\"mu\":3,\"p\":" + Quoted(pin) + ",\"s\":0,\"bl\":0,\"t\":0}");
        return std::make_pair(Fields(answer), Texts(other.Pushes()));
    };
    auto [made, heard] = create("");
    ASSERT_EQ(made.size(), 3u);
    ASSERT_EQ(heard.size(), 2u);
    auto listed = Fields(heard[0]);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], "G");
    const std::string publicId = listed[1];
    Json record = Json::Parse(listed[2]);
    EXPECT_EQ(record["b"].AsInt(), 100);
    EXPECT_EQ(record["mu"].AsInt(), 3);
    EXPECT_EQ(record["s"].AsInt(), 0);
    EXPECT_EQ(record["bl"].AsInt(), 0);
    EXPECT_EQ(record["t"].AsInt(), 0);
    EXPECT_EQ(record["p"].AsString(), "");
    EXPECT_EQ(heard[1].substr(0, heard[1].rfind('\t')), "P\t" + publicId + "\t" + makerId);
    // The other player takes the second seat without a code.
    EXPECT_EQ(Fields(other.Ask("J", publicId + "\t\"\"")).size(), 3u);
    other.Pushes();  // the seat it took, as the list tells it

    // A private table shows that it has a code, never the code, and opens to that code only.
    auto [hidden, told] = create("4321");
    ASSERT_EQ(hidden.size(), 3u);
    ASSERT_EQ(told.size(), 2u);
    listed = Fields(told[0]);
    ASSERT_EQ(listed.size(), 3u);
    const std::string privateId = listed[1];
    EXPECT_EQ(Json::Parse(listed[2])["p"].AsString(), "*");
    EXPECT_EQ(other.Answer("J", privateId + "\t\"\""), "-#\tGWP");
    EXPECT_EQ(other.Answer("O", privateId + "\t\"1234\""), "-#\tGWP");
    auto watching = Fields(other.Ask("O", privateId + "\t\"4321\""));
    EXPECT_EQ(watching.size(), 3u);

    // Made public at the table, it is listed as public and opens without a code.
    Client table(lobby.Tables().Port());
    table.Ask("ID2", HELLO);
    ASSERT_EQ(table.Ask("A", makerId + "\t" + hidden[1]), "2");
    EXPECT_EQ(table.Answer("P"), "#");
    ASSERT_TRUE(lobby.Lobby().WaitFor([&] {
        Json all = Json::Parse(lobby.TablesJson());
        for (const Json& entry : all.Elements())
            if (std::to_string(entry[0].AsInt64()) == privateId)
                return entry[1]["p"].AsString().empty();
        return false;
    }));
    std::vector<std::string> update = Texts(other.Pushes());
    ASSERT_EQ(update.size(), 1u);
    listed = Fields(update[0]);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1], privateId);
    EXPECT_EQ(Json::Parse(listed[2])["p"].AsString(), "");
    EXPECT_EQ(Fields(other.Ask("O", privateId + "\t\"\"")).size(), 3u);
}

}  // namespace
}  // namespace apptest
