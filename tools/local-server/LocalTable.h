#pragma once
// The table server beside the local lobby: one line server on 127.0.0.1 carrying every table
// the lobby hands out, with scripted players in the seats no person holds. The rules are in
// TableRules.h; this is the protocol, the seats, the turns and their timing.
//
// The lobby opens a table (`Open`) and hands each entering user a cookie (`Admit`). What the
// table answers on its connection:
//   "ID2" [game, protocol, platform, ...]  -> [protocol, server time in ms]; "P", "PW", "PLW"
//                                            like the lobby, "AI" the second time
//   "A" [user id, cookie]                  -> no fields, then "GI" and one "PS" (the user's own
//                                            seat) or "PO" per seat, and "T" while a timer
//                                            runs; during a game "GI" carries the chain.
//                                            "UW" a cookie not given to that user, "ALA" when
//                                            this connection is already signed in
//   "R"                                    -> ready: "M" [seat, -1]; "A" without a seat or
//                                            while a game runs
//   "t" [value, end]                       -> played: "t" [seat, value, end]; "A" out of turn,
//                                            "I" a tile not held or not turned to that end
//   "ta"                                   -> drawn: "tt" [value] to the drawer, "ta" [seat] to
//                                            the others; "A" when the rules allow no draw
//   "p"                                    -> passed: "p" [seat]; "A" while a play or a draw is
//                                            possible
//   "T" [seat]                             -> a watcher sits down: "PS" to it, "PO" to the others;
//                                            "ST" a taken seat, "A" for a seated user or a
//                                            table that is not open
//   "S" [seat]                             -> at an open table: a move to a free seat, or a swap
//                                            a scripted player agrees to, as "PCP"; a person
//                                            at that seat is asked with "S" [seat]; "A" for a
//                                            watcher or a table that is not open
//   "Sm" [smiley]                          -> "Sm" [seat, pack, smiley]; "A" for a watcher
//   "P"                                    -> a private table is made public: "P" [seat], "PIN";
//                                            the lobby hears of it through Options.Published
//   "EO"                                   -> a watcher leaves; "NO" for anyone else
//   "IG" [user id]                         -> accepted
// Every request but "ID2" needs a finished "ID2" ("U"), and all but "ID2" and "A" a login
// ("NA"); fields that cannot be read give "I".
// The one-way command "S" [seat] agrees to the swap the person at that seat asked for: the two
// exchange seats ("PCP") while the table is still open; anything else is ignored.
//
// A seated person whose link drops keeps the seat; the others hear "PD" [seat], and "PC" [seat]
// once that person has logged in again. A watcher whose link drops stops watching.
//
// The table goes OPEN (seats fill; scripted players take free seats while a person is seated)
// -> READY ("G" 2, the ready timer "T"; scripted players declare ready, a person who does not
// is kicked with "K" [1]) -> PLAYING ("G" 3; each round "rs", the seats with their tiles,
// then turns: "M" and "T" for the player to move) -> rounds end with "r" and "ps" -> the game
// ends with one "Pd" per seat and "G" 4 -> after a pause a new game opens ("G" 0, "MA" -2).
// A person whose turn timer runs out passes, or draws until a tile fits when drawing is due.
//
// Time: `Tick` runs what is due by the clock. Without a clock of the caller's the table runs
// on the system clock and ticks itself; with one, the caller ticks (tests step it by hand).

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/Json.h"
#include "tests/support/LineServer.h"
#include "tools/local-server/TableRules.h"

class LocalTable {
public:
    struct Options {
        int Port = 0;  // 0: the system chooses
        // Milliseconds since 1970; empty: the system clock, ticked by the table's own thread.
        std::function<long long()> Clock;
        int BotDelayMs = 1000;    // a scripted player's pause before each action
        int TurnMs = 20000;       // the turn timer (fast tables: 12000, blitz: 8000)
        int ReadyMs = 30000;      // the time to declare ready
        int RoundPauseMs = 8000;  // between rounds and after a game, for the round-end motions
        int GameScore = 0;        // 0: the game type's own
        unsigned Seed = 0;        // 0: random deals
        // Told a table's id when a player made it public; called outside the table's lock, so
        // the lobby may take its own.
        std::function<void(long long table)> Published;
    };

    struct Player {
        long long Id = 0;
        std::string Name;
    };

    static constexpr int PROTOCOL = 6;
    static constexpr const char* GAME_NAME = "ruveve";
    static constexpr int SMILEY_PACK = 500;
    static constexpr int SMILEYS = 24;
    // GameState values.
    static constexpr int STATE_OPEN = 0, STATE_READY = 2, STATE_PLAYING = 3, STATE_OVER = 4;
    static constexpr int KICK_READY_TIMEOUT = 1;

    // Starts listening; throws std::runtime_error when the port cannot be taken.
    explicit LocalTable(Options options);
    ~LocalTable();
    LocalTable(const LocalTable&) = delete;
    LocalTable& operator=(const LocalTable&) = delete;

    int Port() const { return _server->Port(); }
    // The address record a lobby hands out: {"host", "port", "secure"} as JSON text.
    std::string Address() const;
    LineServer& Server() { return *_server; }

    // Opens table `id` with the lobby's record {"b", "mu", "s", "bl", "t", "p"} and the scripted
    // players already in its seats (seat order); a table already open is left as it is. Throws
    // std::invalid_argument for a record that is not a table.
    void Open(long long id, const Json& record, const std::vector<Player>& seated);
    bool IsOpen(long long id) const;
    // A login cookie for `user` at the table: for a seat (the one the user holds, else the first
    // free one of an open table; "" when there is none) or, without `seat`, to watch. "" for a
    // table that is not open.
    std::string Admit(long long table, long long user, bool seat);

    // Runs everything that has become due by the clock.
    void Tick();

    // The scripted players that take free seats; a lobby serves their public info.
    static const std::vector<Player>& Fillers();

private:
    struct Seat {
        long long Id = -1;  // -1: free
        bool Bot = false;
        bool Ready = false;
        bool Joined = false;  // a person has logged in at it (the others were told)
        bool Online = true;   // false from a person's dropped link until the next login
    };
    struct TableState {
        long long Id = 0;
        long long Bet = 0;
        int Size = 2;
        int Fast = 0;
        int Blitz = 0;
        int Type = localtable::CLASSIC;
        std::string Pin;
        int State = STATE_OPEN;
        std::vector<Seat> Seats;
        std::set<long long> Watchers;
        std::map<long long, int> SessionOf;                  // person -> its newest connection
        std::set<std::pair<long long, long long>> SwapAsks;  // (asker, asked) waiting for "S"
        std::optional<localtable::Game> Game;
        std::optional<localtable::Round> Round;
        int RoundNumber = 0;
        long long Since = 0;         // the last change, from which scripted pauses count
        long long TimerStart = 0;    // the running "T"
        long long TimerLength = -1;  // -1: none
    };
    struct SessionState {
        bool Identified = false;
        long long User = -1;
        long long Table = -1;
    };
    struct Admission {
        long long Table = 0;
        long long User = 0;
    };
    struct Call {
        const LineServer::Request& Request;
        Json Params;
        SessionState& Session;
        TableState* Table = nullptr;
        int Seat = -1;  // the caller's seat, -1 for a watcher
        long long Now = 0;
    };
    enum class Action {
        NONE,
        BOT_SEAT,
        BOT_READY,
        BOT_MOVE,
        TURN_TIMEOUT,
        READY_TIMEOUT,
        NEXT_ROUND,
        NEW_GAME
    };

    long long Now() const;
    void Route(const std::string& code, bool needLogin, void (LocalTable::*handler)(Call&));
    void Reply(Call& call, const std::vector<std::string>& fields = {});
    void Refuse(Call& call, const std::string& error);

    void OnHello(Call& call);
    void OnLogin(Call& call);
    void OnReady(Call& call);
    void OnThrow(Call& call);
    void OnTake(Call& call);
    void OnSkip(Call& call);
    void OnTakeSeat(Call& call);
    void OnSwap(Call& call);
    void OnSmiley(Call& call);
    void OnPublish(Call& call);
    void OnEndObserve(Call& call);
    void OnInvite(Call& call);
    // The one-way "S" and a closed connection; both with _lock held.
    void OnSwapAgreed(const LineServer::Request& request);
    void OnClosed(int session);
    int SeatOf(const TableState& table, long long user) const;

    // ---- the table's course; all with _lock held.
    std::pair<long long, Action> Plan(const TableState& table) const;
    void Run(TableState& table, Action action, long long t);
    void AfterSeating(TableState& table, long long t);
    void ToReady(TableState& table, long long t);
    void SetReady(TableState& table, int seat, long long t);
    void StartGame(TableState& table, long long t);
    void StartRound(TableState& table, long long t);
    void BeginTurn(TableState& table, long long t);
    void Play(TableState& table, int seat, const localtable::Move& move, long long t);
    void Draw(TableState& table, int seat);
    void Pass(TableState& table, int seat, bool forced, long long t);
    void EndRound(TableState& table, long long t);
    void NewGame(TableState& table, long long t);
    void ReadyTimeout(TableState& table, long long t);
    int Pause(const TableState& table, int ms) const;

    // ---- what the table tells; all with _lock held.
    int ModeOf(const TableState& table, int seat) const;
    Json SeatData(const TableState& table, int seat, bool own) const;
    std::string SeatLine(const TableState& table, int seat, long long recipient) const;
    std::vector<std::string> Snapshot(const TableState& table, long long user) const;
    std::vector<std::pair<long long, int>> Audience(const TableState& table) const;
    void ToAll(const TableState& table, const std::string& line, long long except = -1);
    void ToUser(const TableState& table, long long user, const std::string& line);
    void SeatToAll(const TableState& table, int seat, long long except = -1);
    // Queues a line in sending order (with _lock held); `Flush` sends outside the lock.
    void Emit(int session, std::string line);
    void Flush();
    void TickLoop();

    Options _options;
    std::unique_ptr<LineServer> _server;
    mutable std::mutex _lock;
    std::map<long long, TableState> _tables;
    std::map<int, SessionState> _sessions;
    std::map<std::string, Admission> _admissions;
    std::vector<long long> _published;  // for Options.Published, told after the lock
    std::mt19937 _random;

    std::mutex _sendLock;
    std::deque<std::pair<int, std::string>> _sending;
    bool _flushing = false;

    std::mutex _tickLock;
    std::condition_variable _tickWake;
    bool _stopping = false;
    std::thread _ticker;
};
