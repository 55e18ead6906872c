#pragma once
// Tuning values that come from outside at run time. Two roads reach the configuration: the
// server list and tuning file "config.json" (or its built-in copy, the resource "Default"),
// cached in the preferences for 60 minutes; and the lobby request "CFG" [key], one value at a
// time. RequestAppConfigs is the batch run after every successful login.
//
// File form: {"servers": [...], "static_url"?, "avatar_url"?, "client": {"interval_reconnect",
// "timeout_rpc", "timeout_connection", "timeout_ping", "timeout_http", "timeout_background",
// "url_shop"}}; every "client" key is required and they are applied in that order. Each value,
// from the file or from "CFG", is checked against its range (DefaultConfig::*_RANGE; a web
// address for "url_shop") as it is applied: one outside it is logged and the default applied.

#include <functional>
#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"

class Connector;
class Stats;

struct RemoteConfigActions {
    RemoteConfigActions() = delete;

    static constexpr const char* SPECIALS_STATE = "specials";
    static constexpr const char* SPECIALS_CLEAR = "specials_clear";
    static constexpr const char* SPECIALS_TIMEOUT = "specials_timeout";
    static constexpr const char* OUR_GAMES = "our_games";
    static constexpr const char* UPDATE_PRICE = "user_update_price";
    static constexpr const char* INTERVAL_RECONNECT = "interval_reconnect";
    static constexpr const char* TIMEOUT_RPC = "timeout_rpc";
    static constexpr const char* TIMEOUT_CONNECTION = "timeout_connection";
    static constexpr const char* TIMEOUT_PING = "timeout_ping";
    static constexpr const char* TIMEOUT_HTTP = "timeout_http";
    static constexpr const char* TIMEOUT_BACKGROUND = "timeout_background";
    static constexpr const char* URL_SHOP = "url_shop";
};

class RemoteConfig : public engine::Service<RemoteConfig> {
public:
    static constexpr const char* LAST_TIME_KEY = "remote_update_key";
    static constexpr const char* LAST_REMOTE_CONFIG = "remote_config_key";
    static constexpr int UPDATE_TIMEOUT = 60;  // minutes
    static constexpr const char* DEFAULT_JSON = "Default";

    using Callback = std::function<void(Json reply)>;

    // Applies the "client" values of a server list text; on success caches the text.
    bool ParseConfig(const std::string& data);
    // Brings the tuning values up to date from the cache or the web.
    void Download();
    bool LoadDefault();
    bool IsWaitMode() const;
    void UpdateWaitTime();
    // Asks the lobby server for one value; the reply's element 0 is the value. A refusal is
    // logged; unless silent it also shows the error popup and calls back with an absent reply.
    void Request(const std::string& key, Callback callback, bool isSilentMode);
    // The batch after a login (Client.RequestAppConfigs).
    void RequestAppConfigs();

    void OnServiceCreate() override;

private:
    Connector* _connector = nullptr;
    Stats* _stats = nullptr;
};
