#include "tools/local-server/LocalLobby.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "foundation/Json.h"

// Sections: helpers, set-up, the script, accounts.

namespace {

// ---- helpers ----

std::string Sha256(const std::string& text) {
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

std::string NewCookie() {
    std::random_device random;
    static const char* hex = "0123456789abcdef";
    std::string cookie;
    for (int i = 0; i < 32; ++i)
        cookie += hex[random() % 16];
    return cookie;
}

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The request's fields as one JSON array; absent when a field is not JSON.
Json Params(const LineServer::Request& request) {
    Json params = Json::Array();
    for (const std::string& field : request.Fields) {
        Json value = Json::TryParse(field);
        if (!value)
            return Json();
        params.Add(value);
    }
    return params;
}

std::string Text(const Json& value) {
    return value.ToString();
}

// Lobby requests this server does not play; they are refused at once with "N".
constexpr const char* NOT_IMPLEMENTED[] = {
    "CR",  "F",   "CD",  "CB",  "CL",  "CLB", "CMD", "CC",   "CE",  "LU", "Lp",  "LP",
    "LUp", "Lpp", "LPp", "Av",  "AvP", "N",   "NP",  "L",    "LO",  "O",  "J",   "C",
    "G",   "GD",  "I",   "Ass", "B",   "AS",  "CLE", "PA",   "PG",  "PH", "PHP", "ATC",
    "f",   "NR",  "AD",  "LC",  "BM",  "IG",  "ADS", "ADFS", "Com", "GP", "GPM", "CSA",
    "UD",  "UDC", "CMI", "CGI", "CGP", "EO",  "PL",  "Ll",   "Ld",  "Lu", "Lr",  "Ac",
};

}  // namespace

// ---- set-up ----

LocalLobby::LocalLobby(Options options) : _options(std::move(options)) {
    _nextId = _options.FirstAccountId;
    LineServer::Options lineOptions;
    lineOptions.Port = _options.Port;
    try {
        _lobby = std::make_unique<LineServer>(lineOptions);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(_options.Port) +
                                 ": " + e.what());
    }
    _http = std::make_unique<HttpTestServer>();
    _http->Route("/config.json", ConfigJson(), "application/json");
    Load();
    Install();
}

LocalLobby::~LocalLobby() {
    _lobby.reset();
    _http.reset();
}

std::string LocalLobby::StaticUrl() const {
    return "http://127.0.0.1:" + std::to_string(HttpPort());
}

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

std::size_t LocalLobby::AccountCount() const {
    std::lock_guard lock(_lock);
    return _accounts.size();
}

void LocalLobby::Install() {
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
    InstallChat();
}

// ---- the script ----

bool LocalLobby::Admit(const LineServer::Request& request, bool needLogin, Lines& refusal) {
    std::lock_guard lock(_lock);
    const Session& session = _sessions[request.Session];
    if (!session.Identified) {
        refusal = {LineServer::ErrorLine(request, "U")};
        return false;
    }
    if (needLogin && session.AccountId < 0) {
        refusal = {LineServer::ErrorLine(request, "NA")};
        return false;
    }
    return true;
}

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
    if (session.Identified)
        return {LineServer::ErrorLine(request, "AI")};
    session.Identified = true;
    return {LineServer::ReplyLine(request, {std::to_string(PROTOCOL), std::to_string(NowMs())})};
}

LocalLobby::Lines LocalLobby::OnRegister(const LineServer::Request& request,
                                         const std::string& provider) {
    Lines refusal;
    if (!Admit(request, false, refusal))
        return refusal;
    Json params = Params(request);
    bool apple = provider == "APPLE";
    std::size_t tokenAt = apple ? 1 : 0;
    if (!params || params.Size() <= tokenAt || !params[tokenAt].IsString() ||
        params[tokenAt].AsString().empty())
        return {LineServer::ErrorLine(request, "JW")};
    std::string digest = Sha256(params[tokenAt].AsString());
    std::string name = apple && params[0].IsString() ? params[0].AsString() : "Player";

    Account account;
    {
        std::lock_guard lock(_lock);
        const Account* found = nullptr;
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
            account.Name = name + " " + std::to_string(account.Id);
            _accounts[account.Id] = account;
            Save();
        }
    }
    PublishInfo(account);
    return {LineServer::ReplyLine(request, {std::to_string(account.Id), Text(account.Cookie)})};
}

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
    if (session.AccountId >= 0)
        return {LineServer::ErrorLine(request, "ALA")};
    auto it = _accounts.find(id);
    if (it == _accounts.end())
        return {LineServer::ErrorLine(request, "UN")};
    const Account& account = it->second;
    if (account.Cookie != cookie)
        return {LineServer::ErrorLine(request, "UW")};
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
        value = Json::Array();
    else if (key == "user_update_price")
        value = Json(100);
    else
        return {LineServer::ErrorLine(request, "I")};
    return {LineServer::ReplyLine(request, {Text(value)})};
}

LocalLobby::Lines LocalLobby::OnPushToken(const LineServer::Request& request) {
    Lines refusal;
    if (!Admit(request, true, refusal))
        return refusal;
    return {LineServer::ReplyLine(request, {})};
}

// ---- accounts ----

void LocalLobby::PublishInfo(const Account& account) {
    Json info = Json::Object(
        {{"id", account.Id}, {"n", account.Name}, {"f", 400}, {"r", 0}, {"b", 300}, {"t", 600}});
    std::string id = std::to_string(account.Id);
    _http->Route("/info/" + id + ".json", info.ToString(), "application/json");
    _http->Route("/iex/" + id + ".json", info.ToString(), "application/json");
}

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
            Account account;
            account.Id = a["id"].AsInt64();
            account.Cookie = a["pwd"].AsString();
            account.Provider = a["provider"].AsString();
            account.TokenDigest = a["token_sha256"].AsString();
            account.Name = a["n"].AsString();
            _accounts[account.Id] = account;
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
    std::string temporary = _options.AccountsFile + ".tmp";
    // The file holds login cookies: it is made readable by its owner alone from the start.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written)
        return;
    std::error_code ec;
    std::filesystem::rename(temporary, _options.AccountsFile, ec);
}

// ---- chats ----

void LocalLobby::InstallChat() {
    for (const char* code : {"CC", "CM", "CMI", "CMD", "CE", "CGP", "CGI"})
        _lobby->Respond(code, [this](const auto& r) { return OnChat(r); });
}

std::vector<Json>& LocalLobby::Conversation(long long player, long long partner) {
    auto key = std::make_pair(player, partner);
    auto found = _chats.find(key);
    if (found != _chats.end())
        return found->second;
    std::vector<Json>& chat = _chats[key];
    long long now = NowMs() / 1000;
    if (partner == CHAT_BOT || partner == CHAT_QUIET) {
        const char* lines[] = {"Hello! Fancy a game later?", "Rules: www.example.org/rules"};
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
    auto push = [](const Json& m) {
        return "CM\t" + Text(m["id"]) + "\t" + Text(m["f"]) + "\t" + Text(m["to"]) + "\t" +
               Text(m["d"]) + "\t" + Text(m["t"]) + "\t" + Text(m["m"]);
    };
    const std::string& code = request.Code;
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
        for (auto& [key, chat] : _chats) {
            if (key.first != player)
                continue;
            for (auto it = chat.begin(); it != chat.end(); ++it)
                if ((*it)["id"].AsInt64() == id && (*it)["f"].AsInt64() == player) {
                    chat.erase(it);
                    return {LineServer::ReplyLine(request, {}), "CMD\t" + std::to_string(id)};
                }
        }
        return {LineServer::ErrorLine(request, "NF")};
    }
    if (params.Size() < 2 || !params[0].IsInt())
        return {LineServer::ErrorLine(request, "I")};
    long long partner = params[0].AsInt64();
    std::vector<Json>& chat = Conversation(player, partner);
    if (code == "CC") {
        long long before = params[1].IsInt() ? params[1].AsInt64() : 0;
        Json page = Json::Array();
        for (auto it = chat.rbegin(); it != chat.rend() && page.Size() < CHAT_PAGE; ++it)
            if (before == 0 || (*it)["id"].AsInt64() < before)
                page.Add(*it);
        return {LineServer::ReplyLine(request, {page.ToString()})};
    }
    if (!params[1].IsString())
        return {LineServer::ErrorLine(request, "I")};
    long long now = NowMs() / 1000;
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
