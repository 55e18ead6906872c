#pragma once
// The loopback peers of the benchmarks that run the whole client: the scripted lobby and the
// web server, answering what a start and a sign-in ask.

#include <string>

#include "foundation/Json.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"

namespace bench {

// The config file: the lobby at 127.0.0.1, the pictures and pages on http.
inline std::string LoopbackConfigJson(const LineServer& lobby, const HttpTestServer& http) {
    Json server = Json::Object({{"host", "127.0.0.1"}, {"port", lobby.Port()}});
    return Json::Object({{"servers", Json::Array({server})},
                         {"static_url", http.Url("")},
                         {"avatar_url", http.Url("")}})
        .ToString();
}

// The game config and the achievements on http; the hello, the login, the config and the tables
// answered by the lobby.
inline void ServeStart(LineServer& lobby, HttpTestServer& http) {
    http.Route("/config.json", LoopbackConfigJson(lobby, http), "application/json");
    http.Route("/achieves_en.json", "[]", "application/json");
    lobby.Reply("ID2", {"6", "1767000000000"});
    lobby.Reply("A", {});
    lobby.Respond("CFG", testsupport::ConfigReply);
    lobby.Reply("TG", {});
}

}  // namespace bench
