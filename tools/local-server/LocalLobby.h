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
//   "NR"                                   -> accepted (the news were read)
//   "TG", "TA", "TH" [push token]          -> accepted
//   "L" [filter]                           -> no fields, then "G" [id, table] and "P" [id, user,
//                                            name] for every open table the filter lets through;
//                                            the session then hears every change ("G", "GD",
//                                            "P", "PD") until "LO"
//   "J", "O" [table id, code]              -> [cookie, {"host", "port", "secure"}]; "GN" no such
//                                            table, "GWP" a wrong code of a private table, "ST"
//                                            no free seat ("J"), "GNA" a bet above the points
//   "C" [table]                            -> [cookie, address] of the new table; "I" for a
//                                            table that is not a table
//   "Ld" [board, place]                    -> [rows after that place] of "rating" or "win"
//   "Lu" [board, place]                    -> [rows before that place]
//   "Lr" [board]                           -> [rows around the player's own place]
//   "PL"                                   -> [the player's points history]
//   "Ass"                                  -> the push "ASL" (the items in use), then the
//                                            catalogue [assets, groups, products, false]
//   "B" [product], "GP" [product, to]      -> bought (a gift for "GP"): "A" pushes for the
//                                            price currency and what was gained; "PNE" when
//                                            the price is not affordable, "PN" for no product
//   "AS" [asset]                           -> selected: pushes "AD" for what it replaces and
//                                            "AS"; "AO" not owned, "AS" not selectable
//   "CSA", "AG" [to, asset, count]         -> given: an "A" push of what is left; "AN" when
//                                            too few pieces are held (gems need 25 left)
//   other lobby requests                   -> "N" (not implemented), so the client never waits
// The open tables are a few made-up ones; with LiveSeconds set, a guest takes or leaves a seat
// that often, so a list on the screen changes by itself.
// The static web server also has the achievements catalogue "/achieves_{language}.json" with
// its stage pictures, and every player's extended info "/iex/{id}.json". It also has the news
// and rules pages
// "/s/client/android/{news,rules}_{language}.html" and the icons of the other games that the
// remote value "our_games" lists ("/icons/game-{1,2,3}.png").
// Every request but "ID2" needs a finished "ID2" ("U" otherwise); "CFG" and the push token also
// need a login ("NA"). One provider token always gives the same account.
//
// Accounts live in memory and, when a file is named, in that file (only the owner may read it;
// tokens are kept as SHA-256 digests).

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
        int LiveSeconds = 0;  // 0: the tables change only through requests
    };

    static constexpr int PROTOCOL = 6;
    static constexpr const char* GAME_NAME = "ruveve";
    // The leaderboards: LEADERS_COUNT scripted players (their public info served like the
    // accounts'), with the signed-in player last on both boards; pages of LEADERS_PAGE rows.
    static constexpr int LEADERS_COUNT = 3000;
    static constexpr int LEADERS_PAGE = 20;
    static constexpr long long FIRST_LEADER_ID = 900001;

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
    // The open tables as the lobby pushes them: [[id, record, [[user id, name], ...]], ...].
    std::string TablesJson() const;
    // One step of the guests' coming and going (what the live timer runs).
    void LiveStep();

private:
    struct Account {
        long long Id = 0;
        std::string Cookie;
        std::string Provider;
        std::string TokenDigest;
        std::string Name;
        long long Points = 1000;
        long long Gems = 10;
        std::map<int, long long> Pieces;  // visual items owned
        std::map<int, int> Selected;      // asset in use -> its group
    };
    struct Session {
        bool Identified = false;
        long long AccountId = -1;  // signed in as
        bool LookingUp = false;    // between "L" and "LO"
        Json Filter;
    };
    struct Table {
        long long Id = 0;
        Json Record;  // {"b", "mu", "s", "bl", "t", "p"}
        std::vector<std::pair<long long, std::string>> Players;
    };
    using Lines = std::vector<std::string>;

    void Install();
    // The achievements catalogue and the extended public info.
    void InstallProfiles();
    // The news and rules pages, the other games' icons, and the list of other games.
    void InstallPages();
    Json OurGames() const;
    Lines OnHello(const LineServer::Request& request);
    Lines OnRegister(const LineServer::Request& request, const std::string& provider);
    Lines OnLogin(const LineServer::Request& request);
    Lines OnConfig(const LineServer::Request& request);
    Lines OnPushToken(const LineServer::Request& request);
    Lines OnLookup(const LineServer::Request& request, bool start);
    Lines OnEnter(const LineServer::Request& request, bool join);
    Lines OnCreate(const LineServer::Request& request);
    void AddTables();
    // Lines for sessions, sent when the outbox goes: declared before the lock is taken, so the
    // sending never happens under it (the live thread would wait for the server's thread,
    // which may be waiting for the lock).
    struct Outbox {
        LocalLobby* owner;
        std::vector<std::pair<int, std::string>> lines;
        ~Outbox();
    };
    // Queues a line for every session that looks up tables and whose filter lets the table
    // through (null: every looking session). With _lock held.
    void PushToLookers(Outbox& out, const std::string& line, const Table* table);
    static bool Matches(const Json& filter, const Table& table);
    std::string Address() const;
    void LiveLoop();

    void PublishLeaders();
    Lines OnLeaders(const LineServer::Request& request);
    Lines OnPointsHistory(const LineServer::Request& request);
    // The shop: the catalogue, purchases, selection and gifts (of the signed-in account).
    Lines OnAssets(const LineServer::Request& request);
    Lines OnBuy(const LineServer::Request& request, bool isGift);
    Lines OnSelect(const LineServer::Request& request);
    Lines OnGive(const LineServer::Request& request);
    // The signed-in account of the request's session, null without one (with _lock held).
    Account* SignedIn(const LineServer::Request& request);
    static void GiveStarterItems(Account& account);
    static Json Catalogue(const Account& account);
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
    std::map<long long, Table> _tables;
    long long _nextTable = 9001;
    int _liveStep = 0;
    std::mutex _liveLock;
    std::condition_variable _liveWake;
    bool _stopping = false;
    std::thread _live;
    // The extended public info of a player from the items held; unset until InstallProfiles.
    std::function<Json(long long id, const std::map<int, long long>& pieces)> _extendedInfo;
};
