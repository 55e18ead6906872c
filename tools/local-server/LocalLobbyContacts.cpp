// The local lobby's contacts: a few made-up players (their public info served like the
// accounts'), each account's relations to them, the search by name, the blocked list, the
// complaint and the captcha round on the first friend request of a session.
//
// Every change is answered with the reply and then the push the real lobby would send, so the
// screens update the way they do against it.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/image/Texture.h"
#include "foundation/Json.h"
#include "tools/local-server/LocalLobby.h"
#include "tools/local-server/RequestParams.h"

namespace {

// Answers a player's contact requests from a table of relations kept per account, and serves the
// made-up players' profiles over HTTP. Setup registers the profile and captcha routes, then binds
// one handler to eight request codes. A request passes admission and parameter parsing, then works
// under _lock on a book holding relations by account and captcha progress by session. The friend,
// remove and block codes change the caller's own relations and answer with a reply followed by a
// push. The relation numbers below go to the client as they are, so renumbering them changes the
// protocol.
constexpr int INVITE = 1, REQUEST = 2, FRIEND = 3, INVITE_BANNED = 4, REQUEST_BANNED = 5;
// One search shares this limit between made-up players and accounts: when all 12 players match, 8
// places are left for accounts.
constexpr std::size_t FIND_LIMIT = 20;
constexpr std::size_t NAME_LIMIT = 64;  // longer search texts are refused

// A name's position sets its id, FIRST_CONTACT_ID plus the index, and the first five also have
// fixed relations in a new account. Reordering therefore changes who is a friend and who is
// blocked; add new names at the end.
constexpr const char* PLAYERS[] = {"Alma Birch",  "Bruno Keel",  "Cleo Marsh", "Dario Fenn",
                                   "Edda Lowe",   "Felix Grove", "Greta Pike", "Hugo Dane",
                                   "Ines Wilder", "Jonas Hale",  "Kira Sand",  "Leon Brandt"};
constexpr int PLAYERS_COUNT = sizeof(PLAYERS) / sizeof(PLAYERS[0]);

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

using localserver::Params;

// The cast to unsigned char matters: bytes of non-ASCII text can be negative as char, and
// std::tolower is undefined for those.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "5\t3\t0": the fields of a push.
std::string Push(const std::string& code, const std::vector<long long>& fields) {
    std::string line = code;
    for (long long field : fields)
        line += "\t" + std::to_string(field);
    return line;
}

// Digits of a 3 x 5 pixel font, one row of three bits per entry, top first.
constexpr unsigned char DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// The captcha picture: the code in dark digits on a light ground with a few stripes.
std::string CaptchaPicture(const std::string& code) {
    constexpr int scale = 12, gap = 8, margin = 24;
    // A digit takes 36 pixels and a gap of 8, and the gap after the last one is taken off: four
    // digits give 48 + 4 * 44 - 8 = 216 pixels, which keeps the margins equal.
    const int width = margin * 2 + static_cast<int>(code.size()) * (3 * scale + gap) - gap;
    const int height = margin * 2 + 5 * scale;
    engine::Texture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Three of every 23 pixels in a row belong to a stripe, and each row shifts the
            // pattern two pixels to the left, which makes the stripes slant.
            bool stripe = (x + 2 * y) % 23 < 3;
            picture.SetPixel(x, y,
                             stripe ? engine::Color{0.78f, 0.84f, 0.9f, 1}
                                    : engine::Color{0.96f, 0.95f, 0.92f, 1});
        }
    for (std::size_t i = 0; i < code.size(); ++i) {
        // DIGITS has entries for 0 to 9 only. Another character is not drawn but keeps its place,
        // since left is computed from i.
        if (code[i] < '0' || code[i] > '9')
            continue;
        const unsigned char* rows = DIGITS[code[i] - '0'];
        const int left = margin + static_cast<int>(i) * (3 * scale + gap);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column) {
                // Bit 4 is the left column, 2 the middle and 1 the right. The top row of the digit
                // 4 is 5, binary 101, so its outer columns are filled and the middle stays ground.
                if (!(rows[row] & (4 >> column)))
                    continue;
                for (int y = 0; y < scale; ++y)
                    for (int x = 0; x < scale; ++x)
                        picture.SetPixel(left + column * scale + x, margin + row * scale + y,
                                         {0.12f, 0.16f, 0.18f, 1});
            }
    }
    auto png = picture.EncodePng();
    // Built from a range and not from a C string, because PNG data contains zero bytes.
    return std::string(png.begin(), png.end());
}

}  // namespace

// The state behind the contact codes. Relations belong to an account and outlast a session, while
// the captcha sets belong to a session, so the same account is asked again in a new one. It has no
// lock of its own; the handler uses it with _lock held.
struct LocalLobby::ContactsBook {
    struct Relation {
        int Type = 0;
        int Unread = 0;
        // Seconds since the epoch of the last change; the contact list is sorted by it.
        long long Changed = 0;
    };
    // account -> other player -> relation
    std::map<long long, std::map<long long, Relation>> Relations;
    // Sessions that answered the captcha, and those it was asked of.
    std::set<int> Passed;
    std::set<int> Asked;

    // The account's relations, made up on first use: two friends (one writes back in the
    // chat), a received and a sent request, and two blocked players.
    std::map<long long, Relation>& Of(long long account) {
        auto found = Relations.find(account);
        // An account that has removed all its contacts still has an entry here, so the starting
        // set is not made up a second time.
        if (found != Relations.end())
            return found->second;
        auto& relations = Relations[account];
        const long long now = NowSeconds();
        // The ages give the first list a fixed order, newest first: the chat bot at 60 seconds,
        // then the contacts + 1 at 600, + 0 at 3600 and + 2 at 7200.
        relations[LocalLobby::CHAT_BOT] = {FRIEND, 2, now - 60};
        relations[FIRST_CONTACT_ID + 0] = {FRIEND, 0, now - 3600};
        relations[FIRST_CONTACT_ID + 1] = {INVITE, 0, now - 600};
        relations[FIRST_CONTACT_ID + 2] = {REQUEST, 0, now - 7200};
        relations[FIRST_CONTACT_ID + 3] = {INVITE_BANNED, 0, now - 86400};
        relations[FIRST_CONTACT_ID + 4] = {REQUEST_BANNED, 0, now - 90000};
        return relations;
    }
};

void LocalLobby::InstallContacts() {
    // Must exist before a request arrives, since the handler dereferences it without a check.
    _contactsBook = std::make_shared<ContactsBook>();
    for (int i = 0; i < PLAYERS_COUNT; ++i) {
        long long id = FIRST_CONTACT_ID + i;
        Json info = Json::Object({{"id", id},
                                  {"n", PLAYERS[i]},
                                  {"a", ""},
                                  {"f", i % 3 == 0 ? 400 : -1},
                                  {"r", 5000 + 1700LL * i}});
        _http->Route("/info/" + std::to_string(id) + ".json", info.ToString(), "application/json");
        _http->Route("/iex/" + std::to_string(id) + ".json", info.ToString(), "application/json");
    }
    // Drawn from the same CAPTCHA_CODE the answer is compared with, so the picture and the check
    // stay in step.
    _http->Route("/captcha/code.png", CaptchaPicture(CAPTCHA_CODE), "image/png");

    auto respond = [this](const LineServer::Request& request) -> Lines {
        Lines refusal;
        if (!Admit(request, true, refusal))
            return refusal;
        Json params = Params(request);
        if (!params)
            return {LineServer::ErrorLine(request, "I")};
        // Held to the end of the request: the book, the sessions and the accounts searched by name
        // are all shared.
        std::lock_guard lock(_lock);
        const long long own = _sessions[request.Session].AccountId;
        ContactsBook& book = *_contactsBook;
        // This reference stays valid while other accounts are added, because std::map does not
        // move its entries. Only the caller's side is edited below; the other player's relations
        // are left alone.
        auto& relations = book.Of(own);
        const std::string& code = request.Code;

        if (code == "CL" || code == "CLB") {
            const bool blocked = code == "CLB";
            // Newest change first, as the lobby sends them.
            std::vector<std::pair<long long, ContactsBook::Relation>> sorted(relations.begin(),
                                                                             relations.end());
            // Changes within the same second compare equal; the stable sort then keeps them in the
            // map's order, by rising id.
            std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                return a.second.Changed > b.second.Changed;
            });
            Json list = Json::Array();
            for (const auto& [id, relation] : sorted) {
                bool isBlocked = relation.Type == INVITE_BANNED || relation.Type == REQUEST_BANNED;
                if (isBlocked != blocked)
                    continue;
                if (blocked)
                    list.Add(Json::Object({{"id", id}}));
                else
                    list.Add(Json::Object({{"id", id},
                                           {"t", relation.Type},
                                           {"n", relation.Unread},
                                           {"d", relation.Changed}}));
            }
            return {LineServer::ReplyLine(request, {list.ToString()})};
        }
        if (code == "F") {
            if (params.Size() < 1 || !params[0].IsString() ||
                params[0].AsString().size() > NAME_LIMIT)
                return {LineServer::ErrorLine(request, "I")};
            const std::string wanted = Lower(params[0].AsString());
            Json found = Json::Array();
            // An empty search text is found in every name, so it lists all the made-up players;
            // the accounts below are skipped for it.
            for (int i = 0; i < PLAYERS_COUNT && found.Size() < FIND_LIMIT; ++i)
                if (Lower(PLAYERS[i]).find(wanted) != std::string::npos)
                    found.Add(Json::Object({{"id", FIRST_CONTACT_ID + i}}));
            for (const auto& [id, account] : _accounts)
                if (id != own && found.Size() < FIND_LIMIT && !wanted.empty() &&
                    Lower(account.Name).find(wanted) != std::string::npos)
                    found.Add(Json::Object({{"id", id}}));
            return {LineServer::ReplyLine(request, {found.ToString()})};
        }
        if (code == "Com") {
            if (params.Size() < 2 || !params[0].IsInt() || !params[1].IsString())
                return {LineServer::ErrorLine(request, "I")};
            // The complaint is only checked for its form and acknowledged; nothing is stored.
            return {LineServer::ReplyLine(request, {})};
        }

        // The captcha guards the first friend request of a session: the repeated request
        // carries the answer last.
        const bool isRetry = code == "CR_";
        if (code == "CR" || isRetry) {
            if (isRetry) {
                // Two parameters are the least, the player's id first and the answer last. A
                // session that was never shown the captcha cannot answer it.
                if (params.Size() < 2 || !params[params.Size() - 1].IsString() ||
                    !book.Asked.count(request.Session))
                    return {LineServer::ErrorLine(request, "I")};
                // A wrong answer leaves the session in Asked, so it can send "CR_" again without a
                // new "CR".
                if (params[params.Size() - 1].AsString() != CAPTCHA_CODE)
                    return {LineServer::ErrorLine(request, "W")};
                // From here the retry goes on as a normal friend request, and later "CR" requests
                // of this session skip the captcha.
                book.Passed.insert(request.Session);
            } else if (!book.Passed.count(request.Session)) {
                // This comes before the player's id is looked at, so even a request to an existing
                // friend is met with the captcha first.
                book.Asked.insert(request.Session);
                return {LineServer::ErrorLine(
                    request, "C", {Json(StaticUrl() + "/captcha/code.png").ToString()})};
            }
        }
        if (params.Size() < 1 || !params[0].IsInt())
            return {LineServer::ErrorLine(request, "I")};
        const long long other = params[0].AsInt64();
        if (other == own)
            return {LineServer::ErrorLine(request, "CD")};
        const long long now = NowSeconds();
        auto relation = relations.find(other);
        // The reply must stay ahead of the push. The error returns below drop this list and send
        // their own line alone.
        Lines lines = {LineServer::ReplyLine(request, {})};
        if (code == "CR" || isRetry) {
            if (relation == relations.end()) {
                relations[other] = {REQUEST, 0, now};
                lines.push_back(Push("CA", {other, REQUEST, 0}));
            } else if (relation->second.Type == INVITE) {
                // Asking a player who has already asked accepts that request: INVITE becomes
                // FRIEND at once. The entry exists, so the push is "CU" and not the "CA" of a new
                // one.
                relation->second = {FRIEND, 0, now};
                lines.push_back(Push("CU", {other, FRIEND, 0}));
            } else if (relation->second.Type == FRIEND) {
                return {LineServer::ErrorLine(request, "CA")};
            } else if (relation->second.Type == REQUEST) {
                return {LineServer::ErrorLine(request, "CE")};
            } else {
                return {LineServer::ErrorLine(request, "CB")};
            }
            return lines;
        }
        // Only "CD" and "CB" get this far, and both need an existing relation.
        if (relation == relations.end())
            return {LineServer::ErrorLine(request, "CW")};
        if (code == "CD") {
            // Erasing ends the iterator's life, so the push uses other. With the entry gone, a
            // later "CR" starts again as a new request.
            relations.erase(relation);
            lines.push_back(Push("CD", {other}));
            return lines;
        }
        // "CB": the player no longer hears from that one.
        int type = relation->second.Type == REQUEST ? REQUEST_BANNED : INVITE_BANNED;
        relation->second = {type, 0, now};
        lines.push_back(Push("CU", {other, type, 0}));
        return lines;
    };
    // Each code gets a copy of the handler, but it captures only this, so the copies work on the
    // same book.
    for (const char* code : {"CL", "CLB", "F", "CR", "CR_", "CD", "CB", "Com"})
        _lobby->Respond(code, respond);
}
