// The local lobby's answers to the settings screen.

#include <openssl/evp.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tools/local-server/LocalLobby.h"
#include "tools/local-server/RequestParams.h"

namespace {

constexpr long long PRICE_ASSET = 10;  // gems
constexpr long long PRICE = 5;
constexpr std::size_t PICTURE_LIMIT = 2 * 1024 * 1024;
// Counted by CodePoints() and not in bytes, so a Cyrillic name may be as long as a Latin one.
constexpr std::size_t NAME_LIMIT = 24;  // code points
constexpr long long DELETE_DELAY = 7 * 24 * 3600;
constexpr const char* LANGUAGES[] = {"ru", "en", "es", "pt", "de", "fr", "tr"};

using localserver::Params;

// Cuts blanks from both ends: " Ann " gives begin 1 and a last letter at 3, so substr(1, 3) is
// taken. Text of blanks alone becomes empty; without that check begin would be npos and substr()
// would throw.
std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos)
        return "";
    return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

// Counts the bytes that start a UTF-8 character and leaves out the continuation bytes 10xxxxxx, so
// "é", two bytes long, counts as one. Whether the text is valid UTF-8 is not checked.
std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The picture's bytes; none when the text is not Base64.
std::optional<std::string> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock() counts padding as zero bytes: "TQ==" yields 3, of which the two '='
    // account for 2, so one byte stays. Without the cut the picture would end in stray zeros.
    std::size_t padding = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i)
        ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

long long NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void LocalLobby::InstallSettings() {
    // The price of a paid change is the settings' own remote value; the rest as before.
    _lobby->Respond("CFG", [this](const LineServer::Request& r) {
        // The field is compared as raw JSON text, hence with its quotes. When Admit() turns the
        // request down, the lines it put into refusal are the answer.
        if (!r.Fields.empty() && r.Fields[0] == "\"user_update_price\"") {
            Lines refusal;
            if (!Admit(r, true, refusal))
                return refusal;
            Json price = Json::Object({{"id", PRICE_ASSET}, {"count", PRICE}});
            return Lines{LineServer::ReplyLine(r, {price.ToString()})};
        }
        return OnConfig(r);
    });

    auto info = [](const Account& account, const Preferences& preferences) {
        Json record = Json::Object({{"id", account.Id},
                                    {"n", account.Name},
                                    {"f", 400},
                                    {"r", 0},
                                    {"b", 300},
                                    {"t", 600}});
        if (!preferences.Avatar.empty())
            record.Set("a", preferences.Avatar);
        return record;
    };
    // Takes the price and tells the player's new info; "AN" when the gems do not reach.
    auto pay = [this, info](const LineServer::Request& r, Account& account,
                            const Preferences& preferences) -> Lines {
        // A refusal is a single line and a success three; "NP" and "AvP" tell the two apart by
        // that number, so it must not change on one side alone. Nothing is charged or published on
        // a refusal.
        if (account.Gems < PRICE)
            return {LineServer::ErrorLine(r, "AN")};
        account.Gems -= PRICE;
        // The record is built from the account and preferences as they stand, so callers put in
        // the new name or picture before paying.
        Json record = info(account, preferences);
        const std::string id = std::to_string(account.Id);
        _http->Route("/info/" + id + ".json", record.ToString(), "application/json");
        _http->Route("/iex/" + id + ".json", record.ToString(), "application/json");
        Save();
        return {LineServer::ReplyLine(r, {}),
                "A\t" + std::to_string(PRICE_ASSET) + "\t" + std::to_string(account.Gems),
                "I\t" + id + "\t" + record.ToString()};
    };

    auto respond = [this, pay](const LineServer::Request& r) -> Lines {
        Lines refusal;
        if (!Admit(r, true, refusal))
            return refusal;
        Json params = Params(r);
        if (!params)
            return {LineServer::ErrorLine(r, "I")};
        // Held to the end of the handler, so that name, picture and gems change together; pay()
        // runs under it and relies on that.
        std::lock_guard lock(_lock);
        Account* account = SignedIn(r);
        if (!account)
            return {LineServer::ErrorLine(r, "NA")};
        Preferences& preferences = _preferences[account->Id];
        const std::string& code = r.Code;
        if (code == "f") {
            if (params.Size() < 2 || !params[0].IsInt() || !params[1].IsInt())
                return {LineServer::ErrorLine(r, "I")};
            const long long flag = params[0].AsInt64(), state = params[1].AsInt64();
            if (flag < 0 || flag > 3 || (state != 0 && state != 1))
                return {LineServer::ErrorLine(r, "I")};
            // Clears the flag's bit and then sets it to the state: with Flags 5, setting flag 1 to
            // 1 gives 7, while setting flag 2 to 0 gives 1. The range check above keeps the shift
            // within bits 0 to 3.
            preferences.Flags = (preferences.Flags & ~(1 << flag)) | (state << flag);
            return {LineServer::ReplyLine(r, {}), "Uf\t" + std::to_string(preferences.Flags)};
        }
        if (code == "LC") {
            if (params.Size() < 1 || !params[0].IsString())
                return {LineServer::ErrorLine(r, "I")};
            for (const char* language : LANGUAGES)
                if (params[0].AsString() == language) {
                    preferences.Language = language;
                    return {LineServer::ReplyLine(r, {})};
                }
            return {LineServer::ErrorLine(r, "I")};
        }
        if (code == "NP") {
            if (params.Size() < 1 || !params[0].IsString())
                return {LineServer::ErrorLine(r, "I")};
            const std::string name = Trim(params[0].AsString());
            if (name.empty() || CodePoints(name) > NAME_LIMIT)
                return {LineServer::ErrorLine(r, "NW")};
            const std::string before = account->Name;
            account->Name = name;
            Lines lines = pay(r, *account, preferences);
            if (lines.size() == 1)
                account->Name = before;
            return lines;
        }
        if (code == "AvP") {
            if (params.Size() < 1 || !params[0].IsString())
                return {LineServer::ErrorLine(r, "I")};
            const std::string text = params[0].AsString();
            // Refuses an oversized text before decoding it. 2097152 / 3 * 4 + 4 = 2796204 is just
            // the Base64 length of the largest picture allowed; as that length can still hold one
            // byte too many, the decoded size is checked again below.
            if (text.size() > PICTURE_LIMIT / 3 * 4 + 4)
                return {LineServer::ErrorLine(r, "US", {std::to_string(PICTURE_LIMIT)})};
            // An empty text takes the picture away, at the same price.
            std::optional<std::string> picture =
                text.empty() ? std::optional<std::string>("") : FromBase64(text);
            if (!picture)
                return {LineServer::ErrorLine(r, "I")};
            if (picture->size() > PICTURE_LIMIT)
                return {LineServer::ErrorLine(r, "US", {std::to_string(PICTURE_LIMIT)})};
            const std::string before = preferences.Avatar;
            std::string path;
            if (!picture->empty())
                path = "/avatars/" + std::to_string(account->Id) + "-" +
                       std::to_string(preferences.Pictures + 1) + ".jpg";
            preferences.Avatar = path;
            Lines lines = pay(r, *account, preferences);
            if (lines.size() == 1) {
                preferences.Avatar = before;
                return lines;
            }
            if (!path.empty()) {
                // The number goes up only once the change is paid, so each paid picture gets a
                // path of its own and a refused one uses up no number.
                ++preferences.Pictures;
                _http->Route(path, *picture, "image/jpeg");
            }
            return lines;
        }
        if (code == "UD") {
            // A repeated request starts the seven days again.
            preferences.DeleteAt = NowSeconds() + DELETE_DELAY;
            return {LineServer::ReplyLine(r, {}), "UD\t" + std::to_string(preferences.DeleteAt)};
        }
        // "UDC": the deletion is called off.
        preferences.DeleteAt = 0;
        return {LineServer::ReplyLine(r, {})};
    };
    // One handler serves all six codes, and whatever it does not name is taken for "UDC", so a
    // code added here needs a branch of its own above.
    for (const char* code : {"f", "LC", "NP", "AvP", "UD", "UDC"})
        _lobby->Respond(code, respond);
}
