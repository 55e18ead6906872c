/*
 * Plays the server's side of a game table from a script, so that a test can drive a client through
 * pushes, awaited requests, dropped links and new logins. The test starts a script with Play and
 * calls Advance again and again; meanwhile the responders answer requests, sharing the script
 * position and the claimed step with Advance under _mutex. Each pushed line also goes through the
 * table model, from which a login is answered with the table as it stands. MakeGame writes such a
 * script by playing a seeded round itself.
 */
#include "tests/support/TableServer.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <stdexcept>

#include "tests/support/HttpTestServer.h"

// Sections: lines and scripts, the table model, the server, the game maker, users' info.

namespace testsupport {

namespace {

// Request fields arrive as JSON text, so scripted fields are turned into text too before they are
// sent or compared.
std::vector<std::string> Texts(const std::vector<Json>& fields) {
    std::vector<std::string> texts;
    for (const auto& field : fields)
        texts.push_back(field.ToString());
    return texts;
}

Json Ints(const std::vector<int>& values) {
    Json array = Json::Array();
    for (int value : values)
        array.Add(value);
    return array;
}

// The constructor routes these codes to OnRequest; a further code gets there once Respond is
// called for it.
const char* const TABLE_REQUESTS[] = {"R", "p", "P", "EO", "ta", "t", "T", "S", "Sm", "IG"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lines and scripts

std::string TableLine::Text() const {
    // The fields go out as JSON, each after a TAB: code "t" with 1, 29 and 0 gives "t", "1", "29",
    // "0". No LF is added here; Advance adds it when it sends.
    std::string text = Code;
    for (const auto& field : Fields)
        text += "\t" + field.ToString();
    return text;
}

TableScript& TableScript::Push(std::string code, std::vector<Json> fields) {
    TableStep step;
    step.What = TableStep::Kind::Push;
    step.Line = {std::move(code), std::move(fields)};
    Steps.push_back(std::move(step));
    return *this;
}

TableScript& TableScript::Await(std::string code, std::vector<Json> answer) {
    TableStep step;
    step.What = TableStep::Kind::Await;
    step.Line.Code = std::move(code);
    step.Answer = std::move(answer);
    Steps.push_back(std::move(step));
    return *this;
}

TableScript& TableScript::AwaitWith(std::string code, std::vector<Json> fields,
                                    std::vector<Json> answer) {
    // Await appends the step, so Steps.back() is the one to complete with the expected fields.
    Await(std::move(code), std::move(answer));
    Steps.back().Line.Fields = std::move(fields);
    Steps.back().CheckFields = true;
    return *this;
}

TableScript& TableScript::Refuse(std::string code, std::string error,
                                 std::optional<std::vector<Json>> fields) {
    Await(std::move(code));
    // The error must not be empty: OnRequest refuses a request only when this text holds
    // something, and otherwise sends a plain reply.
    Steps.back().Error = std::move(error);
    if (fields) {
        Steps.back().Line.Fields = std::move(*fields);
        Steps.back().CheckFields = true;
    }
    return *this;
}

TableScript& TableScript::Drop() {
    TableStep step;
    step.What = TableStep::Kind::Drop;
    Steps.push_back(std::move(step));
    return *this;
}

TableScript& TableScript::AwaitLogin() {
    TableStep step;
    step.What = TableStep::Kind::Login;
    Steps.push_back(std::move(step));
    return *this;
}

TableScript& TableScript::Append(const TableScript& other) {
    Steps.insert(Steps.end(), other.Steps.begin(), other.Steps.end());
    return *this;
}

// Copies the script with a Drop right after the push numbered `after`, counting from 1. For Push,
// Await, Push and `after` 2 the Drop becomes the fourth step. With 0, or a number above Pushes(),
// the copy has no added Drop.
TableScript TableScript::WithDropAfterPush(std::size_t after) const {
    TableScript copy;
    std::size_t pushes = 0;
    for (const auto& step : Steps) {
        copy.Steps.push_back(step);
        if (step.What == TableStep::Kind::Push && ++pushes == after)
            copy.Drop();
    }
    return copy;
}

std::size_t TableScript::Pushes() const {
    return static_cast<std::size_t>(std::count_if(
        Steps.begin(), Steps.end(), [](const auto& s) { return s.What == TableStep::Kind::Push; }));
}

// ---------------------------------------------------------------------------------------------
// The table model

void TableModel::Apply(const TableLine& line) {
    // Codes without a branch below, such as "rs" and "Pd", change nothing in the model. A line
    // with too few fields throws from at().
    const std::string& code = line.Code;
    const auto& f = line.Fields;
    auto seat = [this](int slot) -> SeatModel& {
        if (slot < 0)
            throw std::out_of_range("TableModel: negative seat");
        // Seats grow on demand: slot 3 with two seats known makes four of them, the new ones in
        // their default state.
        if (static_cast<std::size_t>(slot) >= Seats.size())
            Seats.resize(slot + 1);
        return Seats[slot];
    };
    // A new table replaces the old one whole. The seats become blank and the user has none, so the
    // "PS" and "PO" lines must come after "GI".
    if (code == "GI") {
        Info = f.at(0).Clone();
        State = Info["state"].AsInt();
        Chain.clear();
        First = -1;
        if (State == 3) {
            for (const auto& value : Info["table"].Elements())
                Chain.push_back(value.AsInt());
            First = Info["first"].AsInt();
        }
        Seats.assign(Info["size"].AsInt(), SeatModel{});
        UserSlot = -1;
        Timer.reset();
        // In state 3 the bets are already in: a bet of 100 at 4 seats gives 400. In other states
        // the pot starts at 0 and grows with the "M" lines.
        Pot = State == 3 ? Info["bet"].AsInt() * Info["size"].AsInt() : 0;
    } else if (code == "G") {
        State = f.at(0).AsInt();
        // State 0 clears the chain, the pot and the scores, while hands and modes stay as they
        // are.
        if (State == 0) {
            Chain.clear();
            First = -1;
            Pot = 0;
            for (auto& s : Seats)
                s.Score = 0;
        }
    } else if (code == "PS") {
        UserSlot = f.at(0).AsInt();
        SeatModel& s = seat(UserSlot);
        s.Taken = true;
        s.Mode = f.at(1)["m"].AsInt();
        s.Score = f.at(1)["s"].AsInt();
        // The user's own hand comes as a list of tiles, and the count is derived from it.
        s.Hand.clear();
        for (const auto& value : f.at(1)["h"].Elements())
            s.Hand.push_back(value.AsInt());
        s.Count = static_cast<int>(s.Hand.size());
    } else if (code == "PO") {
        SeatModel& s = seat(f.at(0).AsInt());
        // The seat is blanked first, so a null second field leaves it empty. For other players "h"
        // is a number of tiles, not a list.
        s = SeatModel{};
        if (!f.at(1).IsNull()) {
            s.Taken = true;
            s.Id = f.at(1)["id"].AsInt64();
            s.Score = f.at(1)["s"].AsInt();
            s.Online = f.at(1)["o"].AsBool();
            s.Mode = f.at(1)["m"].AsInt();
            s.Count = f.at(1)["h"].AsInt();
        }
    } else if (code == "PR") {
        int slot = f.at(0).AsInt();
        seat(slot) = SeatModel{};
        if (slot == UserSlot)
            UserSlot = -1;
    } else if (code == "PC" || code == "PD") {
        seat(f.at(0).AsInt()).Online = code == "PC";
    } else if (code == "M") {
        SeatModel& s = seat(f.at(0).AsInt());
        // The bet is paid on the change to mode -1. A second -1 for the same seat adds nothing, so
        // no seat pays twice in a row.
        if (s.Mode != -1 && f.at(1).AsInt() == -1 && Info)
            Pot += Info["bet"].AsInt();
        s.Mode = f.at(1).AsInt();
    } else if (code == "MA") {
        for (auto& s : Seats)
            if (s.Taken)
                s.Mode = f.at(0).AsInt();
    } else if (code == "T") {
        Timer = f;
    } else if (code == "t") {
        int slot = f.at(0).AsInt();
        int value = f.at(1).AsInt();
        // Remembered apart from the chain, because later tiles may be put in front of the first
        // one.
        if (Chain.empty())
            First = value;
        // End 0 is the front of the chain; another value means the back.
        if (f.at(2).AsInt() == 0)
            Chain.insert(Chain.begin(), value);
        else
            Chain.push_back(value);
        SeatModel& s = seat(slot);
        if (slot == UserSlot) {
            auto it = std::find(s.Hand.begin(), s.Hand.end(), value);
            // The line carries the tile as it lies on the table, while the hand may hold it the
            // other way round: 29 (3 and 5) on the table can be 43 (5 and 3) in the hand.
            if (it == s.Hand.end())
                it = std::find(s.Hand.begin(), s.Hand.end(), TileReversed(value));
            if (it != s.Hand.end())
                s.Hand.erase(it);
            // Counted from the hand, so a tile found in neither form leaves the count unchanged.
            // For other seats the count is all there is.
            s.Count = static_cast<int>(s.Hand.size());
        } else {
            s.Count--;
        }
        Timer.reset();
    } else if (code == "ta") {
        seat(f.at(0).AsInt()).Count++;
    } else if (code == "tt") {
        SeatModel& s = seat(UserSlot);
        s.Hand.push_back(f.at(0).AsInt());
        s.Count = static_cast<int>(s.Hand.size());
    } else if (code == "p") {
        Timer.reset();
    } else if (code == "r") {
        // The end of a round clears chain, timer and hands; scores and modes stay, and new scores
        // come with "ps".
        Chain.clear();
        First = -1;
        Timer.reset();
        for (auto& s : Seats) {
            s.Hand.clear();
            s.Count = 0;
        }
    } else if (code == "ps") {
        seat(f.at(0).AsInt()).Score = f.at(1).AsInt();
    } else if (code == "PCP") {
        int a = f.at(0).AsInt(), b = f.at(1).AsInt();
        std::swap(seat(a), seat(b));
        // The user's slot follows the swap, or "t" and "tt" would change the wrong hand.
        if (UserSlot == a)
            UserSlot = b;
        else if (UserSlot == b)
            UserSlot = a;
    } else if (code == "PIN") {
        if (Info)
            Info.Set("pin", "");
    }
}

std::vector<TableLine> TableModel::Rebuild() const {
    // Gives the lines that bring a client which knows nothing to the present table. "GI" must
    // lead, since it resets the seats that the later lines fill. Without a table the list is
    // empty.
    std::vector<TableLine> lines;
    if (!HasTable())
        return lines;
    // Worked on as a clone, so the stored Info keeps what "GI" brought. State, chain and first
    // tile may have changed since, hence they are written anew from the model.
    Json info = Info.Clone();
    info.Set("state", State);
    info.Remove("table");
    info.Remove("first");
    if (State == 3) {
        info.Set("table", Ints(Chain));
        info.Set("first", First);
    }
    lines.push_back({"GI", {info}});
    if (UserSlot >= 0) {
        const SeatModel& s = Seats[UserSlot];
        lines.push_back(
            {"PS", {UserSlot, Json::Object({{"m", s.Mode}, {"s", s.Score}, {"h", Ints(s.Hand)}})}});
    }
    for (std::size_t i = 0; i < Seats.size(); ++i) {
        // The user's seat was already sent as "PS", with its tiles; a "PO" would reduce it to a
        // count.
        if (static_cast<int>(i) == UserSlot)
            continue;
        const SeatModel& s = Seats[i];
        if (!s.Taken) {
            lines.push_back({"PO", {static_cast<int>(i), nullptr}});
            continue;
        }
        lines.push_back({"PO",
                         {static_cast<int>(i), Json::Object({{"id", s.Id},
                                                             {"s", s.Score},
                                                             {"o", s.Online},
                                                             {"m", s.Mode},
                                                             {"h", s.Count}})}});
    }
    // The timer goes out with the time it was first pushed with, not the time of this login.
    if (Timer)
        lines.push_back({"T", *Timer});
    return lines;
}

// ---------------------------------------------------------------------------------------------
// The server

namespace {
std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

TableServer::TableServer() {
    _line.Respond("ID2", [this](const LineServer::Request& request) {
        // The client is told SERVER_TIME at this moment, so ServerNow counts on from here. A later
        // hello starts the count again.
        _helloAt = SteadyMs();
        return std::vector<std::string>{LineServer::ReplyLine(
            request, {std::to_string(PROTOCOL), std::to_string(SERVER_TIME)})};
    });
    _line.Respond("A", [this](const LineServer::Request& r) { return OnLogin(r); });
    for (const char* code : TABLE_REQUESTS)
        Respond(code);
}

TableServer::~TableServer() {
    // The responders capture this: stop the server's thread from reaching them first.
    _line.Stop();
}

// SERVER_TIME until the first hello; 2500 ms after a hello it is SERVER_TIME + 2500.
std::int64_t TableServer::ServerNow() const {
    return SERVER_TIME + (_helloAt ? SteadyMs() - _helloAt : 0);
}

void TableServer::Respond(const std::string& code) {
    _line.Respond(code, [this](const LineServer::Request& r) { return OnRequest(r); });
}

std::vector<std::string> TableServer::OnLogin(const LineServer::Request& request) {
    // The reply and the rebuilt table leave as one answer, so the client has the whole table
    // before Advance pushes more.
    std::lock_guard lock(_mutex);
    std::vector<std::string> lines{LineServer::ReplyLine(request, {})};
    for (const auto& line : _model.Rebuild())
        lines.push_back(line.Text());
    // Advance reads both: it sends nothing while the newest open session is not this one, and
    // after a drop it waits for the login count to grow.
    _loginSession = request.Session;
    ++_logins;
    return lines;
}

// Finds the await that a request may claim now. Pushes still unsent are skipped, because the
// client can be quicker than Advance; a Drop or Login step ends the search, as what follows
// belongs to a later link. The caller must hold _mutex.
int TableServer::NextAwait() const {
    for (std::size_t i = _position; i < _script.Steps.size(); ++i) {
        const auto kind = _script.Steps[i].What;
        if (kind == TableStep::Kind::Await)
            return static_cast<int>(i);
        if (kind != TableStep::Kind::Push)
            return -1;
    }
    return -1;
}

std::vector<std::string> TableServer::OnRequest(const LineServer::Request& request) {
    std::lock_guard lock(_mutex);
    const int next = NextAwait();
    // One step is claimed by one request. If the same code comes again before Advance has moved
    // past the step, it gets the standing answer or an empty reply.
    if (next >= 0 && next != _claimed && _script.Steps[next].Line.Code == request.Code) {
        const TableStep& step = _script.Steps[next];
        _claimed = next;
        // Kept for Advance, which checks the fields later; the reply itself does not depend on
        // them.
        _claimedFields = request.Fields;
        if (!step.Error.empty())
            return {LineServer::ErrorLine(request, step.Error)};
        return {LineServer::ReplyLine(request, Texts(step.Answer))};
    }
    for (const auto& [code, line] : _answers)
        if (code == request.Code) {
            // AnswerError stores its text behind a "-" as the sole field, and the mark is cut off
            // again here.
            if (line.size() == 1 && line[0].rfind("-", 0) == 0)
                return {LineServer::ErrorLine(request, line[0].substr(1))};
            return {LineServer::ReplyLine(request, line)};
        }
    return {LineServer::ReplyLine(request, {})};
}

void TableServer::Answer(const std::string& code, std::vector<Json> fields) {
    std::lock_guard lock(_mutex);
    // The former answer for this code is removed first, so a code has at most one entry, whether
    // an answer or an error.
    std::erase_if(_answers, [&](const auto& entry) { return entry.first == code; });
    _answers.push_back({code, Texts(fields)});
}

void TableServer::AnswerError(const std::string& code, const std::string& error) {
    std::lock_guard lock(_mutex);
    std::erase_if(_answers, [&](const auto& entry) { return entry.first == code; });
    _answers.push_back({code, {"-" + error}});
}

void TableServer::Play(TableScript script) {
    // Lines that came before this script must not satisfy its awaits, so the search for one-way
    // commands starts after them. The table model and the recorded faults carry over from the
    // previous script.
    std::size_t received = _line.LineTexts().size();
    std::lock_guard lock(_mutex);
    _script = std::move(script);
    _position = 0;
    _claimed = -1;
    _cursor = received;
}

bool TableServer::TakeOneWay(const std::string& code, std::vector<std::string>& fields) {
    const std::vector<std::string> texts = _line.LineTexts();
    for (std::size_t i = _cursor; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // The code must be the whole line or be followed by a TAB; otherwise an await of "t" would
        // take a "ta" line.
        if (text != code && text.rfind(code + "\t", 0) != 0)
            continue;
        fields.clear();
        // start stands on the TAB before a field: the line "t", "29", "0" yields "29" and "0", and
        // a line with no TAB yields no fields.
        for (std::size_t start = text.find('\t'); start != std::string::npos;) {
            std::size_t next = text.find('\t', start + 1);
            fields.push_back(text.substr(
                start + 1, next == std::string::npos ? std::string::npos : next - start - 1));
            start = next;
        }
        // Lines passed over on the way to the match are behind the cursor too, so a later await
        // cannot take them.
        _cursor = i + 1;
        return true;
    }
    return false;
}

void TableServer::InjectFault(LineServer::Fault fault, std::size_t step) {
    // The step is an index into the script, counted from 0. A new fault replaces the one before
    // it.
    _fault = {fault, step};
    _faultArmed = false;
    _faultAtAwait = false;
    _line.ClearFault();
}

bool TableServer::FaultMet() const {
    // At an await, arming is not enough: the line server carries the fault out on the request, so
    // it has to confirm it.
    return _faultArmed && (!_faultAtAwait || _line.FaultMet());
}

// The injected fault, once the script has reached its step: true when Advance must stop here.
bool TableServer::MeetFault(const TableStep& step) {
    if (!_fault || _faultArmed || _fault->second != _position)
        return false;
    _faultArmed = true;
    const LineServer::Fault fault = _fault->first;
    // Nothing is sent at an await, so the fault is left with the line server for the request with
    // this code, and the script goes on.
    if (step.What == TableStep::Kind::Await) {
        _faultAtAwait = true;
        _line.InjectFault(fault, 1, step.Line.Code);
        return false;
    }
    if (step.What != TableStep::Kind::Push)
        return false;
    switch (fault) {
        case LineServer::Fault::Drop:
            _line.Drop();
            ++_drops;
            // The position has not moved, so this same push is sent after the next login. The
            // armed flag keeps the fault from striking it again.
            _waitingForLogin = true;
            return true;
        case LineServer::Fault::Stall:
            _line.Stall();
            return true;
        case LineServer::Fault::Stray:
            // The stray lines go out ahead of the push, which still follows in the same pass.
            for (const auto& stray : LineServer::StrayLines(LineServer::ReplyLine({}, {"[]"})))
                _line.SendRaw(stray + "\n");
            return false;
        default:
            return false;
    }
}

void TableServer::Advance() {
    // A stalled server sends nothing; a held late answer holds what follows it; a link the
    // client opened anew gets nothing before its login.
    if (_line.Stalled() || _line.HoldsLate())
        return;
    if (const int newest = _line.NewestSession(); newest != _loginSession && _line.IsOpen(newest))
        return;
    if (_waitingForLogin) {
        // With no login seen yet, the first one lifts the wait, and after a drop the second does.
        // A login that came before the script reached its Login step counts too.
        if (_logins <= _loginsSeen)
            return;
        _loginsSeen = _logins;
        _waitingForLogin = false;
    }
    // Runs step after step until one has to wait, then returns; the next call takes up at the same
    // position.
    for (;;) {
        std::unique_lock lock(_mutex);
        if (_position >= _script.Steps.size())
            return;
        // Copied, because the lock is let go before sending and the time of a "T" line is changed
        // below.
        TableStep step = _script.Steps[_position];
        lock.unlock();
        if (MeetFault(step))
            return;
        lock.lock();
        if (step.What == TableStep::Kind::Push) {
            // The scripted time cannot know how long the test has run, so the present server time
            // takes its place. This happens before Apply, so the model holds the same value that
            // is sent.
            if (step.Line.Code == "T" && step.Line.Fields.size() == 2)
                step.Line.Fields[1] = ServerNow();
            // The model changes before the line leaves, so a login that follows already includes
            // it.
            _model.Apply(step.Line);
            ++_position;
            lock.unlock();
            _line.SendRaw(step.Line.Text() + "\n");
            continue;
        }
        if (step.What == TableStep::Kind::Drop) {
            lock.unlock();
            // Asked without the lock held, so the callback may itself use methods that take it,
            // such as Done or Model. Until it agrees the step stays current.
            if (_dropReady && !_dropReady())
                return;
            lock.lock();
            ++_position;
            lock.unlock();
            _line.Drop();
            ++_drops;
            _waitingForLogin = true;
            return;
        }
        if (step.What == TableStep::Kind::Login) {
            ++_position;
            _waitingForLogin = true;
            return;
        }
        // An await passes once its request was answered, or its one-way command came.
        std::vector<std::string> fields;
        // A request that was answered has left its fields here; anything else must be found among
        // the received lines.
        if (_claimed == static_cast<int>(_position))
            fields = _claimedFields;
        else if (!TakeOneWay(step.Line.Code, fields))
            return;
        // Compared as JSON text. A mismatch is noted and the script goes on, so a test has to look
        // at Faults() as well as Done().
        if (step.CheckFields && fields != Texts(step.Line.Fields)) {
            std::string got, want;
            for (const auto& field : fields)
                got += " " + field;
            for (const auto& field : Texts(step.Line.Fields))
                want += " " + field;
            _faults.push_back("\"" + step.Line.Code + "\" carried" + got + " instead of" + want);
        }
        ++_position;
    }
}

bool TableServer::Done() const {
    std::lock_guard lock(_mutex);
    return _position >= _script.Steps.size();
}

std::size_t TableServer::Position() const {
    std::lock_guard lock(_mutex);
    return _position;
}

// Non-null only while the current step itself is an await; unlike NextAwait it does not look past
// pushes. The pointer leads into the script and must not be used after the next Play.
const TableStep* TableServer::Awaiting() const {
    std::lock_guard lock(_mutex);
    if (_waitingForLogin || _position >= _script.Steps.size())
        return nullptr;
    const TableStep& step = _script.Steps[_position];
    return step.What == TableStep::Kind::Await ? &step : nullptr;
}

std::vector<std::string> TableServer::Faults() const {
    std::lock_guard lock(_mutex);
    return _faults;
}

TableModel TableServer::Model() const {
    std::lock_guard lock(_mutex);
    return _model;
}

std::vector<LineServer::Request> TableServer::Requests(const std::string& code) const {
    std::vector<LineServer::Request> found;
    for (auto& request : _line.Requests())
        if (request.Code == code)
            found.push_back(request);
    return found;
}

// ---------------------------------------------------------------------------------------------
// The game maker

Json GameInfo(int players, int type, int state, int bet, int score, int fast,
              const std::string& pin) {
    return Json::Object({{"tiles", 28},
                         {"size", players},
                         {"fast", fast},
                         {"blitz", 0},
                         {"bet", bet},
                         {"score", score},
                         {"pin", pin},
                         {"type", type},
                         {"state", state}});
}

namespace {

int Pips(const std::vector<int>& hand) {
    // A tile holds one half above the low three bits and the other in them: 29 is 3 and 5, which
    // adds 8.
    int sum = 0;
    for (int value : hand)
        sum += (value >> 3) + (value & 7);
    return sum;
}

// How `value` lies when played to `end` of `chain`, the way the client turns its own tile; -1
// when it does not fit there.
int Oriented(const std::vector<int>& chain, int value, int end) {
    // The first tile can go only to end 1, so it counts as one move instead of two.
    if (chain.empty())
        return end == 1 ? value : -1;
    int x = value >> 3, y = value & 7;
    if (end == 1) {
        // The joining half must come first at the tail. If the chain ends in 5, 42 (5 and 2) stays
        // as it is, while 21 (2 and 5) is turned into 42.
        int tail = chain.back() & 7;
        if (x == tail)
            return value;
        return y == tail ? TileReversed(value) : -1;
    }
    int head = chain.front() >> 3;
    if (y == head)
        return value;
    return x == head ? TileReversed(value) : -1;
}

}  // namespace

// Plays a round by itself and scripts every line the server would send, with awaits where the user
// acts. A negative Turns plays the round out; otherwise it stops after that many turns. The chain,
// hands and scores returned describe the table after the last scripted line.
MadeGame MakeGame(const GameOptions& o) {
    if (o.Players < 2 || o.Players > 4 || o.UserSlot < 0 || o.UserSlot >= o.Players)
        throw std::invalid_argument("MakeGame: 2 to 4 seats with the user on one of them");
    std::vector<std::int64_t> ids = o.Ids;
    // Missing ids are made from the seat number: with two given for four players, seats 2 and 3
    // get 5002 and 5003.
    for (int i = static_cast<int>(ids.size()); i < o.Players; ++i)
        ids.push_back(5000 + i);

    std::mt19937 random(o.Seed);
    std::vector<int> boneyard;
    // With y no greater than x each tile appears once: 1 + 2 + ... + 7 = 28, the "tiles" value in
    // GameInfo.
    for (int x = 0; x <= 6; ++x)
        for (int y = 0; y <= x; ++y)
            boneyard.push_back(TileValue(x, y));
    std::shuffle(boneyard.begin(), boneyard.end(), random);

    MadeGame game;
    TableScript& s = game.Script;
    const int user = o.UserSlot;
    const int turnLength = o.TurnLength;
    std::int64_t clock = TableServer::SERVER_TIME;

    s.Push("GI", {GameInfo(o.Players, o.Type, 2, o.Bet, o.GameScore, o.Fast)});
    s.Push("PS", {user, Json::Object({{"m", -2}, {"s", 0}, {"h", Json::Array()}})});
    for (int i = 0; i < o.Players; ++i)
        if (i != user)
            s.Push("PO",
                   {i, Json::Object({{"id", ids[i]}, {"s", 0}, {"o", true}, {"m", -2}, {"h", 0}})});
    // The seats were announced with mode -2, so each change to -1 adds a bet to the model's pot: 3
    // players at 100 make 300.
    for (int i = 0; i < o.Players; ++i)
        s.Push("M", {i, -1});
    s.Push("G", {3});
    s.Push("rs", {});

    std::vector<std::vector<int>> hands(o.Players);
    for (int i = 0; i < o.Players; ++i)
        for (int k = 0; k < o.HandSize; ++k) {
            // Players times HandSize must not exceed 28. Four hands of 7 use up the set and leave
            // nothing to draw.
            hands[i].push_back(boneyard.back());
            boneyard.pop_back();
            // Only the user is shown the tile; for the others the client learns just that one was
            // taken.
            if (i == user)
                s.Push("tt", {hands[i].back()});
            else
                s.Push("ta", {i});
        }
    s.Push("MA", {0});

    std::vector<int> chain;
    std::vector<int> scores(o.Players, 0);
    auto timer = [&] {
        // This time only keeps the script in order; Advance puts in the real one when it sends the
        // line.
        clock += 1000;
        s.Push("T", {turnLength, static_cast<std::int64_t>(clock)});
    };
    // BLOCK tables have no drawing: a player without a fitting tile passes.
    const bool draws = o.Type != 1;
    int passesInRow = 0;
    int turn = 0;
    // The seat after the user begins: with the user on seat 3 of 4, that is seat 0.
    int slot = (user + 1) % o.Players;
    for (;; ++turn, slot = (slot + 1) % o.Players) {
        if (o.Turns >= 0 && turn >= o.Turns)
            break;
        auto& hand = hands[slot];
        auto fitting = [&] {
            std::vector<std::pair<int, int>> fits;  // hand index, end
            // A tile that fits both ends is listed twice, once for each end. The test is for 0 or
            // more, as 0 is the double blank and -1 means no fit.
            for (std::size_t k = 0; k < hand.size(); ++k)
                for (int end : {1, 0})
                    if (Oriented(chain, hand[k], end) >= 0)
                        fits.push_back({static_cast<int>(k), end});
            return fits;
        };
        auto fits = fitting();
        if (fits.empty() && draws && !boneyard.empty()) {
            // Every draw has a turn of its own: the client allows one draw per timer.
            while (fits.empty() && !boneyard.empty()) {
                s.Push("M", {slot, 2});
                timer();
                hand.push_back(boneyard.back());
                boneyard.pop_back();
                ++game.Draws;
                if (slot == user) {
                    if (o.UserActs)
                        s.Await("ta");
                    s.Push("tt", {hand.back()});
                } else {
                    s.Push("ta", {slot});
                }
                fits = fitting();
            }
        }
        if (fits.empty()) {
            s.Push("M", {slot, 3});
            timer();
            if (slot == user && o.UserActs)
                s.Await("p");
            s.Push("p", {slot});
            s.Push("M", {slot, 0});
            ++game.Passes;
            game.UserPasses += slot == user ? 1 : 0;
            // A full circle of passes means that nobody can move, so the round ends blocked.
            if (++passesInRow == o.Players) {
                game.Fish = true;
                break;
            }
            continue;
        }
        passesInRow = 0;
        auto [index, end] = fits[random() % fits.size()];
        // The chain and the lines get the tile as turned for its end, while the hand keeps its own
        // form; hence the removal by index.
        const int value = Oriented(chain, hand[index], end);
        hand.erase(hand.begin() + index);
        s.Push("M", {slot, 1});
        timer();
        // The user's request names no seat; the push that follows has the slot in front.
        if (slot == user && o.UserActs)
            s.AwaitWith("t", {value, end});
        s.Push("t", {slot, value, end});
        if (end == 0)
            chain.insert(chain.begin(), value);
        else
            chain.push_back(value);
        s.Push("M", {slot, 0});
        if (hand.empty())
            break;
    }

    // A break leaves turn below the limit. With Turns 5, a hand emptied on the fifth turn ends
    // with turn 4, a finished round; stopping at the limit leaves 5, a round still open.
    const bool roundOver = o.Turns < 0 || turn < o.Turns;
    if (roundOver) {
        // The winner: the empty hand, or at a blocked table the fewest pips (the first seat on
        // a tie).
        int winner = slot;
        if (game.Fish) {
            winner = 0;
            for (int i = 1; i < o.Players; ++i)
                if (Pips(hands[i]) < Pips(hands[winner]))
                    winner = i;
        }
        // The winner gets the pips left in the other hands: with 0, 12 and 9 left, 21 points. At a
        // blocked table the winner's own pips are not taken off.
        Json results = Json::Array();
        int points = 0;
        for (int i = 0; i < o.Players; ++i) {
            results.Add(Json::Object({{"p", i}, {"v", Pips(hands[i])}, {"h", Ints(hands[i])}}));
            if (i != winner)
                points += Pips(hands[i]);
        }
        points = std::max(points, 1);  // a won round counts, even against a bare 0:0
        s.Push("r", {results});
        // Type 2 reports every seat's score, changed or not; the other types report only the
        // winner's.
        if (o.Type == 2) {
            for (int i = 0; i < o.Players; ++i) {
                scores[i] += i == winner ? points : 0;
                s.Push("ps", {i, scores[i]});
            }
        } else {
            scores[winner] += points;
            s.Push("ps", {winner, scores[winner]});
        }
        game.Winner = winner;
        // The game ends only when the winner reaches GameScore. With a bet of 100 and 4 players
        // the user gets 300 for winning and -100 otherwise.
        if (scores[winner] >= o.GameScore) {
            s.Push("Pd",
                   {Json::Object(
                       {{"p", user}, {"c", user == winner ? o.Bet * (o.Players - 1) : -o.Bet}})});
            s.Push("G", {4});
        }
        // Matches what the "r" line does to the model, so the returned game agrees with it after
        // the round.
        chain.clear();
        for (auto& hand : hands)
            hand.clear();
    }
    game.Chain = chain;
    game.Hands = hands;
    game.Scores = scores;
    return game;
}

// ---------------------------------------------------------------------------------------------
// Users' info

void ServeUserInfo(HttpTestServer& http, std::int64_t id, const std::string& name, int rating) {
    // Served under the id: 5001, which MakeGame gives seat 1 by default, is found at
    // "/info/5001.json".
    Json info = Json::Object({{"id", id}, {"n", name}, {"a", ""}, {"f", -1}, {"r", rating}});
    http.Route("/info/" + std::to_string(id) + ".json", info.ToString(), "application/json");
}

}  // namespace testsupport
