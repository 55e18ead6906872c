#pragma once
// A lobby server for trying the client on one machine: the scripted line server of the tests
// with a default script that answers like a real lobby would, and the static web server with
// "config.json" and the players' public info. Everything listens on 127.0.0.1 only.
//
// The script:
//   "ID2" [game, protocol, platform, ...]  -> [protocol, server time in ms]; "P" for another
//                                            game, "PW" for another protocol, "PLW" for a
//                                            platform that is not a number, "AI" the second time
//   "RG" [token], "RH" [token]             -> [account id, cookie]; "JW" without a token
//   "RA" [name, token]                     -> [account id, cookie]; "JW" without a token
//   "A" [account id, cookie]               -> no fields, then the pushes "Ur", "A" (points), "A"
//                                            (gems); "UN" unknown account, "UW" wrong cookie,
//                                            "ALA" when already signed in
//   "CFG" [key]                            -> [value]; "I" for an unknown key
//   "TG", "TA", "TH" [push token]          -> accepted
//   other lobby requests                   -> "N" (not implemented), so the client never waits
// Every request but "ID2" needs a finished "ID2" ("U" otherwise); "CFG" and the push token also
// need a login ("NA"). One provider token always gives the same account.
//
// Accounts live in memory and, when a file is named, in that file (only the owner may read it;
// tokens are kept as SHA-256 digests).

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Json.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"

class LocalLobby {
public:
    struct Options {
        int Port = 0;              // 0: the system chooses
        std::string AccountsFile;  // empty: accounts are forgotten at exit
        long long FirstAccountId = 1001;
    };

    static constexpr int PROTOCOL = 6;
    static constexpr const char* GAME_NAME = "ruveve";

    // Starts both servers; throws std::runtime_error when a port cannot be taken.
    explicit LocalLobby(Options options);
    ~LocalLobby();
    LocalLobby(const LocalLobby&) = delete;
    LocalLobby& operator=(const LocalLobby&) = delete;

    int LobbyPort() const { return _lobby->Port(); }
    int HttpPort() const { return _http->Port(); }
    std::string StaticUrl() const;
    // The server list and tuning file that points a client here (also served as /config.json).
    std::string ConfigJson() const;

    LineServer& Lobby() { return *_lobby; }
    HttpTestServer& Http() { return *_http; }
    std::size_t AccountCount() const;

private:
    struct Account {
        long long Id = 0;
        std::string Cookie;
        std::string Provider;
        std::string TokenDigest;
        std::string Name;
        long long Points = 1000;
        long long Gems = 10;
    };
    struct Session {
        bool Identified = false;
        long long AccountId = -1;  // signed in as
    };
    using Lines = std::vector<std::string>;

    void Install();
    Lines OnHello(const LineServer::Request& request);
    Lines OnRegister(const LineServer::Request& request, const std::string& provider);
    Lines OnLogin(const LineServer::Request& request);
    Lines OnConfig(const LineServer::Request& request);
    Lines OnPushToken(const LineServer::Request& request);
    // "U" unless the session said hello (and "NA" unless it signed in, when asked).
    bool Admit(const LineServer::Request& request, bool needLogin, Lines& refusal);

    void PublishInfo(const Account& account);

    // One-to-one chats between the player and the scripted players; CHAT_BOT answers.
    static constexpr long long CHAT_BOT = 900001;
    static constexpr long long CHAT_QUIET = 900002;
    static constexpr std::size_t CHAT_PAGE = 20;
    void InstallChat();
    Lines OnChat(const LineServer::Request& request);
    // The conversation of the player with a partner, oldest first (with _lock held).
    std::vector<Json>& Conversation(long long player, long long partner);
    std::map<std::pair<long long, long long>, std::vector<Json>> _chats;
    long long _nextMessage = 1;

    void Load();
    void Save() const;  // with _lock held

    Options _options;
    std::unique_ptr<LineServer> _lobby;
    std::unique_ptr<HttpTestServer> _http;
    mutable std::mutex _lock;
    std::map<long long, Account> _accounts;
    std::map<int, Session> _sessions;
    long long _nextId = 0;
};
