#pragma once
// A scripted table server for tests, on top of the line server (127.0.0.1): it logs the client
// in ("ID2" answered [protocol, server time], "A" answered empty), answers pings and every table
// request, and plays a script of steps: push these lines, wait for this client request and
// answer it, drop the link. It keeps its own model of the table built from what it pushed, so
// after a dropped link the next login is followed by the whole table ("GI" with the chain so far,
// the seats with hands, modes and scores, the timer) before the script goes on. Every login
// after the first table line gets the whole table so, as a client that reconnects by itself
// must see it. Pushes go only to a link that has logged in.
//
// A fault schedule (InjectFault) makes one step of the script go wrong: the link dropped or the
// server stalled before a push, replies for requests never made, or any fault of the line
// server's at an awaited request.
//
//   TableServer table;
//   table.Play(TableScript().Push("GI", {info}).Await("R").Push("M", {0, -1}).Drop());
//   ... step frames, calling table.Advance() between them, until table.Done().
//
// The script runs on the test's thread, in Advance(), so a test decides when a drop may happen
// (HoldDrops); answers are written on the server's thread the moment a request arrives.
//
// MakeGame deals a legal game from a seed (CLASSIC, BLOCK or GOAT rules, 2 to 4 seats) and writes
// it as a script, with the user's own turns either pushed by the server or awaited from the
// client.
//
// Sections: lines and scripts, the table model, the server, the game maker, users' info.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tests/support/LineServer.h"

class HttpTestServer;

namespace testsupport {

// ---- Lines and scripts

struct TableLine {
    std::string Code;
    std::vector<Json> Fields;
    // "code<TAB>field<TAB>..." with the fields as JSON texts.
    std::string Text() const;
};

struct TableStep {
    enum class Kind { Push, Await, Drop, Login };
    Kind What = Kind::Push;
    TableLine Line;            // Push: the line; Await: the request's code and expected fields
    bool CheckFields = false;  // Await: the request must carry exactly Line.Fields
    std::vector<Json> Answer;  // Await: the reply's fields
    std::string Error;         // Await: an error reply with this code instead
};

class TableScript {
public:
    TableScript& Push(std::string code, std::vector<Json> fields = {});
    // Waits for the client's request (or one-way command) and answers it.
    TableScript& Await(std::string code, std::vector<Json> answer = {});
    // The same, and the request must carry these fields.
    TableScript& AwaitWith(std::string code, std::vector<Json> fields,
                           std::vector<Json> answer = {});
    TableScript& Refuse(std::string code, std::string error,
                        std::optional<std::vector<Json>> fields = std::nullopt);
    // Closes the link; the script goes on once the client has logged in again.
    TableScript& Drop();
    // Waits until the client has logged in again (after it dropped the link itself).
    TableScript& AwaitLogin();
    TableScript& Append(const TableScript& other);

    std::vector<TableStep> Steps;
    // The script with a drop after its push number `after` (counted from 1); unchanged when the
    // script has fewer pushes.
    TableScript WithDropAfterPush(std::size_t after) const;
    std::size_t Pushes() const;
};

// ---- The table model: what the server has told the client so far.

struct SeatModel {
    bool Taken = false;
    std::int64_t Id = 0;
    int Score = 0;
    bool Online = true;
    int Mode = -2;
    std::vector<int> Hand;  // the user's seat: the values; others: Count only
    int Count = 0;
};

class TableModel {
public:
    void Apply(const TableLine& line);
    // The lines that give a client that logs in again the whole table.
    std::vector<TableLine> Rebuild() const;
    bool HasTable() const { return !Info.IsAbsent(); }

    Json Info;  // the last "GI" object, state and chain kept current
    int State = 4;
    std::vector<int> Chain;  // chain order, head first
    int First = -1;
    int UserSlot = -1;
    std::vector<SeatModel> Seats;
    std::optional<std::vector<Json>> Timer;  // the last "T" while a turn runs
    int Pot = 0;                             // stakes of the seats that declared ready
};

// Tile helpers shared by the maker and the tests.
inline int TileValue(int x, int y) {
    return (x << 3) | y;
}
inline int TileReversed(int value) {
    return value < 0 ? value : (value >> 3) | ((value & 7) << 3);
}

// ---- The server

class TableServer {
public:
    static constexpr int PROTOCOL = 6;
    static constexpr std::int64_t SERVER_TIME = 1767000000000;

    TableServer();
    ~TableServer();
    TableServer(const TableServer&) = delete;
    TableServer& operator=(const TableServer&) = delete;

    LineServer& Line() { return _line; }
    const std::string& Host() const { return _line.Host(); }
    int Port() const { return _line.Port(); }

    // The server's clock as the client reckons it: the time of the last hello's answer plus
    // the time passed since. A pushed "T" gets it as the turn's start, so a turn starts when it
    // is pushed, however long the test ran before.
    std::int64_t ServerNow() const;

    // Replaces the script; it starts at the next Advance after a login.
    void Play(TableScript script);
    // Runs every step that is due: pushes go out, an await passes once its request came, a drop
    // waits for the hold. Call it between frames.
    void Advance();
    // Drops wait until `ready` holds (checked in Advance); none: drops happen at once.
    void HoldDrops(std::function<bool()> ready) { _dropReady = std::move(ready); }
    bool Done() const;
    // The awaited step while the script waits for the client; null otherwise.
    const TableStep* Awaiting() const;
    std::size_t Position() const;
    // Faults the script saw: a request that carried other fields than the awaited ones.
    std::vector<std::string> Faults() const;

    // The script's step number `step` (from 0) meets `fault` once. At a push: Drop closes the
    // link before it, Stall stops the server (pushes, answers, pings) until the client connects
    // anew, Stray sends replies for requests never made before it; the other faults do nothing
    // there. At an await the fault meets the awaited request (LineServer::InjectFault); while a
    // late answer is held the script waits with it.
    void InjectFault(LineServer::Fault fault, std::size_t step);
    // The injected fault has happened.
    bool FaultMet() const;

    // Logins ("A" requests) answered so far; drops done by the script.
    int Logins() const { return _logins; }
    int Drops() const { return _drops; }
    // A copy of the model, taken under the lock.
    TableModel Model() const;

    // The answer to requests of that code outside an await (default: empty success).
    void Answer(const std::string& code, std::vector<Json> fields = {});
    void AnswerError(const std::string& code, const std::string& error);
    // Requests of that code received so far, in order.
    std::vector<LineServer::Request> Requests(const std::string& code) const;

private:
    void Respond(const std::string& code);
    std::vector<std::string> OnRequest(const LineServer::Request& request);
    std::vector<std::string> OnLogin(const LineServer::Request& request);
    // The await the next request of the client meets: the first await from the script's
    // position on with only pushes before it; -1 when there is none.
    int NextAwait() const;
    // Looks for a one-way command of that code from the cursor on.
    bool TakeOneWay(const std::string& code, std::vector<std::string>& fields);
    bool MeetFault(const TableStep& step);

    LineServer _line;
    std::atomic<int> _logins{0};
    std::atomic<int> _drops{0};
    std::atomic<int> _loginSession{0};      // the session of the last login
    std::atomic<std::int64_t> _helloAt{0};  // steady clock, ms
    int _loginsSeen = 0;                    // the login the script runs on (test thread)
    bool _waitingForLogin = true;
    std::size_t _cursor = 0;  // received lines before it are no one-way commands awaited
    std::function<bool()> _dropReady;
    std::optional<std::pair<LineServer::Fault, std::size_t>> _fault;
    bool _faultArmed = false;    // reached its step
    bool _faultAtAwait = false;  // handed to the line server

    mutable std::mutex _mutex;  // guards what the server's thread reads; written under it
    TableScript _script;
    std::size_t _position = 0;
    TableModel _model;
    int _claimed = -1;  // the await a request came for
    std::vector<std::string> _claimedFields;
    std::vector<std::string> _faults;
    std::vector<std::pair<std::string, std::vector<std::string>>> _answers;  // code -> reply line
};

// ---- The game maker

struct GameOptions {
    int Players = 2;
    int Type = 0;  // CLASSIC 0, BLOCK 1, GOAT 2
    int UserSlot = 0;
    unsigned Seed = 1;
    int Bet = 100;
    int GameScore = 1;  // reached by the first round's winner: one round ends the game
    int Fast = 0;
    int HandSize = 7;
    std::vector<std::int64_t> Ids;  // per seat; the user's seat must carry the user's id
    // The user's own turns wait for the client's "t", "ta" and "p"; otherwise the server pushes
    // them as it would for anyone.
    bool UserActs = false;
    // Ends the script after this many turns (-1: the whole game to its end).
    int Turns = -1;
    // ms; long, since the server runs ahead of the client's queue and the client counts a
    // turn from when the server started it
    int TurnLength = 600000;
};

struct MadeGame {
    TableScript Script;
    // The table at the script's end as the client must show it.
    std::vector<int> Chain;
    std::vector<std::vector<int>> Hands;  // per seat
    std::vector<int> Scores;
    bool Fish = false;   // the round ended blocked
    int Winner = -1;     // the round's winner; -1 when the script stops mid-round
    int Draws = 0;       // tiles drawn from the boneyard after the deal
    int Passes = 0;      // passes made
    int UserPasses = 0;  // of them the user's
};

// The game info object of "GI".
Json GameInfo(int players, int type, int state, int bet = 100, int score = 1, int fast = 0,
              const std::string& pin = "");
MadeGame MakeGame(const GameOptions& options);

// ---- Users' public info on the static web server ("/info/<id>.json").

void ServeUserInfo(HttpTestServer& http, std::int64_t id, const std::string& name,
                   int rating = 1000);

}  // namespace testsupport
