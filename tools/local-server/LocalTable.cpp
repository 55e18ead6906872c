/*
 * Runs the game tables in memory: seats people and scripted players, deals the rounds, keeps the
 * clocks and tells those at a table what happens. A table is opened with Open(), a person gets a
 * cookie from Admit(), and the connection then says hello and logs in with it. From there on a
 * table changes in two ways, by what connections send and by timed steps that Plan() chooses and
 * Run() carries out. Both work under _lock and only queue their lines with Emit(); Flush() sends
 * them after _lock is released.
 */
#include "tools/local-server/LocalTable.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "tools/local-server/RequestParams.h"

// Sections: helpers, set-up, requests, the table's course, what the table tells, sending.

using namespace localtable;

namespace {

// ---- helpers ----

std::string NewCookie(std::mt19937& random) {
    static const char* hex = "0123456789abcdef";
    std::string cookie;
    for (int i = 0; i < 32; ++i)
        cookie += hex[random() % 16];
    return cookie;
}

using localserver::Params;

// Joins the code and the JSON texts of the fields with tabs: Line("t", {2, 5, 1}) gives t, 2, 5
// and 1 with a tab between each two.
std::string Line(const std::string& code, std::initializer_list<Json> fields) {
    std::string line = code;
    for (const Json& field : fields)
        line += "\t" + field.ToString();
    return line;
}

Json Values(const std::vector<int>& tiles) {
    Json values = Json::Array();
    for (int tile : tiles)
        values.Add(tile);
    return values;
}

// An integer field of the request, or an exception (answered "I").
int IntAt(const Json& params, std::size_t index) {
    if (!params || params.Size() <= index || !params[index].IsInt())
        throw std::invalid_argument("not an integer");
    return params[index].AsInt();
}

}  // namespace

// ---- set-up ----

const std::vector<LocalTable::Player>& LocalTable::Fillers() {
    static const std::vector<Player> fillers = {
        {2201, "Greta"}, {2202, "Hugo"}, {2203, "Ines"}, {2204, "Jonas"}};
    return fillers;
}

// Opens the port, binds the codes to their handlers and, unless a clock is handed in, starts the
// ticking thread. A seed other than 0 makes shuffles and cookies repeat from run to run. _random
// reads _options, which therefore has to be declared before it, as members are initialized in the
// order of declaration.
LocalTable::LocalTable(Options options)
    : _options(std::move(options)),
      _random(_options.Seed != 0 ? _options.Seed : std::random_device()()) {
    LineServer::Options lineOptions;
    lineOptions.Port = _options.Port;
    try {
        _server = std::make_unique<LineServer>(lineOptions);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(_options.Port) +
                                 ": " + e.what());
    }
    Route("ID2", false, &LocalTable::OnHello);
    Route("A", false, &LocalTable::OnLogin);
    Route("R", true, &LocalTable::OnReady);
    Route("t", true, &LocalTable::OnThrow);
    Route("ta", true, &LocalTable::OnTake);
    Route("p", true, &LocalTable::OnSkip);
    Route("T", true, &LocalTable::OnTakeSeat);
    Route("S", true, &LocalTable::OnSwap);
    Route("Sm", true, &LocalTable::OnSmiley);
    Route("P", true, &LocalTable::OnPublish);
    Route("EO", true, &LocalTable::OnEndObserve);
    Route("IG", true, &LocalTable::OnInvite);
    // The code "S" exists twice: as a request it asks for a swap, as a one-way command it agrees
    // to one. Commands do not pass through Route(), so locking, catching and flushing are done
    // here.
    _server->OnCommand("S", [this](const LineServer::Request& request) {
        {
            std::lock_guard lock(_lock);
            try {
                OnSwapAgreed(request);
            } catch (const std::exception&) {
                // Fields that cannot be read: a command is never answered, not even "I".
            }
        }
        Flush();
    });
    _server->OnClosed([this](int session) {
        {
            std::lock_guard lock(_lock);
            OnClosed(session);
        }
        Flush();
    });
    // With a clock handed in there is no thread: time moves only as that clock does, and the owner
    // has to call Tick().
    if (!_options.Clock)
        _ticker = std::thread([this] { TickLoop(); });
}

LocalTable::~LocalTable() {
    {
        // Set under _tickLock, so that TickLoop() cannot miss it between its test and its wait.
        // The thread is joined before the server goes, since Tick() still sends through it.
        std::lock_guard lock(_tickLock);
        _stopping = true;
    }
    _tickWake.notify_all();
    if (_ticker.joinable())
        _ticker.join();
    // Stopped before it goes, so that no handler of the server's thread still runs into a
    // table half torn down.
    _server->OnClosed(nullptr);
    _server->Stop();
    _server.reset();
}

std::string LocalTable::Address() const {
    return Json::Object({{"host", "127.0.0.1"}, {"port", Port()}, {"secure", false}}).ToString();
}

long long LocalTable::Now() const {
    if (_options.Clock)
        return _options.Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Builds and checks the table before taking _lock, so a bad record throws without leaving anything
// behind. Opening a table that is open already changes nothing.
void LocalTable::Open(long long id, const Json& record, const std::vector<Player>& seated) {
    TableState table;
    table.Id = id;
    try {
        table.Bet = record["b"].AsInt64();
        table.Size = record["mu"].AsInt();
        table.Fast = record["s"].AsInt64() != 0 ? 1 : 0;
        table.Blitz = record["bl"].AsInt64() != 0 ? 1 : 0;
        table.Type = record["t"].AsInt();
        table.Pin = record.Has("p") ? record["p"].AsString() : "";
    } catch (const std::exception&) {
        throw std::invalid_argument("not a table record");
    }
    if (table.Size < 2 || table.Size > 4 || table.Type < CLASSIC || table.Type > GOAT ||
        seated.size() > static_cast<std::size_t>(table.Size))
        throw std::invalid_argument("not a table record");
    table.Seats.resize(table.Size);
    for (std::size_t i = 0; i < seated.size(); ++i)
        table.Seats[i] = {seated[i].Id, true, false, true};

    std::lock_guard lock(_lock);
    if (_tables.count(id) != 0)
        return;
    table.Since = Now();
    // The local table has been moved from, so work goes on with the stored one. Nobody is
    // connected to it yet, so AfterSeating() queues no lines and no Flush() is needed.
    TableState& stored = _tables[id] = std::move(table);
    AfterSeating(stored, stored.Since);
}

bool LocalTable::IsOpen(long long id) const {
    std::lock_guard lock(_lock);
    return _tables.count(id) != 0;
}

// Gives a cookie for the login, or an empty string when the table is unknown or a wanted seat
// cannot be had. Whoever holds a seat gets a fresh cookie in any state of the table, which is how
// a person comes back to a running game. A newly taken seat is not announced here; OnLogin() does
// that when the person arrives.
std::string LocalTable::Admit(long long id, long long user, bool seat) {
    std::lock_guard lock(_lock);
    auto it = _tables.find(id);
    if (it == _tables.end())
        return "";
    TableState& table = it->second;
    if (seat) {
        bool holds = false;
        for (const Seat& s : table.Seats)
            holds |= s.Id == user && !s.Bot;
        if (!holds) {
            if (table.State != STATE_OPEN)
                return "";
            auto free = std::find_if(table.Seats.begin(), table.Seats.end(),
                                     [](const Seat& s) { return s.Id < 0; });
            if (free == table.Seats.end())
                return "";
            *free = {user, false, false, false};
            table.Watchers.erase(user);
        }
    }
    std::string cookie = NewCookie(_random);
    _admissions[cookie] = {id, user};
    return cookie;
}

void LocalTable::Tick() {
    {
        std::lock_guard lock(_lock);
        const long long now = Now();
        for (auto& [id, table] : _tables) {
            // Catches up on what fell due since the last tick, in order; a bound keeps a
            // table that changes on every step from holding the lock.
            for (int step = 0; step < 500; ++step) {
                auto [due, action] = Plan(table);
                if (action == Action::NONE || due > now)
                    break;
                // Run() gets the due time rather than now, so late steps keep their spacing: with
                // a delay of 800 and Since at 1000, a tick at 2700 runs the steps of 1800 and
                // 2600, and the next is due at 3400.
                Run(table, action, due);
            }
        }
    }
    Flush();
}

void LocalTable::TickLoop() {
    std::unique_lock lock(_tickLock);
    while (!_stopping) {
        _tickWake.wait_for(lock, std::chrono::milliseconds(100));
        if (_stopping)
            return;
        // Released during the tick, so the destructor can set _stopping meanwhile.
        lock.unlock();
        Tick();
        lock.lock();
    }
}

// ---- requests ----

void LocalTable::Route(const std::string& code, bool needLogin,
                       void (LocalTable::*handler)(Call&)) {
    // Wraps a handler: takes _lock, finds the session, table and seat, and turns exceptions into
    // the answer "I". Handlers that need a login use call.Table without a check, which holds as
    // long as a session's table stays in _tables.
    _server->Respond(code, [this, code, needLogin, handler](const LineServer::Request& request) {
        std::vector<long long> published;
        {
            std::lock_guard lock(_lock);
            SessionState& session = _sessions[request.Session];
            Call call{request, Params(request), session};
            call.Now = Now();
            if (code != "ID2" && !session.Identified) {
                Refuse(call, "U");
            } else if (needLogin && session.Table < 0) {
                Refuse(call, "NA");
            } else {
                auto table = _tables.find(session.Table);
                if (table != _tables.end()) {
                    call.Table = &table->second;
                    call.Seat = SeatOf(table->second, session.User);
                }
                try {
                    (this->*handler)(call);
                } catch (const std::exception&) {
                    Refuse(call, "I");
                }
            }
            // Taken out under _lock but told only after it is released. The lobby's callback takes
            // the lobby's own lock, and holding both could deadlock with a lobby thread that calls
            // in here while holding that one.
            published.swap(_published);
        }
        Flush();
        if (_options.Published)
            for (long long id : published)
                _options.Published(id);
        // The answer has already gone through the queue, so the server gets none to send. This
        // keeps it in order with the lines to the table.
        return std::vector<std::string>{};
    });
}

// Queued like the table's other lines, so a handler that replies before it changes the table has
// its answer leave ahead of the news it causes.
void LocalTable::Reply(Call& call, const std::vector<std::string>& fields) {
    Emit(call.Request.Session, LineServer::ReplyLine(call.Request, fields));
}

void LocalTable::Refuse(Call& call, const std::string& error) {
    Emit(call.Request.Session, LineServer::ErrorLine(call.Request, error));
}

void LocalTable::OnHello(Call& call) {
    const Json& params = call.Params;
    if (!params || params.Size() < 3)
        return Refuse(call, "I");
    if (!params[0].IsString() || params[0].AsString() != GAME_NAME)
        return Refuse(call, "P");
    if (!params[1].IsInt() || params[1].AsInt64() != PROTOCOL)
        return Refuse(call, "PW");
    if (!params[2].IsInt())
        return Refuse(call, "PLW");
    if (call.Session.Identified)
        return Refuse(call, "AI");
    call.Session.Identified = true;
    // The server's time goes along because the "T" lines give the start of a timer in that same
    // time.
    Reply(call, {std::to_string(PROTOCOL), std::to_string(call.Now)});
}

// Trades a cookie from Admit() for a place at its table. An unknown cookie and one of another user
// get the same answer, and a session already at a table is refused. The reply comes first, then
// the snapshot, and only then do the others hear of the person.
void LocalTable::OnLogin(Call& call) {
    const Json& params = call.Params;
    if (!params || params.Size() < 2 || !params[0].IsInt() || !params[1].IsString())
        return Refuse(call, "I");
    if (call.Session.Table >= 0)
        return Refuse(call, "ALA");
    auto admission = _admissions.find(params[1].AsString());
    if (admission == _admissions.end() || admission->second.User != params[0].AsInt64())
        return Refuse(call, "UW");
    auto found = _tables.find(admission->second.Table);
    if (found == _tables.end())
        return Refuse(call, "UW");
    TableState& table = found->second;
    const long long user = admission->second.User;
    call.Session.User = user;
    call.Session.Table = table.Id;
    // The newest connection takes the person's place; OnClosed() then ignores the end of an older
    // one.
    table.SessionOf[user] = call.Request.Session;

    const int seat = SeatOf(table, user);
    // Whoever holds no seat watches, even with a cookie that was given for a seat lost since.
    if (seat < 0)
        table.Watchers.insert(user);

    Reply(call);
    for (std::string& line : Snapshot(table, user))
        Emit(call.Request.Session, std::move(line));
    // A first arrival shows the seat to the others and may complete the table; a return only
    // reports the person as back. The person is left out, having the seat in the snapshot already.
    if (seat >= 0 && !table.Seats[seat].Joined) {
        table.Seats[seat].Joined = true;
        SeatToAll(table, seat, user);
        AfterSeating(table, call.Now);
    } else if (seat >= 0 && !table.Seats[seat].Online) {
        table.Seats[seat].Online = true;
        ToAll(table, Line("PC", {seat}), user);
    }
}

// Readiness may be declared while seats are still free; ToReady() takes it into account later.
// Declaring it twice is answered but changes nothing.
void LocalTable::OnReady(Call& call) {
    TableState& table = *call.Table;
    if (call.Seat < 0 || (table.State != STATE_OPEN && table.State != STATE_READY))
        return Refuse(call, "A");
    Reply(call);
    if (!table.Seats[call.Seat].Ready)
        SetReady(table, call.Seat, call.Now);
}

void LocalTable::OnThrow(Call& call) {
    TableState& table = *call.Table;
    const int value = IntAt(call.Params, 0);
    const int end = IntAt(call.Params, 1);
    if (call.Seat < 0 || !table.Round || table.Round->Turn() != call.Seat || table.Round->Over())
        return Refuse(call, "A");
    // Checked on a copy first, so that a refusal leaves the round as it was.
    Round trial = *table.Round;
    if (trial.Play(call.Seat, value, end) != Round::Refusal::NONE)
        return Refuse(call, "I");
    Reply(call);
    Play(table, call.Seat, {value, end}, call.Now);
}

// Draws one tile. BeginTurn() then reads the mode anew and starts the turn's clock again, so the
// player learns what to do next.
void LocalTable::OnTake(Call& call) {
    TableState& table = *call.Table;
    if (call.Seat < 0 || !table.Round || table.Round->ModeOf(call.Seat) != TAKE)
        return Refuse(call, "A");
    Reply(call);
    Draw(table, call.Seat);
    BeginTurn(table, call.Now);
}

void LocalTable::OnSkip(Call& call) {
    TableState& table = *call.Table;
    if (call.Seat < 0 || !table.Round || table.Round->ModeOf(call.Seat) != SKIP)
        return Refuse(call, "A");
    Reply(call);
    Pass(table, call.Seat, false, call.Now);
}

void LocalTable::OnTakeSeat(Call& call) {
    TableState& table = *call.Table;
    const int seat = IntAt(call.Params, 0);
    if (seat < 0 || seat >= table.Size)
        return Refuse(call, "I");
    if (call.Seat >= 0 || table.State != STATE_OPEN)
        return Refuse(call, "A");
    if (table.Seats[seat].Id >= 0)
        return Refuse(call, "ST");
    const long long user = call.Session.User;
    table.Seats[seat] = {user, false, false, true};
    table.Watchers.erase(user);
    Reply(call);
    SeatToAll(table, seat);
    AfterSeating(table, call.Now);
}

void LocalTable::OnSwap(Call& call) {
    TableState& table = *call.Table;
    const int seat = IntAt(call.Params, 0);
    // A watcher's call.Seat is -1 and cannot equal a valid seat, so watchers pass this line and
    // are refused with "A" below.
    if (seat < 0 || seat >= table.Size || seat == call.Seat)
        return Refuse(call, "I");
    if (call.Seat < 0 || table.State != STATE_OPEN)
        return Refuse(call, "A");
    Reply(call);
    Seat& other = table.Seats[seat];
    if (other.Id >= 0 && !other.Bot) {
        // A person decides for the own seat; the agreement comes as the one-way "S".
        table.SwapAsks.insert({call.Session.User, other.Id});
        // The ask is kept as user ids, asker first, so it stays with the two persons even when
        // seats change before the answer. The line names the asker's seat.
        ToUser(table, other.Id, Line("S", {call.Seat}));
        return;
    }
    // A free seat is taken at once; a scripted player always agrees.
    std::swap(table.Seats[seat], table.Seats[call.Seat]);
    // Since moves on, which puts off the next scripted player by a full delay. The whole Seat was
    // swapped, so readiness goes along with its holder.
    table.Since = call.Now;
    ToAll(table, Line("PCP", {call.Seat, seat}));
}

void LocalTable::OnSmiley(Call& call) {
    TableState& table = *call.Table;
    const int smiley = IntAt(call.Params, 0);
    if (smiley < 0 || smiley >= SMILEYS)
        return Refuse(call, "I");
    if (call.Seat < 0)
        return Refuse(call, "A");
    Reply(call);
    ToAll(table, Line("Sm", {call.Seat, SMILEY_PACK, smiley}));
}

// A seated player can make the table public once: the pin is gone afterwards and a second request
// gets "A". The id waits in _published until Route() tells the lobby.
void LocalTable::OnPublish(Call& call) {
    TableState& table = *call.Table;
    if (call.Seat < 0 || table.Pin.empty())
        return Refuse(call, "A");
    Reply(call);
    table.Pin.clear();
    _published.push_back(table.Id);
    ToAll(table, Line("P", {call.Seat}));
    ToAll(table, "PIN");
}

// Only watchers leave this way; a seated player gets "NO". The connection stays and, with its
// table set to -1, can log in again.
void LocalTable::OnEndObserve(Call& call) {
    TableState& table = *call.Table;
    if (table.Watchers.erase(call.Session.User) == 0)
        return Refuse(call, "NO");
    table.SessionOf.erase(call.Session.User);
    call.Session.Table = -1;
    Reply(call);
}

void LocalTable::OnInvite(Call& call) {
    if (!call.Params || call.Params.Size() < 1 || !call.Params[0].IsInt())
        return Refuse(call, "I");
    Reply(call);
}

// Completes an ask from OnSwap(). If user 7 in seat 0 asks user 9 in seat 2, the pair {7, 9} is
// stored and 9 receives "S" with 0; sending that 0 back finds the pair, swaps the seats and tells
// the table "PCP" with 0 and 2.
void LocalTable::OnSwapAgreed(const LineServer::Request& request) {
    // A one-way command gets no answer, so whatever does not fit is let go.
    auto session = _sessions.find(request.Session);
    if (session == _sessions.end())
        return;
    auto found = _tables.find(session->second.Table);
    Json params = Params(request);
    if (found == _tables.end() || !params || params.Size() < 1 || !params[0].IsInt())
        return;
    TableState& table = found->second;
    const long long user = session->second.User;
    const int own = SeatOf(table, user);
    const long long asking = params[0].AsInt64();
    if (table.State != STATE_OPEN || own < 0 || asking < 0 || asking >= table.Size || asking == own)
        return;
    const int asker = static_cast<int>(asking);
    const Seat& other = table.Seats[asker];
    // erase() comes last, so the ask is used up only when the rest fits, and a second agreement
    // finds nothing.
    if (other.Id < 0 || other.Bot || table.SwapAsks.erase({other.Id, user}) == 0)
        return;
    std::swap(table.Seats[asker], table.Seats[own]);
    table.Since = Now();
    ToAll(table, Line("PCP", {asker, own}));
}

void LocalTable::OnClosed(int number) {
    auto session = _sessions.find(number);
    if (session == _sessions.end())
        return;
    // Copied, since erasing the session would leave a reference dangling.
    const SessionState state = session->second;
    _sessions.erase(session);
    auto found = _tables.find(state.Table);
    if (found == _tables.end())
        return;
    TableState& table = found->second;
    auto newest = table.SessionOf.find(state.User);
    if (newest == table.SessionOf.end() || newest->second != number)
        return;  // a newer connection of the same person holds the place
    table.SessionOf.erase(newest);
    if (table.Watchers.erase(state.User) != 0)
        return;
    const int seat = SeatOf(table, state.User);
    if (seat < 0)
        return;
    // The seat stays the person's, so the game goes on and the person can come back to it.
    table.Seats[seat].Online = false;
    ToAll(table, Line("PD", {seat}));
}

// Returns -1 for a watcher. Scripted players are passed over, so an id shared with one gives no
// claim to its seat.
int LocalTable::SeatOf(const TableState& table, long long user) const {
    for (int seat = 0; seat < table.Size; ++seat)
        if (table.Seats[seat].Id == user && !table.Seats[seat].Bot)
            return seat;
    return -1;
}

// ---- the table's course ----

int LocalTable::Pause(const TableState& table, int ms) const {
    return table.Fast ? ms / 2 : ms;
}

// Names the next timed step and when it is due, without changing anything; Tick() runs it once
// that time has come. The due time of 0 beside Action::NONE has no meaning of its own.
std::pair<long long, LocalTable::Action> LocalTable::Plan(const TableState& table) const {
    const long long delay = Pause(table, _options.BotDelayMs);
    auto has = [&](auto predicate) {
        return std::any_of(table.Seats.begin(), table.Seats.end(), predicate);
    };
    const bool person = has([](const Seat& s) { return s.Id >= 0 && !s.Bot; });
    switch (table.State) {
        case STATE_OPEN:
            // Scripted players come only where a person sits, so a table without one gets no
            // fillers.
            if (person && has([](const Seat& s) { return s.Id < 0; }))
                return {table.Since + delay, Action::BOT_SEAT};
            return {0, Action::NONE};
        case STATE_READY:
            if (has([](const Seat& s) { return s.Bot && !s.Ready; }))
                return {table.Since + delay, Action::BOT_READY};
            // Counted from TimerStart, as each declaration moves Since and would otherwise put the
            // limit off.
            return {table.TimerStart + _options.ReadyMs, Action::READY_TIMEOUT};
        case STATE_PLAYING: {
            const Round& round = *table.Round;
            if (round.Over())
                return {table.Since + Pause(table, _options.RoundPauseMs), Action::NEXT_ROUND};
            const int mover = round.Turn();
            if (table.Seats[mover].Bot)
                return {table.Since + (round.ModeOf(mover) == TAKE ? delay / 2 : delay),
                        Action::BOT_MOVE};
            return {table.TimerStart + table.TimerLength, Action::TURN_TIMEOUT};
        }
        case STATE_OVER:
            // Without an audience the finished table rests. Since stays where it was, so once the
            // pause has passed the first arrival sets off a new game at the next tick.
            if (!Audience(table).empty())
                return {table.Since + 2 * Pause(table, _options.RoundPauseMs), Action::NEW_GAME};
            return {0, Action::NONE};
    }
    return {0, Action::NONE};
}

// Carries out what Plan() chose, as of the due time t. A branch has to move Since or change the
// state, or Plan() would name the same step again at once.
void LocalTable::Run(TableState& table, Action action, long long t) {
    switch (action) {
        case Action::BOT_SEAT: {
            // Plan() found a free seat.
            auto free = std::find_if(table.Seats.begin(), table.Seats.end(),
                                     [](const Seat& s) { return s.Id < 0; });
            for (const Player& filler : Fillers()) {
                bool seated = std::any_of(table.Seats.begin(), table.Seats.end(),
                                          [&](const Seat& s) { return s.Id == filler.Id; });
                if (!seated) {
                    *free = {filler.Id, true, false, true};
                    break;
                }
            }
            // Set even when no filler is left; the due time would otherwise stay in the past and
            // Tick() would repeat the step up to its bound.
            table.Since = t;
            if (free->Id < 0)  // more free seats than fillers: nobody else comes
                break;
            SeatToAll(table, static_cast<int>(free - table.Seats.begin()));
            AfterSeating(table, t);
            break;
        }
        case Action::BOT_READY:
            // One per step, so that the scripted players declare ready a delay apart.
            for (int seat = 0; seat < table.Size; ++seat)
                if (table.Seats[seat].Bot && !table.Seats[seat].Ready) {
                    SetReady(table, seat, t);
                    break;
                }
            break;
        case Action::BOT_MOVE: {
            const int mover = table.Round->Turn();
            switch (table.Round->ModeOf(mover)) {
                case STEP:
                    Play(table, mover, *table.Round->BestMove(mover), t);
                    break;
                case TAKE:
                    Draw(table, mover);
                    BeginTurn(table, t);
                    break;
                default:
                    Pass(table, mover, false, t);
            }
            break;
        }
        case Action::TURN_TIMEOUT: {
            // A person out of time draws as the rules say, then passes when no tile fits.
            const int mover = table.Round->Turn();
            // Read before anything is drawn, as it also tells whether the pass below is forced: it
            // is not in mode SKIP, where passing is what the rules ask for.
            const int mode = table.Round->ModeOf(mover);
            if (mode == TAKE) {
                while (table.Round->ModeOf(mover) == TAKE)
                    Draw(table, mover);
                // The drawn tile is not played for the person; the turn starts again with a full
                // clock.
                BeginTurn(table, t);
            } else {
                Pass(table, mover, mode != SKIP, t);
            }
            break;
        }
        case Action::READY_TIMEOUT:
            ReadyTimeout(table, t);
            break;
        case Action::NEXT_ROUND:
            StartRound(table, t);
            break;
        case Action::NEW_GAME:
            NewGame(table, t);
            break;
        case Action::NONE:
            break;
    }
}

// Starts the ready phase once an open table is full, and does nothing otherwise. A seat reserved
// by Admit() counts as taken even before its holder has logged in.
void LocalTable::AfterSeating(TableState& table, long long t) {
    if (table.State != STATE_OPEN)
        return;
    bool full = std::all_of(table.Seats.begin(), table.Seats.end(),
                            [](const Seat& s) { return s.Id >= 0; });
    if (full)
        ToReady(table, t);
}

void LocalTable::ToReady(TableState& table, long long t) {
    table.State = STATE_READY;
    table.SwapAsks.clear();  // seats are swapped at an open table only
    table.Since = t;
    table.TimerStart = t;
    table.TimerLength = _options.ReadyMs;
    ToAll(table, Line("G", {STATE_READY}));
    ToAll(table, Line("T", {_options.ReadyMs, t}));
    // Everyone may have declared ready while the seats filled.
    bool all =
        std::all_of(table.Seats.begin(), table.Seats.end(), [](const Seat& s) { return s.Ready; });
    if (all)
        StartGame(table, t);
}

void LocalTable::SetReady(TableState& table, int seat, long long t) {
    table.Seats[seat].Ready = true;
    table.Since = t;
    ToAll(table, Line("M", {seat, WAIT_OTHERS}));
    bool all = std::all_of(table.Seats.begin(), table.Seats.end(),
                           [](const Seat& s) { return s.Id >= 0 && s.Ready; });
    // At a table still open the game waits; ToReady() checks again when the last seat fills.
    if (all && table.State == STATE_READY)
        StartGame(table, t);
}

// Sets up the Game, which keeps the scores over the rounds, while StartRound() puts in a new Round
// each time. A GameScore of 0 or less in the options leaves the choice to the table type.
void LocalTable::StartGame(TableState& table, long long t) {
    table.State = STATE_PLAYING;
    const int score = _options.GameScore > 0 ? _options.GameScore : DefaultGameScore(table.Type);
    table.Game.emplace(table.Type, table.Size, score);
    table.RoundNumber = 0;
    ToAll(table, Line("G", {STATE_PLAYING}));
    StartRound(table, t);
}

void LocalTable::StartRound(TableState& table, long long t) {
    std::vector<int> tiles = FullSet();
    std::shuffle(tiles.begin(), tiles.end(), _random);
    table.Round.emplace(table.Type, table.Size, tiles, table.Game->NextStarter());
    ++table.RoundNumber;
    ToAll(table, Line("rs", {table.RoundNumber}));
    // Each seat with its tiles before anything is played.
    for (int seat = 0; seat < table.Size; ++seat)
        SeatToAll(table, seat);
    BeginTurn(table, t);
}

void LocalTable::BeginTurn(TableState& table, long long t) {
    const int mover = table.Round->Turn();
    // Blitz goes before fast when both are set: 8 seconds against 12. A blitz turn begun at 10000
    // is thus timed out at 18000.
    const long long length = table.Blitz ? 8000 : table.Fast ? 12000 : _options.TurnMs;
    table.Since = t;
    table.TimerStart = t;
    table.TimerLength = length;
    ToAll(table, Line("M", {mover, table.Round->ModeOf(mover)}));
    ToAll(table, Line("T", {length, t}));
}

// The caller vouches for the move: OnThrow() tries it on a copy first and Run() takes it from
// BestMove(). The result of the round's own Play() is not looked at here.
void LocalTable::Play(TableState& table, int seat, const Move& move, long long t) {
    table.Round->Play(seat, move.Value, move.End);
    ToAll(table, Line("t", {seat, move.Value, move.End}));
    ToAll(table, Line("M", {seat, WAIT_STEP}));
    if (table.Round->Over())
        EndRound(table, t);
    else
        BeginTurn(table, t);
}

void LocalTable::Draw(TableState& table, int seat) {
    std::optional<int> tile = table.Round->Draw(seat);
    if (!tile)
        return;
    // For a scripted player -1 matches nobody in the audience, so everyone there gets "ta". A
    // person gets "tt" with the tile instead, and the others learn only that one was drawn.
    const long long drawer = table.Seats[seat].Bot ? -1 : table.Seats[seat].Id;
    if (drawer >= 0)
        ToUser(table, drawer, Line("tt", {*tile}));
    ToAll(table, Line("ta", {seat}), drawer);
}

void LocalTable::Pass(TableState& table, int seat, bool forced, long long t) {
    table.Round->Pass(seat, forced);
    ToAll(table, Line("p", {seat}));
    ToAll(table, Line("M", {seat, WAIT_STEP}));
    if (table.Round->Over())
        EndRound(table, t);
    else
        BeginTurn(table, t);
}

// Tells the hands and scores, then either leaves the state at STATE_PLAYING with a finished round,
// which Plan() answers with NEXT_ROUND after a pause, or closes the game.
void LocalTable::EndRound(TableState& table, long long t) {
    const Round& round = *table.Round;
    Round::Result result = round.Score();
    Json results = Json::Array();
    for (int seat = 0; seat < table.Size; ++seat)
        results.Add(
            Json::Object({{"p", seat}, {"v", result.Pips[seat]}, {"h", Values(round.Hand(seat))}}));
    ToAll(table, Line("r", {results}));
    for (auto [seat, score] : table.Game->AddRound(result))
        ToAll(table, Line("ps", {seat, score}));
    table.Since = t;
    // A length of -1 means that no timer runs; Snapshot() then leaves out its "T" line.
    table.TimerLength = -1;
    if (!table.Game->Over())
        return;
    std::vector<long long> changes = table.Game->Changes(table.Bet);
    for (int seat = 0; seat < table.Size; ++seat)
        ToAll(table, Line("Pd", {Json::Object({{"p", seat}, {"c", changes[seat]}})}));
    table.State = STATE_OVER;
    ToAll(table, Line("G", {STATE_OVER}));
}

// Keeps everyone seated but asks for readiness anew, scripted players included. Round and Game go,
// so seat data shows score 0 again and Snapshot() falls back to the configured score. A full table
// passes on to the ready phase at once.
void LocalTable::NewGame(TableState& table, long long t) {
    table.State = STATE_OPEN;
    table.Round.reset();
    table.Game.reset();
    table.Since = t;
    for (Seat& seat : table.Seats)
        seat.Ready = false;
    ToAll(table, Line("G", {STATE_OPEN}));
    ToAll(table, Line("MA", {WAIT_READY}));
    AfterSeating(table, t);
}

void LocalTable::ReadyTimeout(TableState& table, long long t) {
    table.TimerLength = -1;
    table.Since = t;
    for (int seat = 0; seat < table.Size; ++seat) {
        Seat& s = table.Seats[seat];
        if (s.Id < 0 || s.Bot || s.Ready)
            continue;
        // Copied because s loses its Id below. The "K" line is queued before the entry in
        // SessionOf goes, as ToUser() finds the session through it.
        const long long user = s.Id;
        ToUser(table, user, Line("K", {KICK_READY_TIMEOUT}));
        table.SessionOf.erase(user);
        s = Seat{};
        ToAll(table, Line("PR", {seat}));
    }
    // Those left keep their readiness, so after the seats fill again only the newcomers have to
    // declare it.
    table.State = STATE_OPEN;
    ToAll(table, Line("G", {STATE_OPEN}));
}

// ---- what the table tells ----

int LocalTable::ModeOf(const TableState& table, int seat) const {
    switch (table.State) {
        case STATE_OPEN:
        case STATE_READY:
            return table.Seats[seat].Ready ? WAIT_OTHERS : WAIT_READY;
        case STATE_PLAYING:
            // Between two rounds the finished round is still there, so it is tested for being over
            // and the seats show WAIT_STEP.
            return table.Round && !table.Round->Over() ? table.Round->ModeOf(seat) : WAIT_STEP;
        default:
            return WAIT_STEP;
    }
}

// own decides what is seen: the holder gets the tiles themselves, anyone else only their number
// and whether the player is online.
Json LocalTable::SeatData(const TableState& table, int seat, bool own) const {
    const bool dealt = table.State == STATE_PLAYING && table.Round && !table.Round->Over();
    const std::vector<int> none;
    const std::vector<int>& hand = dealt ? table.Round->Hand(seat) : none;
    const int score = table.Game ? table.Game->Scores()[seat] : 0;
    Json data =
        Json::Object({{"id", table.Seats[seat].Id}, {"m", ModeOf(table, seat)}, {"s", score}});
    if (own) {
        data.Set("h", Values(hand));
    } else {
        data.Set("o", table.Seats[seat].Online);
        data.Set("h", static_cast<int>(hand.size()));
    }
    return data;
}

// A free seat is sent as null. Only a person's own seat goes out as "PS"; a recipient with the id
// of a scripted player still gets "PO".
std::string LocalTable::SeatLine(const TableState& table, int seat, long long recipient) const {
    const Seat& s = table.Seats[seat];
    if (s.Id < 0)
        return Line("PO", {seat, Json::Null()});
    const bool own = !s.Bot && s.Id == recipient;
    return Line(own ? "PS" : "PO", {seat, SeatData(table, seat, own)});
}

std::vector<std::string> LocalTable::Snapshot(const TableState& table, long long user) const {
    Json info = Json::Object({{"tiles", HandSize(table.Type, table.Size)},
                              {"size", table.Size},
                              {"fast", table.Fast},
                              {"blitz", table.Blitz},
                              {"bet", table.Bet},
                              {"score", table.Game               ? table.Game->GameScore()
                                        : _options.GameScore > 0 ? _options.GameScore
                                                                 : DefaultGameScore(table.Type)},
                              {"pin", table.Pin},
                              {"type", table.Type},
                              {"state", table.State}});
    if (table.State == STATE_PLAYING) {
        const bool dealt = table.Round && !table.Round->Over();
        // Between rounds the chain is sent empty with first at -1, as if nothing had been laid.
        info.Set("table", dealt ? Values(table.Round->Chain().Tiles()) : Json::Array());
        info.Set("first", dealt ? table.Round->Chain().First() : -1);
    }
    std::vector<std::string> lines = {Line("GI", {info})};
    for (int seat = 0; seat < table.Size; ++seat)
        lines.push_back(SeatLine(table, seat, user));
    // Sends the running timer with its original start, so a newcomer can work out the rest: a
    // length of 12000 from 10000 leaves 7000 at 15000.
    if (table.TimerLength >= 0)
        lines.push_back(Line("T", {table.TimerLength, table.TimerStart}));
    return lines;
}

// Lists who hears the table: connected users who sit or watch. An entry in SessionOf alone is not
// enough.
std::vector<std::pair<long long, int>> LocalTable::Audience(const TableState& table) const {
    std::vector<std::pair<long long, int>> audience;
    for (const auto& [user, session] : table.SessionOf) {
        bool seated = std::any_of(table.Seats.begin(), table.Seats.end(),
                                  [&](const Seat& s) { return s.Id == user && !s.Bot; });
        if (seated || table.Watchers.count(user) != 0)
            audience.emplace_back(user, session);
    }
    return audience;
}

void LocalTable::ToAll(const TableState& table, const std::string& line, long long except) {
    for (const auto& [user, session] : Audience(table))
        if (user != except)
            Emit(session, line);
}

void LocalTable::ToUser(const TableState& table, long long user, const std::string& line) {
    auto it = table.SessionOf.find(user);
    if (it != table.SessionOf.end())
        Emit(it->second, line);
}

// Makes the line for each reader apart; one text sent through ToAll() would show a hand to the
// others or hide it from its holder.
void LocalTable::SeatToAll(const TableState& table, int seat, long long except) {
    for (const auto& [user, session] : Audience(table))
        if (user != except)
            Emit(session, SeatLine(table, seat, user));
}

// ---- sending ----

void LocalTable::Emit(int session, std::string line) {
    // Taken by the handlers while they hold _lock, so nothing may take _lock while holding
    // _sendLock; Flush() keeps to that.
    std::lock_guard lock(_sendLock);
    _sending.emplace_back(session, std::move(line));
}

// Lines leave in the order they were queued. Whoever finds the queue idle sends it empty; a
// thread that finds it busy leaves its lines to the sender, so the server's own thread never
// waits here for a sender that waits for the server's thread.
void LocalTable::Flush() {
    {
        std::lock_guard lock(_sendLock);
        if (_flushing)
            return;
        _flushing = true;
    }
    while (true) {
        std::pair<int, std::string> next;
        {
            std::lock_guard lock(_sendLock);
            // The queue is found empty and _flushing cleared under one lock. A line queued just
            // before is still seen here, and one queued after finds the sender idle, so the
            // Flush() that follows it sends it.
            if (_sending.empty()) {
                _flushing = false;
                return;
            }
            next = std::move(_sending.front());
            _sending.pop_front();
        }
        _server->SendRaw(next.second + "\n", next.first);
    }
}
