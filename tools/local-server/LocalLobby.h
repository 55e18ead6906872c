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
//   "J", "O" [table id, code]              -> [cookie, {"host", "port", "secure"}] of the table
//                                            on the local table server (LocalTable.h): a seat
//                                            there ("J") or a place to watch ("O"); "GN" no such
//                                            table, "GWP" a wrong code of a private table, "ST"
//                                            no free seat ("J"), "GNA" a bet above the points
//   "C" [table]                            -> [cookie, address] of the new table, with the
//                                            creator in its first seat; "I" for a table that is
//                                            not a table or has no game type 0 to 2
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
//   "CL", "CLB", "F" [name], "CR", "CD",   -> the contacts of the account (friends and requests
//   "CB" [id], "Com" [id, reason]             of a few made-up players), its blocked players,
//                                            players whose name holds the text, then the
//                                            pushes "CA", "CU", "CD" that each change brings;
//                                            the first "CR" of a session needs a captcha ("C"
//                                            with a picture of the code CAPTCHA_CODE, "W" for
//                                            another code sent under "CR_")
//   "f" [flag, state]                      -> accepted, then "Uf" [the four flags' bits]
//   "LC" [language]                        -> accepted for a language the client offers
//   "NP" [name], "AvP" [Base64 JPEG or ""] -> changed for the price of "user_update_price"
//                                            ({"id": 10, "count": 5}): pushes "A" (gems left)
//                                            and "I" (the new public info); "AN" too few gems,
//                                            "NW" an empty or overlong name, "US" [limit] a
//                                            picture over 2 MB
//   "UD", "UDC"                            -> accepted; "UD" pushes "UD" [deletion time]
//   "PG" [store product, token]            -> "PF": no store order can be checked here
//   "ADS" [unit, network]                  -> accepted; "ADC" [time of the next ad] in a cooldown
//   "ADFS" [unit, network]                 -> accepted, then "A" with ADS_POINTS more points;
//                                            "ADC" [time of the next ad] in a cooldown
//   other lobby requests                   -> "N" (not implemented), so the client never waits
// The open tables are a few made-up ones; with LiveSeconds set, a guest takes or leaves a seat
// that often, so a list on the screen changes by itself. The made-up players are scripted
// players at the table server, which fills the other free seats of a table with scripted
// players of its own once a person sits there; their public info is served like the accounts'.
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
#include "tools/local-server/LocalTable.h"

class LocalLobby {
public:
    struct Options {
        int Port = 0;              // 0: the system chooses
        std::string AccountsFile;  // empty: accounts are forgotten at exit
        long long FirstAccountId = 1001;
        int LiveSeconds = 0;  // 0: the tables change only through requests
        // The table server's clock (ms since 1970); empty: the system clock, ticked by itself.
        std::function<long long()> TableClock;
        int TableGameScore = 0;  // the score that ends a table game; 0: the game type's own
    };

    static constexpr int PROTOCOL = 6;
    static constexpr const char* GAME_NAME = "ruveve";
    // The leaderboards: LEADERS_COUNT scripted players (their public info served like the
    // accounts'), with the signed-in player last on both boards; pages of LEADERS_PAGE rows.
    static constexpr int LEADERS_COUNT = 3000;
    static constexpr int LEADERS_PAGE = 20;
    static constexpr long long FIRST_LEADER_ID = 900001;
    // The made-up players of the contacts and the search, and the code of the captcha picture.
    static constexpr long long FIRST_CONTACT_ID = 910001;
    static constexpr const char* CAPTCHA_CODE = "4719";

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
    // What the stores add to the catalogue's reply, in the order they were installed.
    std::vector<std::function<void(const LineServer::Request&, Lines&)>> _assetsFilters;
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

    // Contacts, player search, the blocked list, complaints and the captcha round
    // (LocalLobbyContacts.cpp).
    void InstallContacts();
    struct ContactsBook;
    std::shared_ptr<ContactsBook> _contactsBook;
    // The gems store: gems packs and a special offer in the catalogue with web payment on, the
    // payment-link service at "/shop/purchases/" and its payment pages, whose confirmation
    // credits the gems (an "A" push to the account's sessions).
    void InstallPayments();
    std::map<long long, std::pair<long long, std::string>> _payments;  // id -> account, product
    long long _nextPayment = 1;
    // Rewarded ads (LocalLobbyAds.cpp): the ad item joins the catalogue, the ad check "ADS"
    // passes and "ADFS" grants points, each at most once per ADS_COOLDOWN_SECONDS per account.
    void InstallAds();
    static constexpr long long ADS_COOLDOWN_SECONDS = 300;
    static constexpr long long ADS_POINTS = 50;
    std::map<long long, long long> _adsGrantedAt;  // account -> Unix seconds of its last grant

    void Load();
    void Save() const;  // with _lock held

    // The settings: privacy flags, language, paid name and avatar changes, account deletion.
    void InstallSettings();
    struct Preferences {
        int Flags = 15;  // bit n: flag n allowed
        std::string Language = "en";
        std::string Avatar;  // path on the static server; empty: none
        int Pictures = 0;
        long long DeleteAt = 0;
    };
    std::map<long long, Preferences> _preferences;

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

    // The table server behind "C", "J" and "O".
public:
    LocalTable& Tables() { return *_tableServer; }

private:
    void InstallTables();
    std::unique_ptr<LocalTable> _tableServer;
    // Opens the lobby's table at the table server when needed and gives the account a cookie
    // there, for a seat or to watch ("" when no seat is free). With _lock held.
    std::function<std::string(const Table&, long long, bool)> _enterTable;
    // The extended public info of a player from the items held; unset until InstallProfiles.
    std::function<Json(long long id, const std::map<int, long long>& pieces)> _extendedInfo;
};
