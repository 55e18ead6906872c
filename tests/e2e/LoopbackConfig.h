#pragma once
// The deployment the whole-client tests run against: the lobby on a loopback line server and
// every web address on a loopback web server.

#include <memory>
#include <string>

#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "tests/support/HttpTestServer.h"

namespace e2e {

// The deployment addresses point at the loopback web server.
class ServedConfig : public Config {
public:
    std::string achievements;
    std::string AchievementsUrl() const override { return achievements; }
};

// The config file: the lobby at 127.0.0.1:port, the pictures on http, a reconnect after
// reconnectMs.
inline std::string LoopbackConfigJson(int port, const HttpTestServer& http, int reconnectMs) {
    return Json::Object(
               {{"servers", Json::Array({Json::Object({{"host", "127.0.0.1"}, {"port", port}})})},
                {"static_url", http.Url("")},
                {"avatar_url", http.Url("")},
                {"client", Json::Object({{"interval_reconnect", reconnectMs},
                                         {"timeout_rpc", 30000},
                                         {"timeout_connection", 25000},
                                         {"timeout_ping", 30000},
                                         {"timeout_http", 30000},
                                         {"timeout_background", 10000},
                                         {"url_shop", "https://shop.test/"}})}})
        .ToString();
}

// The client's config takes the game config and the achievements from http.
inline void ServeConfigFrom(const HttpTestServer& http) {
    auto config = std::make_shared<ServedConfig>();
    config->achievements = http.Url("/achieves_{0}.json");
    config->SetGameConfig(http.Url("/config.json"));
    engine::Services::Get<Client>()->ReplaceConfig(config);
}

}  // namespace e2e
