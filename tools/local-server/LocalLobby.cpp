/*
 * Plays a game lobby on the local machine: a line server answers short request codes, and an HTTP
 * server hands out the configuration, pages, icons and player records. Most handlers take the same
 * path: Admit checks the session, the parameters are checked, then the shared state is read or
 * changed under _lock, and the reply line is returned together with any push lines for the same
 * session. Lines for other sessions wait in an Outbox until the lock is released. Only the
 * identity of an account is written to disk; tables, balances, items and chats live in memory. An
 * optional thread changes the table list from time to time.
 */
#include "tools/local-server/LocalLobby.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/image/Texture.h"
#include "foundation/Json.h"
#include "tools/local-server/RequestParams.h"

// Sections: helpers, set-up, the script, tables, leaderboards and points history, accounts.

namespace {

// ---- helpers ----

std::string Sha256(const std::string& text) {
    // The digest is written as lower-case hex with the high half of each byte first, so byte 0x3c
    // becomes "3c" and the whole is 64 characters long.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Makes 32 hex digits, each from its own draw. Sixteen divides the range of the device evenly, so
// no digit is favoured.
std::string NewCookie() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string cookie;
    for (int i = 0; i < 32; ++i)
        cookie += hex[random() % 16];
    return cookie;
}

// Wall-clock time since the epoch; callers that need seconds divide by 1000.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

using localserver::Params;

// Fields travel as JSON text, so strings arrive in quotes and a tab or line break inside a name is
// escaped and cannot split a tab-separated line.
std::string Text(const Json& value) {
    return value.ToString();
}

// Lobby requests this server does not play; they are refused at once with "N".
constexpr const char* NOT_IMPLEMENTED[] = {
    "CR",  "F",   "CD",  "CB",  "CL",  "CLB", "CMD", "CC", "CE", "LU", "Lp",  "LP",
    "LUp", "Lpp", "LPp", "Av",  "AvP", "N",   "NP",  "G",  "GD", "I",  "CLE", "PA",
    "PG",  "PH",  "PHP", "ATC", "f",   "NR",  "AD",  "LC", "BM", "IG", "ADS", "ADFS",
    "Com", "GPM", "UD",  "UDC", "CMI", "CGI", "CGP", "EO", "Ll", "Ac",
};

}  // namespace

// ---- set-up ----

LocalLobby::LocalLobby(Options options) : _options(std::move(options)) {
    // Only the starting point: Load moves it past the highest stored id.
    _nextId = _options.FirstAccountId;
    LineServer::Options lineOptions;
    lineOptions.Port = _options.Port;
    // A port that cannot be opened ends the construction here with a message that names it, before
    // any other part is started.
    try {
        _lobby = std::make_unique<LineServer>(lineOptions);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(_options.Port) +
                                 ": " + e.what());
    }
    _http = std::make_unique<HttpTestServer>();
    // The configuration names the ports of both servers, so it can be built only when both exist.
    _http->Route("/config.json", ConfigJson(), "application/json");
    Load();
    AddTables();
    Install();
    // Started last, when tables and handlers are in place. Zero or less means no thread, and the
    // table list then changes only through requests or direct calls of LiveStep.
    if (_options.LiveSeconds > 0)
        _live = std::thread([this] { LiveLoop(); });
}

LocalLobby::~LocalLobby() {
    {
        // The flag is set under the same lock the loop holds while it tests it. Otherwise the
        // change could fall between the loop's test and its wait, and the wake-up would be missed.
        std::lock_guard lock(_liveLock);
        _stopping = true;
    }
    _liveWake.notify_all();
    // The thread sends through _lobby, so it has to end before the servers are taken down. Without
    // a live thread there is nothing to join.
    if (_live.joinable())
        _live.join();
    _lobby.reset();
    _http.reset();
}

// Pages, icons and player records all come from this one loopback address.
std::string LocalLobby::StaticUrl() const {
    return "http://127.0.0.1:" + std::to_string(HttpPort());
}

// Used twice: served as /config.json, and read again by OnConfig, whose answers for the client
// keys therefore match the served file.
std::string LocalLobby::ConfigJson() const {
    Json server = Json::Object({{"host", "127.0.0.1"}, {"port", LobbyPort()}, {"secure", false}});
    Json client = Json::Object({{"interval_reconnect", 5000},
                                {"timeout_rpc", 30000},
                                {"timeout_connection", 25000},
                                {"timeout_ping", 4000},
                                {"timeout_http", 30000},
                                {"timeout_background", 10000},
                                {"url_shop", StaticUrl() + "/shop/purchases/"}});
    return Json::Object({{"servers", Json::Array({server})},
                         {"static_url", StaticUrl()},
                         {"avatar_url", StaticUrl()},
                         {"client", client}})
        .ToString();
}

// Locked because a registration may be adding an account at the same moment.
std::size_t LocalLobby::AccountCount() const {
    std::lock_guard lock(_lock);
    return _accounts.size();
}

void LocalLobby::Install() {
    // Has to come before the handlers below. Several listed codes, such as "NR", "CC" and "CMI",
    // get a real handler later, and it is the later registration that counts.
    for (const char* code : NOT_IMPLEMENTED)
        _lobby->ReplyError(code, "N");
    _lobby->Respond("ID2", [this](const auto& r) { return OnHello(r); });
    _lobby->Respond("RG", [this](const auto& r) { return OnRegister(r, "GOOGLE"); });
    _lobby->Respond("RA", [this](const auto& r) { return OnRegister(r, "APPLE"); });
    _lobby->Respond("RH", [this](const auto& r) { return OnRegister(r, "HUAWEI"); });
    _lobby->Respond("A", [this](const auto& r) { return OnLogin(r); });
    _lobby->Respond("CFG", [this](const auto& r) { return OnConfig(r); });
    for (const char* code : {"TG", "TA", "TH"})
        _lobby->Respond(code, [this](const auto& r) { return OnPushToken(r); });
    // One handler serves both codes: true starts the table list for the session, false stops it.
    _lobby->Respond("L", [this](const auto& r) { return OnLookup(r, true); });
    _lobby->Respond("LO", [this](const auto& r) { return OnLookup(r, false); });
    // "J" takes a seat at the table, "O" enters without one.
    _lobby->Respond("J", [this](const auto& r) { return OnEnter(r, true); });
    _lobby->Respond("O", [this](const auto& r) { return OnEnter(r, false); });
    _lobby->Respond("C", [this](const auto& r) { return OnCreate(r); });
    // The filters are looked up on each request, so one added after this registration still takes
    // part. They run after OnAssets has released _lock, and they also see its refusals, so a
    // filter must not take for granted that the catalogue is in the lines.
    _lobby->Respond("Ass", [this](const auto& r) {
        Lines lines = OnAssets(r);
        for (const auto& filter : _assetsFilters)
            filter(r, lines);
        return lines;
    });
    _lobby->Respond("B", [this](const auto& r) { return OnBuy(r, false); });
    _lobby->Respond("GP", [this](const auto& r) { return OnBuy(r, true); });
    _lobby->Respond("AS", [this](const auto& r) { return OnSelect(r); });
    _lobby->Respond("CSA", [this](const auto& r) { return OnGive(r); });
    _lobby->Respond("AG", [this](const auto& r) { return OnGive(r); });
    InstallPages();
    InstallChat();
    InstallTables();
    InstallProfiles();
    // These replace the refusals above.
    PublishLeaders();
    // The handler tells the three apart by the request's code: "Ld" and "Lu" page down and up from
    // a place, "Lr" asks for the part around the player.
    for (const char* code : {"Ld", "Lu", "Lr"})
        _lobby->Respond(code, [this](const auto& r) { return OnLeaders(r); });
    _lobby->Respond("PL", [this](const auto& r) { return OnPointsHistory(r); });
    InstallContacts();
    InstallSettings();
    InstallPayments();
    InstallAds();
}

// ---- pages and other games ----

namespace {

// Title and body go in unescaped, so callers must pass ready HTML.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body></html>\n";
}

// Builds a plain 64 by 64 square of one colour. The string holds raw PNG bytes, zeros included, so
// it is made from the range and not from a C string.
std::string Icon(engine::Color color) {
    engine::Texture icon(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            icon.SetPixel(x, y, color);
    auto png = icon.EncodePng();
    return std::string(png.begin(), png.end());
}

}  // namespace

void LocalLobby::InstallPages() {
    // Special links of the pages carry their command in the query string.
    const std::string news =
        Page("News",
             "<p>The local lobby has no news of its own yet.</p>\n"
             "<p><a href=\"inapp://command?cmd=share\">Tell a friend</a></p>\n"
             "<p><a href=\"inapp://command?cmd=update\">Get the newest version</a></p>\n");
    const std::string rules =
        Page("Rules",
             "<p>Each player takes seven tiles. Play a tile whose end matches an open end of the "
             "chain; when you cannot, take from the boneyard or pass. The first to play all tiles "
             "wins the round and scores the pips left in the other hands.</p>\n");
    // Every language gets the same English text under its own address, such as news_de.html, so a
    // client set to one of these languages finds a page.
    for (const char* language : {"ru", "en", "es", "pt", "de", "fr", "tr"}) {
        const std::string suffix = std::string("_") + language + ".html";
        _http->Route("/s/client/android/news" + suffix, news, "text/html; charset=utf-8");
        _http->Route("/s/client/android/rules" + suffix, rules, "text/html; charset=utf-8");
    }
    const engine::Color colors[] = {
        {0.95f, 0.7f, 0.24f, 1}, {0.56f, 0.36f, 0.85f, 1}, {0.18f, 0.62f, 0.43f, 1}};
    // Numbered from 1 to match the icon addresses in OurGames.
    for (int i = 0; i < 3; ++i)
        _http->Route("/icons/game-" + std::to_string(i + 1) + ".png", Icon(colors[i]), "image/png");
    // Takes the place of the refusal registered for "NR" in Install, and acknowledges the request
    // without data once the player is signed in.
    _lobby->Respond("NR", [this](const LineServer::Request& request) -> Lines {
        Lines refusal;
        if (!Admit(request, true, refusal))
            return refusal;
        return {LineServer::ReplyLine(request, {})};
    });
}

Json LocalLobby::OurGames() const {
    // The number picks one of the icons routed by InstallPages. The sort values differ from the
    // array order on purpose of the list itself: the third game has sort 1.
    auto game = [this](int number, const char* id, const char* en, const char* ru, int sort) {
        return Json::Object(
            {{"app", Json::Object({{"2", id}})},
             {"icon", StaticUrl() + "/icons/game-" + std::to_string(number) + ".png"},
             {"name", Json::Object({{"en", en}, {"ru", ru}})},
             {"sort", sort}});
    };
    return Json::Array({game(1, "com.quorvane.cards", "Cards", "Карты", 2),
                        game(2, "com.quorvane.chess", "Chess", "Шахматы", 3),
                        game(3, "com.quorvane.backgammon", "Backgammon", "Нарды", 1)});
}

// ---- the script ----

bool LocalLobby::Admit(const LineServer::Request& request, bool needLogin, Lines& refusal) {
    // Takes _lock for the length of the check only, so handlers call it before they lock for
    // themselves. The refusal is filled in only when the result is false, and the caller returns
    // it as it is.
    std::lock_guard lock(_lock);
    // Indexing creates an entry for a session seen for the first time; it is not identified yet,
    // so it gets "U" until its hello succeeds.
    const Session& session = _sessions[request.Session];
    if (!session.Identified) {
        refusal = {LineServer::ErrorLine(request, "U")};
        return false;
    }
    // A negative account id means that nobody has signed in on this session.
    if (needLogin && session.AccountId < 0) {
        refusal = {LineServer::ErrorLine(request, "NA")};
        return false;
    }
    return true;
}

// Checks the game name, then the protocol number, then that the third parameter is an integer,
// each with its own error code. The first failure decides the answer and leaves the session
// unidentified.
LocalLobby::Lines LocalLobby::OnHello(const LineServer::Request& request) {
    Json params = Params(request);
    if (!params || params.Size() < 3)
        return {LineServer::ErrorLine(request, "I")};
    if (!params[0].IsString() || params[0].AsString() != GAME_NAME)
        return {LineServer::ErrorLine(request, "P")};
    if (!params[1].IsInt() || params[1].AsInt64() != PROTOCOL)
        return {LineServer::ErrorLine(request, "PW")};
    if (!params[2].IsInt())
        return {LineServer::ErrorLine(request, "PLW")};
    std::lock_guard lock(_lock);
    Session& session = _sessions[request.Session];
    // A session can be identified once; a repeated hello is refused and changes nothing.
    if (session.Identified)
        return {LineServer::ErrorLine(request, "AI")};
    session.Identified = true;
    // The second field is the server's clock in milliseconds.
    return {LineServer::ReplyLine(request, {std::to_string(PROTOCOL), std::to_string(NowMs())})};
}

LocalLobby::Lines LocalLobby::OnRegister(const LineServer::Request& request,
                                         const std::string& provider) {
    // Sign-in is not needed, as this is how an account is first obtained. The session itself is
    // not signed in here: the client sends the returned id and cookie with "A" for that.
    Lines refusal;
    if (!Admit(request, false, refusal))
        return refusal;
    Json params = Params(request);
    // This provider's request has the player's name first and the token second; the others have
    // the token first and get the name "Player".
    bool apple = provider == "APPLE";
    std::size_t tokenAt = apple ? 1 : 0;
    if (!params || params.Size() <= tokenAt || !params[tokenAt].IsString() ||
        params[tokenAt].AsString().empty())
        return {LineServer::ErrorLine(request, "JW")};
    // Accounts are matched by this digest, so the token itself is never stored.
    std::string digest = Sha256(params[tokenAt].AsString());
    std::string name = apple && params[0].IsString() ? params[0].AsString() : "Player";

    // Filled with a copy, so that the reply and PublishInfo need no lock and no pointer into the
    // map.
    Account account;
    {
        std::lock_guard lock(_lock);
        const Account* found = nullptr;
        // The provider has to match as well as the digest, so equal tokens of two providers give
        // two accounts. A known pair gets its old id and cookie back.
        for (const auto& [id, a] : _accounts)
            if (a.Provider == provider && a.TokenDigest == digest)
                found = &a;
        if (found) {
            account = *found;
        } else {
            account.Id = _nextId++;
            account.Cookie = NewCookie();
            account.Provider = provider;
            account.TokenDigest = digest;
            // The id makes names differ: account 1005 without a given name becomes "Player 1005".
            account.Name = name + " " + std::to_string(account.Id);
            _accounts[account.Id] = account;
            // Called with the lock still held, because Save walks _accounts.
            Save();
        }
    }
    // Done for a known account too, which refreshes its records on the HTTP server.
    PublishInfo(account);
    return {LineServer::ReplyLine(request, {std::to_string(account.Id), Text(account.Cookie)})};
}

// Ties the session to an account when id and cookie match; nearly every other handler depends on
// that tie through Admit.
LocalLobby::Lines LocalLobby::OnLogin(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, false, refusal))
        return refusal;
    Json params = Params(request);
    if (!params || params.Size() < 2 || !params[0].IsInt() || !params[1].IsString())
        return {LineServer::ErrorLine(request, "I")};
    long long id = params[0].AsInt64();
    std::string cookie = params[1].AsString();

    std::lock_guard lock(_lock);
    Session& session = _sessions[request.Session];
    // Tested before the id is looked up, so a signed-in session cannot switch to another account.
    if (session.AccountId >= 0)
        return {LineServer::ErrorLine(request, "ALA")};
    auto it = _accounts.find(id);
    if (it == _accounts.end())
        return {LineServer::ErrorLine(request, "UN")};
    const Account& account = it->second;
    if (account.Cookie != cookie)
        return {LineServer::ErrorLine(request, "UW")};
    // Set only after every check has passed; a failed attempt leaves the session signed out and
    // free to try again.
    session.AccountId = id;
    // After a login a lobby tells the player's public id and balances.
    return {LineServer::ReplyLine(request, {}), "Ur\t" + Text(Json("P" + std::to_string(id))),
            "A\t0\t" + std::to_string(account.Points), "A\t10\t" + std::to_string(account.Gems)};
}

LocalLobby::Lines LocalLobby::OnConfig(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    if (!params || params.Size() < 1 || !params[0].IsString())
        return {LineServer::ErrorLine(request, "I")};
    // The client section is searched first, so its keys win over the fixed ones below. For example
    // "timeout_ping" answers 4000, "specials" answers false, and a key found in neither is refused
    // with "I".
    Json config = Json::Parse(ConfigJson());
    Json client = config["client"];
    std::string key = params[0].AsString();
    Json value;
    if (client.Has(key))
        value = client[key];
    else if (key == "specials")
        value = Json(false);
    else if (key == "specials_timeout")
        value = Json(720);
    else if (key == "specials_clear")
        value = Json::Array();
    else if (key == "our_games")
        value = OurGames();
    else if (key == "user_update_price")
        value = Json(100);
    else
        return {LineServer::ErrorLine(request, "I")};
    return {LineServer::ReplyLine(request, {Text(value)})};
}

// Acknowledges the token of a signed-in player without reading or keeping it.
LocalLobby::Lines LocalLobby::OnPushToken(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    return {LineServer::ReplyLine(request, {})};
}

// ---- tables ----

namespace {

// Uses the same keys as the record a client sends with "C", so seeded and created tables are
// handled alike. An empty "p" marks a public table.
Json TableRecord(int bet, int seats, bool fast, bool blitz, int type, bool isPrivate) {
    return Json::Object({{"b", bet},
                         {"mu", seats},
                         {"s", fast ? 1 : 0},
                         {"bl", blitz ? 1 : 0},
                         {"t", type},
                         {"p", isPrivate ? "1234" : ""}});
}

// What the list sees of a table: a private one shows that it has a code, never the code.
Json Listed(const Json& record) {
    // The change is made on a clone, because the table's own record must keep the code that
    // OnEnter compares.
    Json copy = record.Clone();
    if (!copy["p"].AsString().empty())
        copy.Set("p", "*");
    return copy;
}

// A key that is missing or is no array sets no condition. Otherwise one entry must equal the
// value: [2, 4] lets a table for 4 through and stops one for 3. Entries that are not numbers are
// skipped.
bool Holds(const Json& filter, const char* key, long long value) {
    Json list = filter.Find(key);
    if (!list || !list.IsArray())
        return true;
    for (const Json& entry : list.Elements())
        if (entry.IsNumber() && entry.AsInt64() == value)
            return true;
    return false;
}

// Differs from the ids of the seeded players, so the visitor is not mistaken for one of them.
constexpr long long GUEST_ID = 2100;
// A fixed id lets the later live steps find the table that the first one added.
constexpr long long VISITING_TABLE = 9100;

}  // namespace

void LocalLobby::AddTables() {
    struct Seed {
        Json record;
        std::vector<std::pair<long long, std::string>> players;
    };
    // Chosen to give the filters something to separate: the third table is private, and the fourth
    // has both of its two seats taken.
    const Seed seeds[] = {
        {TableRecord(100, 2, false, false, 0, false), {{2001, "Anna"}}},
        {TableRecord(500, 4, true, true, 1, false), {{2002, "Boris"}, {2003, "Chen"}}},
        {TableRecord(1000, 3, false, false, 2, true), {{2004, "Dana"}}},
        {TableRecord(200, 2, true, false, 0, false), {{2005, "Emil"}, {2006, "Farah"}}},
    };
    std::lock_guard lock(_lock);
    for (const Seed& seed : seeds) {
        // Ids are handed out in seed order from the counter that OnCreate continues.
        Table table{_nextTable++, seed.record, seed.players};
        _tables[table.Id] = table;
    }
}

// Goes through _tableServer, so it may be called only once that server exists.
std::string LocalLobby::Address() const {
    return _tableServer->Address();
}

// Gives each table as [id, record, players] and each player as [id, name]. The record passes
// through Listed, so codes stay hidden here as well.
std::string LocalLobby::TablesJson() const {
    std::lock_guard lock(_lock);
    Json all = Json::Array();
    for (const auto& [id, table] : _tables) {
        Json players = Json::Array();
        for (const auto& [user, name] : table.Players)
            players.Add(Json::Array({user, name}));
        all.Add(Json::Array({id, Listed(table.Record), players}));
    }
    return all.ToString();
}

// A missing filter lets every table through; otherwise all conditions must hold. Of the seeded
// tables, {"l": 200, "f": [0]} drops the one with bet 100 as too low and the one with bet 200 as
// full, and keeps 500 and 1000.
bool LocalLobby::Matches(const Json& filter, const Table& table) {
    if (!filter || !filter.IsObject())
        return true;
    const Json& r = table.Record;
    long long bet = r["b"].AsInt64();
    // Both limits are inclusive: a lower limit of 100 keeps a table with bet 100.
    if (filter.Find("l").IsNumber() && bet < filter["l"].AsInt64())
        return false;
    if (filter.Find("h").IsNumber() && bet > filter["h"].AsInt64())
        return false;
    bool full = static_cast<long long>(table.Players.size()) >= r["mu"].AsInt64();
    // Yes-or-no properties are compared as 0 and 1, so a filter that accepts both lists both.
    return Holds(filter, "u", r["mu"].AsInt64()) && Holds(filter, "t", r["t"].AsInt64()) &&
           Holds(filter, "s", r["s"].AsInt64()) && Holds(filter, "bl", r["bl"].AsInt64()) &&
           Holds(filter, "p", r["p"].AsString().empty() ? 0 : 1) &&
           Holds(filter, "f", full ? 1 : 0);
}

LocalLobby::Outbox::~Outbox() {
    // Sending happens on destruction. An Outbox declared before the lock guard is destroyed after
    // it, so the lines go out when _lock is already free and a slow connection does not hold up
    // the other handlers.
    for (auto& [session, line] : lines)
        owner->_lobby->SendRaw(line + "\n", session);
}

// Walks _sessions, so the caller must hold _lock. With a table, only sessions whose filter accepts
// it get the line; with nullptr every session that is looking gets it. The session that caused the
// change is included if it is looking too.
void LocalLobby::PushToLookers(Outbox& out, const std::string& line, const Table* table) {
    for (const auto& [number, session] : _sessions)
        if (session.LookingUp && (!table || Matches(session.Filter, *table)))
            out.lines.emplace_back(number, line);
}

LocalLobby::Lines LocalLobby::OnLookup(const LineServer::Request& request, bool start) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    std::lock_guard lock(_lock);
    Session& session = _sessions[request.Session];
    // From here on the session gets pushes about tables, until "LO" clears the flag.
    session.LookingUp = start;
    // Without a first parameter the filter is null and accepts every table; stopping also drops
    // the old filter.
    session.Filter = start && params && params.Size() > 0 ? params[0] : Json();
    Lines lines = {LineServer::ReplyLine(request, {})};
    if (!start)
        return lines;
    for (const auto& [id, table] : _tables) {
        if (!Matches(session.Filter, table))
            continue;
        // A table's line comes before the lines of its players, so the receiver knows the table a
        // player belongs to.
        lines.push_back("G\t" + std::to_string(id) + "\t" + Text(Listed(table.Record)));
        for (const auto& [user, name] : table.Players)
            lines.push_back("P\t" + std::to_string(id) + "\t" + std::to_string(user) + "\t" +
                            Text(Json(name)));
    }
    return lines;
}

LocalLobby::Lines LocalLobby::OnEnter(const LineServer::Request& request, bool join) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    if (!params || params.Size() < 2 || !params[0].IsInt() || !params[1].IsString())
        return {LineServer::ErrorLine(request, "I")};
    // Must stay above the lock guard, so that its lines are sent after the lock is released.
    Outbox out{this, {}};
    std::lock_guard lock(_lock);
    auto it = _tables.find(params[0].AsInt64());
    if (it == _tables.end())
        return {LineServer::ErrorLine(request, "GN")};
    Table& table = it->second;
    std::string code = table.Record["p"].AsString();
    // The code is needed both for playing and for watching; a public table ignores whatever was
    // sent.
    if (!code.empty() && params[1].AsString() != code)
        return {LineServer::ErrorLine(request, "GWP")};
    long long accountId = _sessions[request.Session].AccountId;
    std::string cookie;
    if (join) {
        const Account& account = _accounts[accountId];
        // Checked in the order seats, then points. Two players at a table for two give "ST", and a
        // bet equal to the player's points is still accepted.
        if (static_cast<long long>(table.Players.size()) >= table.Record["mu"].AsInt64())
            return {LineServer::ErrorLine(request, "ST")};
        if (table.Record["b"].AsInt64() > account.Points)
            return {LineServer::ErrorLine(request, "GNA")};
        // An empty cookie means that the table server turned the player down. The list is changed
        // only after this, so a refusal leaves no trace in it.
        cookie = _enterTable(table, accountId, true);
        if (cookie.empty())
            return {LineServer::ErrorLine(request, "ST")};
        table.Players.emplace_back(accountId, account.Name);
        // Sent without a filter check: the added player may have filled the table, and lookers who
        // already list it must still hear of the change.
        PushToLookers(out,
                      "P\t" + std::to_string(table.Id) + "\t" + std::to_string(accountId) + "\t" +
                          Text(Json(account.Name)),
                      nullptr);
    } else {
        // Without a seat there is no check of free places or points, and the player list stays as
        // it is.
        cookie = _enterTable(table, accountId, false);
    }
    return {LineServer::ReplyLine(request, {Text(Json(cookie)), Address()})};
}

LocalLobby::Lines LocalLobby::OnCreate(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    // A missing first parameter becomes null and is refused together with anything that is not an
    // object.
    Json record = params && params.Size() > 0 ? params[0] : Json();
    if (!record || !record.IsObject())
        return {LineServer::ErrorLine(request, "I")};
    try {
        long long seats = record["mu"].AsInt64();
        if (seats < 2 || seats > 4)
            return {LineServer::ErrorLine(request, "I")};
        // The record is built anew from the six known keys, so extra keys from the client are
        // dropped. A value of the wrong type that throws on the way is answered with "I".
        record = Json::Object({{"b", record["b"].AsInt64()},
                               {"mu", seats},
                               {"s", record["s"].AsInt64()},
                               {"bl", record["bl"].AsInt64()},
                               {"t", record["t"].AsInt64()},
                               {"p", record["p"].AsString()}});
    } catch (const std::exception&) {
        return {LineServer::ErrorLine(request, "I")};
    }
    // Declared ahead of the lock guard for the same reason as in OnEnter.
    Outbox out{this, {}};
    std::lock_guard lock(_lock);
    long long accountId = _sessions[request.Session].AccountId;
    const Account& account = _accounts[accountId];
    if (record["b"].AsInt64() > account.Points)
        return {LineServer::ErrorLine(request, "GNA")};
    // The creator is the first player. The id is used up even if the table server refuses below,
    // so ids may have gaps.
    Table table{_nextTable++, record, {{accountId, account.Name}}};
    std::string cookie = _enterTable(table, accountId, true);
    if (cookie.empty())
        return {LineServer::ErrorLine(request, "I")};  // rules the table server does not play
    // Stored only after the table server has accepted the table, so lookers never see one that
    // cannot be entered.
    _tables[table.Id] = table;
    // The table goes out before its player, and both under the same filter, so no looker gets a
    // player for a table it was not told about.
    PushToLookers(out, "G\t" + std::to_string(table.Id) + "\t" + Text(Listed(record)), &table);
    PushToLookers(out,
                  "P\t" + std::to_string(table.Id) + "\t" + std::to_string(accountId) + "\t" +
                      Text(Json(account.Name)),
                  &table);
    return {LineServer::ReplyLine(request, {Text(Json(cookie)), Address()})};
}

void LocalLobby::LiveStep() {
    Outbox out{this, {}};
    std::lock_guard lock(_lock);
    // The steps repeat in fours: a table appears, a guest sits down, the guest leaves, the table
    // goes. Step counts 0, 4 and 8 all add the table.
    int step = _liveStep++ % 4;
    if (step == 0) {
        Table table{VISITING_TABLE, TableRecord(300, 3, false, true, 1, false), {}};
        _tables[table.Id] = table;
        PushToLookers(out, "G\t" + std::to_string(table.Id) + "\t" + Text(Listed(table.Record)),
                      &table);
    } else if (step == 1 || step == 2) {
        // Does nothing if the table is not there, so the cycle simply goes on with its next step.
        auto it = _tables.find(VISITING_TABLE);
        if (it == _tables.end())
            return;
        Table& table = it->second;
        bool sit = step == 1;
        if (sit)
            table.Players.emplace_back(GUEST_ID, "Guest");
        else
            table.Players.clear();
        std::string line =
            sit ? "P\t" + std::to_string(table.Id) + "\t" + std::to_string(GUEST_ID) + "\t" +
                      Text(Json("Guest"))
                : "PD\t" + std::to_string(table.Id) + "\t" + std::to_string(GUEST_ID);
        // Goes to every looker, filter or not, as does the removal below.
        PushToLookers(out, line, nullptr);
    } else {
        _tables.erase(VISITING_TABLE);
        PushToLookers(out, "GD\t" + std::to_string(VISITING_TABLE), nullptr);
    }
}

void LocalLobby::LiveLoop() {
    // The lock guards only _stopping and the wait. It is let go around LiveStep, so the destructor
    // can set the flag while a step is running and does not wait for it at that point.
    std::unique_lock lock(_liveLock);
    while (!_stopping) {
        // The wait comes first, so the first change happens a full interval after the start.
        // Waking early for the destructor is caught by the test that follows.
        _liveWake.wait_for(lock, std::chrono::seconds(_options.LiveSeconds));
        if (_stopping)
            return;
        lock.unlock();
        LiveStep();
        lock.lock();
    }
}

// ---- leaderboards and points history ----

namespace {

constexpr const char* FIRST_NAMES[] = {"Alma",  "Boris", "Chen",  "Dana", "Emil",  "Farah",
                                       "Goran", "Hana",  "Ivo",   "Jana", "Kemal", "Lea",
                                       "Milan", "Nadia", "Oskar", "Pia",  "Rafi",  "Sanna",
                                       "Tomas", "Una",   "Vera",  "Wim",  "Yara",  "Zeno"};
constexpr const char* LAST_NAMES[] = {"Stone", "Rivers", "Hart",  "Lind",  "Moss",
                                      "Vale",  "Brook",  "Frost", "Quill", "Reed",
                                      "Sorel", "Thorn",  "Wolfe", "Ashby", "Crane"};

// Scripted player i (0-based): the rating board lists them by i, the points board in another
// order, so the two boards differ.
long long LeaderRating(int i) {
    // Falls by 780 a place, so no two players share a rating: player 10 has 2392200.
    return 2400000 - 780LL * i;
}
// Multiplying and taking the remainder shuffles the places. No player turns up twice as long as
// count is no multiple of the prime 1447. With a count of 3000, place 3 goes to player 4341 % 3000
// = 1341. The wider type keeps the product from overflowing.
int PointsOrder(int place, int count) {  // the player at 0-based place of the points board
    return static_cast<int>((static_cast<long long>(place) * 1447) % count);
}
// Falls by 59 a place and so keeps the board sorted; it stays above zero up to place 3050.
long long PointsWon(int place) {
    return 180000 - 59LL * place;
}

}  // namespace

void LocalLobby::PublishLeaders() {
    constexpr int firstCount = sizeof(FIRST_NAMES) / sizeof(FIRST_NAMES[0]);
    constexpr int lastCount = sizeof(LAST_NAMES) / sizeof(LAST_NAMES[0]);
    // The boards send ids without names, so each scripted player needs a record here for the
    // client to fetch.
    for (int i = 0; i < LEADERS_COUNT; ++i) {
        long long id = FIRST_LEADER_ID + i;
        // The last name moves on after each full round of 24 first names: player 25 is "Boris
        // Rivers". With 15 last names, full names repeat after 360 players.
        std::string name = std::string(FIRST_NAMES[i % firstCount]) + " " +
                           LAST_NAMES[(i / firstCount) % lastCount];
        Json info = Json::Object({{"id", id},
                                  {"n", name},
                                  {"a", ""},
                                  {"f", i % 5 == 0 ? 400 : -1},
                                  {"r", LeaderRating(i)}});
        _http->Route("/info/" + std::to_string(id) + ".json", info.ToString(), "application/json");
    }
}

LocalLobby::Lines LocalLobby::OnLeaders(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    // The part around the player needs only the board's name; paging also needs a place to start
    // from.
    const bool around = request.Code == "Lr";
    if (!params || params.Size() < (around ? 1u : 2u) || !params[0].IsString() ||
        (!around && !params[1].IsInt()))
        return {LineServer::ErrorLine(request, "I")};
    const std::string board = params[0].AsString();
    if (board != "rating" && board != "win")
        return {LineServer::ErrorLine(request, "I")};
    // Only this lookup needs the lock; the rest is computed from constants.
    long long own = -1;
    {
        std::lock_guard lock(_lock);
        own = _sessions[request.Session].AccountId;
    }
    // Places 1..LEADERS_COUNT are the scripted players, the signed-in player comes last.
    const long long last = LEADERS_COUNT + 1;
    // Starts as an empty range, since from is greater than to.
    long long from = 1, to = 0;  // the places answered, both included
    if (around) {
        // The player is last, so the page holds the places just above. With 1001 places and a page
        // of 50 this gives 976 to 1001, cut off at the end.
        from = std::max(1LL, last - LEADERS_PAGE / 2);
        to = std::min(last, from + LEADERS_PAGE - 1);
    } else if (request.Code == "Ld") {
        // Pages down from the place after the given one: with a page of 50, 100 gives 101 to 150.
        // A place at or past the end gives an empty list.
        from = std::max<long long>(1, params[1].AsInt64() + 1);
        to = std::min(last, from + LEADERS_PAGE - 1);
    } else {
        // Pages up to the place before the given one: with a page of 50, 100 gives 50 to 99. Place
        // 1 leaves nothing above it, so the list is empty.
        to = std::min<long long>(last, params[1].AsInt64() - 1);
        from = std::max(1LL, to - LEADERS_PAGE + 1);
    }
    Json rows = Json::Array();
    for (long long place = from; place <= to; ++place) {
        Json row = Json::Object();
        // Places count from 1, the scripted players from 0.
        int index = static_cast<int>(place - 1);
        if (place == last) {
            row.Set("id", own);
            row.Set("p", place);
            // The signed-in player has won no points here; the rating board carries no count in
            // its rows.
            if (board == "win")
                row.Set("c", 0);
        } else if (board == "rating") {
            row.Set("id", FIRST_LEADER_ID + index);
            row.Set("p", place);
        } else {
            // The id is shuffled but the points follow the place, so the board stays in falling
            // order.
            row.Set("id", FIRST_LEADER_ID + PointsOrder(index, LEADERS_COUNT));
            row.Set("p", place);
            row.Set("c", PointsWon(index));
        }
        rows.Add(row);
    }
    return {LineServer::ReplyLine(request, {Text(rows)})};
}

LocalLobby::Lines LocalLobby::OnPointsHistory(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    // Changes of the last days, newest first: wins, losses and a draw now and then.
    constexpr long long changes[] = {250, -250, 1200, -100, 0, 480, -750, 3000, -50, 90};
    // In seconds, as the rows carry whole seconds.
    const long long now = NowMs() / 1000;
    Json rows = Json::Array();
    // Rows lie five hours and 97 seconds apart, so thirty of them reach back about six days. The
    // changes repeat every ten rows, and each fourth row from the second on has a nonzero "r": row
    // 1 gets 2, row 5 gets 3.
    for (int k = 0; k < 30; ++k)
        rows.Add(Json::Object({{"d", now - 3600LL * 5 * k - 97 * k},
                               {"c", changes[k % 10]},
                               {"g", 120400 - 13 * k},
                               {"r", k % 4 == 1 ? k / 4 + 2 : 0}}));
    return {LineServer::ReplyLine(request, {Text(rows)})};
}

// ---- the shop ----

namespace {

// The group is the id of a CatalogueGroup, and through it an item gets the kind that OnSelect acts
// on.
struct CatalogueAsset {
    int id, group, sort;
};
// Kind 0 cannot be selected, kind 1 allows one item of the group at a time, and kind 2 allows
// several.
struct CatalogueGroup {
    int id, sort, kind;
};

// A few items of every kind; 0 and 10 are the currencies.
constexpr CatalogueAsset ASSETS[] = {
    {0, 0, 0},   {10, 0, 1},   {400, 1, 0},  {401, 1, 1},  {402, 1, 2},  {201, 2, 0},
    {202, 2, 1}, {301, 30, 0}, {302, 30, 1}, {501, 50, 0}, {502, 50, 1}, {4001, 40, 0},
};
constexpr CatalogueGroup GROUPS[] = {
    {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {30, 3, 1}, {50, 4, 1}, {40, 5, 0},
};

// A negative ct marks the price and its currency. Other entries are what the buyer gains, by the
// amount in c.
Json Entry(int id, long long ct, long long c, long long t = 0) {
    return Json::Object({{"id", id}, {"ct", ct}, {"c", c}, {"t", t}});
}

// A product with a store id is not sold for points or gems, and OnBuy refuses it.
Json Product(int id, const std::string& name, Json entries, Json listed, int sort,
             const std::string& description = "", const std::string& store = "") {
    return Json::Object({{"id", id},
                         {"n", name},
                         {"u", "product-" + std::to_string(id)},
                         {"d", description},
                         {"a", std::move(entries)},
                         {"r", std::move(listed)},
                         {"s", sort},
                         {"p", store}});
}

Json Products() {
    // Worked out on each call, so the bundle's time is always a week ahead of the request.
    const long long week = NowMs() / 1000 + 7 * 24 * 3600;
    // Each product has exactly one negative entry, its price, except the one with a store id,
    // which has none. OnBuy relies on this when it stops at the first negative entry.
    return Json::Array({
        Product(1001, "Gold frame", Json::Array({Entry(0, -500, -500), Entry(401, 1, 1)}),
                Json::Array({401}), 1),
        Product(1002, "Ruby frame", Json::Array({Entry(10, -20, -20), Entry(402, 1, 1)}),
                Json::Array({402}), 2),
        Product(2001, "Happy smileys", Json::Array({Entry(0, -300, -300), Entry(201, 1, 1)}),
                Json::Array({201}), 1),
        Product(2002, "Party smileys", Json::Array({Entry(0, -400, -400), Entry(202, 1, 1)}),
                Json::Array({202}), 2),
        Product(3001, "Marble tiles", Json::Array({Entry(0, -250, -250), Entry(301, 1, 1)}),
                Json::Array({301}), 1),
        Product(3002, "Night tiles", Json::Array({Entry(10, -15, -15), Entry(302, 1, 1)}),
                Json::Array({302}), 2),
        Product(5001, "Green table", Json::Array({Entry(0, -350, -350), Entry(501, 1, 1)}),
                Json::Array({501}), 1),
        Product(5002, "Oak table", Json::Array({Entry(0, -600, -600), Entry(502, 1, 1)}),
                Json::Array({502}), 2),
        Product(4001, "Starter bundle",
                Json::Array({Entry(0, -800, -800, week), Entry(401, 1, 1), Entry(301, 1, 1),
                             Entry(10, 5, 5)}),
                Json::Array({4001}), 1, "A frame, a tile skin and 5 gems"),
        Product(6001, "100 gems", Json::Array({Entry(10, 100, 100)}), Json::Array({10}), 1, "",
                "gems_100"),
        Product(7001, "1000 points", Json::Array({Entry(10, -10, -10), Entry(0, 1000, 1000)}),
                Json::Array({0}), 1),
    });
}

// Gives -1 for an unknown item, which KindOf in turn treats as kind 0, so it cannot be selected.
int GroupOf(int asset) {
    for (const CatalogueAsset& a : ASSETS)
        if (a.id == asset)
            return a.group;
    return -1;
}

int KindOf(int group) {
    for (const CatalogueGroup& g : GROUPS)
        if (g.id == group)
            return g.kind;
    return 0;
}

// The value is the new total, not the change, so the receiver replaces what it had.
std::string AssetPush(int asset, long long value) {
    return "A\t" + std::to_string(asset) + "\t" + std::to_string(value);
}

}  // namespace

void LocalLobby::GiveStarterItems(Account& account) {
    // One item from each selectable group, all put to use below, so no group starts out empty.
    for (int id : {400, 201, 301, 501})
        account.Pieces[id] = 1;
    account.Pieces[402] = 2;  // two, so one can be given away
    for (int id : {400, 201, 301, 501})
        account.Selected[id] = GroupOf(id);
}

// The pointer leads into _accounts, so the caller must hold _lock for as long as it is used. It is
// null for an unknown session or one without an account.
LocalLobby::Account* LocalLobby::SignedIn(const LineServer::Request& request) {
    auto session = _sessions.find(request.Session);
    if (session == _sessions.end())
        return nullptr;
    auto it = _accounts.find(session->second.AccountId);
    if (it == _accounts.end())
        return nullptr;
    // Items are not kept in the accounts file, so an account loaded from it gets the starter set
    // the first time the shop needs it.
    if (it->second.Pieces.empty())
        GiveStarterItems(it->second);
    return &it->second;
}

// The four parts are in the order in which OnAssets sends them: items, groups, products and a
// flag.
Json LocalLobby::Catalogue(const Account& account) {
    Json assets = Json::Array();
    for (const CatalogueAsset& a : ASSETS) {
        // Currencies are counted from the balances and other items from Pieces; an item the player
        // does not own is listed with 0.
        long long count = a.id == 0 ? account.Points : a.id == 10 ? account.Gems : 0;
        if (auto it = account.Pieces.find(a.id); it != account.Pieces.end())
            count = it->second;
        assets.Add(Json::Object({{"id", a.id}, {"g", a.group}, {"c", count}, {"s", a.sort}}));
    }
    Json groups = Json::Array();
    for (const CatalogueGroup& g : GROUPS)
        groups.Add(Json::Object({{"id", g.id}, {"s", g.sort}, {"e", g.kind}}));
    return Json::Array({assets, groups, Products(), false});
}

LocalLobby::Lines LocalLobby::OnAssets(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    std::lock_guard lock(_lock);
    Account* account = SignedIn(request);
    if (!account)
        return {LineServer::ErrorLine(request, "NA")};
    Json selected = Json::Array();
    for (const auto& [id, group] : account->Selected)
        selected.Add(Json::Object({{"g", group}, {"id", id}}));
    Json catalogue = Catalogue(*account);
    // The items in use go out ahead of the reply that carries the catalogue.
    Lines lines = {"ASL\t" + Text(selected)};
    lines.push_back(LineServer::ReplyLine(
        request, {Text(catalogue[0]), Text(catalogue[1]), Text(catalogue[2]), Text(catalogue[3])}));
    return lines;
}

LocalLobby::Lines LocalLobby::OnBuy(const LineServer::Request& request, bool isGift) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    if (!params || params.Size() < (isGift ? 2u : 1u) || !params[0].IsInt())
        return {LineServer::ErrorLine(request, "I")};
    // Stays null unless the id is found, so an unknown product and a store product end in the same
    // refusal.
    Json product;
    for (const Json& p : Products().Elements())
        if (p["id"].AsInt64() == params[0].AsInt64())
            product = p;
    if (!product || !product["p"].AsString().empty())
        return {LineServer::ErrorLine(request, "PN")};
    std::lock_guard lock(_lock);
    Account* account = SignedIn(request);
    if (!account)
        return {LineServer::ErrorLine(request, "NA")};
    int currency = -1;
    long long price = 0;
    // The first negative entry gives currency and price: for the ruby frame, currency 10 and price
    // 20.
    for (const Json& entry : product["a"].Elements())
        if (entry["ct"].AsInt64() < 0) {
            currency = entry["id"].AsInt();
            price = -entry["ct"].AsInt64();
            break;
        }
    // A reference, so the deduction below changes the account itself. If no price was found it
    // points at the points, but the next test refuses before anything is taken.
    long long& balance = currency == 10 ? account->Gems : account->Points;
    if (currency < 0 || balance < price)
        return {LineServer::ErrorLine(request, "PNE")};
    balance -= price;
    Lines lines = {LineServer::ReplyLine(request, {}), AssetPush(currency, balance)};
    // On a gift the buyer pays and gains nothing, so only the new balance is reported. An ordinary
    // purchase of the starter bundle takes 800 points and reports one more of items 401 and 301
    // and 5 more gems.
    if (!isGift)
        for (const Json& entry : product["a"].Elements()) {
            const long long gain = entry["c"].AsInt64();
            if (entry["ct"].AsInt64() < 0 || gain < 0)
                continue;
            const int id = entry["id"].AsInt();
            // Currencies are kept as balances, not as pieces, so the gain goes to the field that
            // Catalogue reads.
            if (id == 0 || id == 10) {
                long long& amount = id == 10 ? account->Gems : account->Points;
                amount += gain;
                lines.push_back(AssetPush(id, amount));
            } else {
                lines.push_back(AssetPush(id, account->Pieces[id] += gain));
            }
        }
    return lines;
}

LocalLobby::Lines LocalLobby::OnSelect(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    if (!params || params.Size() < 1 || !params[0].IsInt())
        return {LineServer::ErrorLine(request, "I")};
    const int id = params[0].AsInt();
    std::lock_guard lock(_lock);
    Account* account = SignedIn(request);
    if (!account)
        return {LineServer::ErrorLine(request, "NA")};
    // Only an owned item can be put to use.
    if (account->Pieces[id] <= 0)
        return {LineServer::ErrorLine(request, "AO")};
    const int group = GroupOf(id);
    const int kind = KindOf(group);
    Lines lines = {LineServer::ReplyLine(request, {})};
    if (kind == 2) {
        // Several at a time: a second select takes it out of use.
        if (account->Selected.erase(id) != 0) {
            lines.push_back("AD\t" + std::to_string(id));
            return lines;
        }
    } else if (kind == 1) {
        if (account->Selected.count(id) != 0)
            return {LineServer::ErrorLine(request, "AA")};
        // Takes the group's other item out of use first. Selecting 402 while 400 is in use answers
        // with the reply, then "AD" for 400, then "AS" for 402. The iterator is taken from erase,
        // because the erased one is no longer valid.
        for (auto it = account->Selected.begin(); it != account->Selected.end();) {
            if (it->second == group) {
                lines.push_back("AD\t" + std::to_string(it->first));
                it = account->Selected.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        // Currencies and bundles end here, as their groups are of kind 0.
        return {LineServer::ErrorLine(request, "AS")};
    }
    account->Selected[id] = group;
    lines.push_back("AS\t" + std::to_string(id));
    return lines;
}

LocalLobby::Lines LocalLobby::OnGive(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    // The count must be at least 1; a negative one would add to the giver's own stock.
    if (!params || params.Size() < 3 || !params[0].IsInt() || !params[1].IsInt() ||
        !params[2].IsInt() || params[2].AsInt64() < 1)
        return {LineServer::ErrorLine(request, "I")};
    const int id = params[1].AsInt();
    const long long count = params[2].AsInt64();
    std::lock_guard lock(_lock);
    Account* account = SignedIn(request);
    if (!account)
        return {LineServer::ErrorLine(request, "NA")};
    if (id == 10) {
        // At least 25 gems must remain: with 30, giving 5 is accepted and giving 6 is refused.
        if (account->Gems - count < 25)
            return {LineServer::ErrorLine(request, "AN")};
        account->Gems -= count;
        return {LineServer::ReplyLine(request, {}), AssetPush(10, account->Gems)};
    }
    long long& pieces = account->Pieces[id];
    // One piece must stay with the giver, so an item owned once or not at all cannot be given
    // away.
    if (pieces - count < 1)
        return {LineServer::ErrorLine(request, "AN")};
    pieces -= count;
    return {LineServer::ReplyLine(request, {}), AssetPush(id, pieces)};
}

// ---- accounts ----

void LocalLobby::PublishInfo(const Account& account) {
    // Runs from Load and after each registration; publishing again under the same address renews
    // the record.
    Json info = Json::Object(
        {{"id", account.Id}, {"n", account.Name}, {"f", 400}, {"r", 0}, {"b", 300}, {"t", 600}});
    std::string id = std::to_string(account.Id);
    _http->Route("/info/" + id + ".json", info.ToString(), "application/json");
    // Without an _extendedInfo function both addresses serve the same content.
    Json extended = info;
    if (_extendedInfo) {
        // The starter items go to a copy, so the extended record shows them while the stored
        // account is left as it was.
        Account held = account;
        if (held.Pieces.empty())
            GiveStarterItems(held);
        extended = _extendedInfo(account.Id, held.Pieces);
    }
    _http->Route("/iex/" + id + ".json", extended.ToString(), "application/json");
}

// No file name or no file means a start without accounts. A file that cannot be used stops the
// start, because going on would let the next Save replace it.
void LocalLobby::Load() {
    if (_options.AccountsFile.empty() || !std::filesystem::exists(_options.AccountsFile))
        return;
    std::ifstream in(_options.AccountsFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json stored = Json::TryParse(text.str());
    if (!stored || !stored.IsObject() || !stored.Find("accounts").IsArray())
        throw std::runtime_error("the accounts file " + _options.AccountsFile +
                                 " is not usable; move it away to start afresh");
    std::lock_guard lock(_lock);
    try {
        for (const Json& a : stored["accounts"].Elements()) {
            // Only identity is restored; balances, items and selections begin with their defaults.
            Account account;
            account.Id = a["id"].AsInt64();
            account.Cookie = a["pwd"].AsString();
            account.Provider = a["provider"].AsString();
            account.TokenDigest = a["token_sha256"].AsString();
            account.Name = a["n"].AsString();
            _accounts[account.Id] = account;
            // Keeps new ids clear of stored ones: a highest id of 1007 makes 1008 the next. The
            // order in the file does not matter.
            _nextId = std::max(_nextId, account.Id + 1);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("the accounts file " + _options.AccountsFile +
                                 " has a broken account (" + e.what() +
                                 "); move it away to start afresh");
    }
    for (const auto& [id, account] : _accounts)
        PublishInfo(account);
}

// Walks _accounts, so the caller must hold _lock. The text goes to a temporary file that then
// replaces the old one, so a crash midway leaves the previous accounts readable. A failure is not
// reported: the accounts stay in memory and the old file stays in place.
void LocalLobby::Save() const {
    if (_options.AccountsFile.empty())
        return;
    Json accounts = Json::Array();
    for (const auto& [id, a] : _accounts)
        accounts.Add(Json::Object({{"id", a.Id},
                                   {"pwd", a.Cookie},
                                   {"provider", a.Provider},
                                   {"token_sha256", a.TokenDigest},
                                   {"n", a.Name}}));
    std::string text = Json::Object({{"accounts", accounts}}).ToString() + "\n";
    // Next to the target, so the rename stays within one file system and can replace the file in
    // one step.
    std::string temporary = _options.AccountsFile + ".tmp";
    // The file holds login cookies: it is made readable by its owner alone from the start.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    // The mode passed to open counts only for a newly created file; the fchmod that follows also
    // covers a temporary file left from an earlier run.
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // A short write counts as a failure, as half a list must not replace a whole one.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Flushed before the rename, so the new name cannot end up pointing at data that never reached
    // the disk.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written)
        return;
    std::error_code ec;
    // The error code form does not throw; if the rename fails, the old file remains.
    std::filesystem::rename(temporary, _options.AccountsFile, ec);
}

// ---- chats ----

void LocalLobby::InstallChat() {
    // All but "CM" were refused in Install; registering them here replaces those refusals.
    for (const char* code : {"CC", "CM", "CMI", "CMD", "CE", "CGP", "CGI"})
        _lobby->Respond(code, [this](const auto& r) { return OnChat(r); });
}

// Each player has a separate copy of a talk, keyed by player and then partner. The first use
// creates it, and talks with the two scripted partners begin with two messages dated an hour back.
// The caller must hold _lock while it uses the reference.
std::vector<Json>& LocalLobby::Conversation(long long player, long long partner) {
    auto key = std::make_pair(player, partner);
    auto found = _chats.find(key);
    if (found != _chats.end())
        return found->second;
    std::vector<Json>& chat = _chats[key];
    long long now = NowMs() / 1000;
    if (partner == CHAT_BOT || partner == CHAT_QUIET) {
        const char* lines[] = {"Hello! Fancy a game later?", "Rules: www.example.org/rules"};
        // The field "m" holds JSON text, so its quotes are part of the stored value, and sending
        // it as a field encodes it once more.
        for (const char* line : lines)
            chat.push_back(Json::Object({{"id", _nextMessage++},
                                         {"f", partner},
                                         {"to", player},
                                         {"d", now - 3600},
                                         {"t", 1},
                                         {"m", Json(line).ToString()}}));
    }
    return chat;
}

LocalLobby::Lines LocalLobby::OnChat(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    Json params = Params(request);
    if (!params)
        return {LineServer::ErrorLine(request, "I")};
    std::lock_guard lock(_lock);
    long long player = _sessions[request.Session].AccountId;
    // Lays out a message in the field order of a "CM" push; used for the player's own message and
    // for the bot's answer.
    auto push = [](const Json& m) {
        return "CM\t" + Text(m["id"]) + "\t" + Text(m["f"]) + "\t" + Text(m["to"]) + "\t" +
               Text(m["d"]) + "\t" + Text(m["t"]) + "\t" + Text(m["m"]);
    };
    const std::string& code = request.Code;
    // Reply fields are JSON text already, which is why the word carries its own quotes.
    if (code == "CGP")
        return {LineServer::ReplyLine(request, {"\"gems\"", "1"})};
    if (code == "CGI")
        return {LineServer::ErrorLine(request, "N")};
    if (code == "CE")
        return {LineServer::ReplyLine(request, {})};
    if (code == "CMD") {
        if (params.Size() < 1 || !params[0].IsInt())
            return {LineServer::ErrorLine(request, "I")};
        long long id = params[0].AsInt64();
        // Searches only this player's talks and deletes only messages the player sent; anything
        // else is answered with "NF".
        for (auto& [key, chat] : _chats) {
            if (key.first != player)
                continue;
            for (auto it = chat.begin(); it != chat.end(); ++it)
                if ((*it)["id"].AsInt64() == id && (*it)["f"].AsInt64() == player) {
                    // Erasing invalidates the loop's iterator, so the function returns right away.
                    chat.erase(it);
                    return {LineServer::ReplyLine(request, {}), "CMD\t" + std::to_string(id)};
                }
        }
        return {LineServer::ErrorLine(request, "NF")};
    }
    // The codes that are left, "CC", "CM" and "CMI", all name a partner first.
    if (params.Size() < 2 || !params[0].IsInt())
        return {LineServer::ErrorLine(request, "I")};
    long long partner = params[0].AsInt64();
    std::vector<Json>& chat = Conversation(player, partner);
    if (code == "CC") {
        // Zero, or a second parameter that is no integer, asks for the newest page.
        long long before = params[1].IsInt() ? params[1].AsInt64() : 0;
        Json page = Json::Array();
        // Goes from the newest message back: with messages 1 to 5 and a limit of 4, the page holds
        // 3, 2, 1, up to CHAT_PAGE entries.
        for (auto it = chat.rbegin(); it != chat.rend() && page.Size() < CHAT_PAGE; ++it)
            if (before == 0 || (*it)["id"].AsInt64() < before)
                page.Add(*it);
        return {LineServer::ReplyLine(request, {page.ToString()})};
    }
    if (!params[1].IsString())
        return {LineServer::ErrorLine(request, "I")};
    long long now = NowMs() / 1000;
    // For "CMI" the second parameter is only checked to be a string; a made-up local name is
    // stored in its place.
    Json message =
        Json::Object({{"id", _nextMessage++},
                      {"f", player},
                      {"to", partner},
                      {"d", now},
                      {"t", code == "CMI" ? 3 : 1},
                      {"m", code == "CMI" ? Json("local-" + std::to_string(_nextMessage)).ToString()
                                          : Json(params[1].AsString()).ToString()}});
    chat.push_back(message);
    Lines lines = {LineServer::ReplyLine(request, {}), push(message)};
    // The bot answers text at once, after the player's own message and with a higher id. The quiet
    // partner does not answer, which lets a client show a talk that stays one-sided.
    if (partner == CHAT_BOT && code == "CM") {
        Json answer = Json::Object({{"id", _nextMessage++},
                                    {"f", partner},
                                    {"to", player},
                                    {"d", now},
                                    {"t", 1},
                                    {"m", Json("You said: " + params[1].AsString()).ToString()}});
        chat.push_back(answer);
        lines.push_back(push(answer));
    }
    return lines;
}
