#include "account/RemoteConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/timer/ManualTimers.h"
#include "foundation/Http.h"
#include "foundation/Settings.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"

namespace {

using accounttest::AccountTest;

std::string ClientFile(const std::string& client) {
    return R"({"servers": [{"host": "127.0.0.1", "port": 1}], "client": {)" + client + "}}";
}

const std::string SERVED = ClientFile(
    R"("interval_reconnect": 2500.5, "timeout_rpc": 11000, "timeout_connection": 12000,
       "timeout_ping": 13000, "timeout_http": 14000, "timeout_background": 15000,
       "url_shop": "https://shop.served.example/")");
const std::string DEFAULT = ClientFile(
    R"("interval_reconnect": 7000, "timeout_rpc": 21000, "timeout_connection": 22000,
       "timeout_ping": 23000, "timeout_http": 24000, "timeout_background": 25000,
       "url_shop": "https://shop.default.example/")");

class RemoteConfigTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        WriteResource("Default.json", DEFAULT);
        remote = engine::Services::Get<RemoteConfig>();
        config->SetGameConfig(http.Url("/config.json"));
    }
    // Runs Download and waits until its answer was applied.
    void DownloadAndWait() {
        std::size_t before = http.Requests().size();
        remote->Download();
        ASSERT_TRUE(http.WaitForRequests(before + 1));
        ASSERT_TRUE(StepUntil(
            [&] { return !Settings::Load(RemoteConfig::LAST_REMOTE_CONFIG, "").empty(); }));
    }
    bool Logged(const std::string& event) const {
        for (auto& r : analytics->Of("event"))
            if (r.name == event)
                return true;
        return false;
    }
    void AdvanceMinutes(int minutes) { Step(1, minutes * 60.0f); }

    HttpTestServer http;
    RemoteConfig* remote = nullptr;
};

TEST_F(RemoteConfigTest, ServedFileSetsTheTuningValuesAndIsCached) {
    http.Route("/config.json", SERVED, "application/json");
    DownloadAndWait();
    EXPECT_DOUBLE_EQ(config->ReconnectInterval(), 2500.5);
    EXPECT_EQ(config->RPCTimeout(), 11000);
    EXPECT_EQ(config->ConnectionTimeout(), 12000);
    EXPECT_EQ(config->PingTimeout(), 13000);
    EXPECT_EQ(config->HttpTimeout(), 14000);
    EXPECT_EQ(config->BackgroundLifetime(), 15000);
    EXPECT_EQ(config->WebPurchasesUrl(), "https://shop.served.example/");
    EXPECT_EQ(Settings::Load(RemoteConfig::LAST_REMOTE_CONFIG, ""), SERVED);
    EXPECT_TRUE(Logged("Config loaded"));
    ASSERT_EQ(frontend->Of("info").size(), 1u);
    EXPECT_EQ(frontend->Of("info")[0].content, "common.loading");
}

TEST_F(RemoteConfigTest, UnreachableOrUnusableFileFallsBackToDefault) {
    http.Route("/config.json", HttpTestServer::Response{404, "gone"});
    DownloadAndWait();
    EXPECT_TRUE(Logged("Config load fail, use default"));
    EXPECT_EQ(analytics->Of("event").back().parameters.Find("Param").AsString(), "ERROR");
    EXPECT_EQ(config->RPCTimeout(), 21000);
    EXPECT_EQ(Settings::Load(RemoteConfig::LAST_REMOTE_CONFIG, ""), DEFAULT);

    // A file without "timeout_http": the values before it stay applied, nothing is cached from
    // it, and "Default" follows.
    Settings::Save(RemoteConfig::LAST_REMOTE_CONFIG, std::string());
    Settings::Save(RemoteConfig::LAST_TIME_KEY, 0);
    config->SetHttpTimeout(30000);
    const std::string partial = ClientFile(
        R"("interval_reconnect": 1000, "timeout_rpc": 2000, "timeout_connection": 3000,
           "timeout_ping": 4000, "timeout_background": 6000, "url_shop": "x")");
    EXPECT_FALSE(remote->ParseConfig(partial));
    EXPECT_EQ(config->RPCTimeout(), 2000);
    EXPECT_EQ(config->PingTimeout(), 4000);
    EXPECT_EQ(config->HttpTimeout(), 30000);
    EXPECT_EQ(Settings::Load(RemoteConfig::LAST_REMOTE_CONFIG, ""), "");
    EXPECT_EQ(analytics->Of("error").back().name.rfind("RemoteConfig parse config error: ", 0), 0u);

    http.Route("/config.json", partial, "application/json");
    DownloadAndWait();
    EXPECT_EQ(config->HttpTimeout(), 24000);
    EXPECT_EQ(Settings::Load(RemoteConfig::LAST_REMOTE_CONFIG, ""), DEFAULT);
}

TEST_F(RemoteConfigTest, FileValuesOutsideTheirRangeAreLoggedAndTakeTheDefault) {
    ASSERT_TRUE(remote->ParseConfig(SERVED));
    const std::string wild = ClientFile(
        R"("interval_reconnect": -5, "timeout_rpc": 0, "timeout_connection": 99999999999,
           "timeout_ping": -1, "timeout_http": 2147483647, "timeout_background": -1,
           "url_shop": "file:///etc/passwd")");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(remote->ParseConfig(wild));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(config->ReconnectInterval(), 5000);
    EXPECT_EQ(config->RPCTimeout(), 30000);
    EXPECT_EQ(config->ConnectionTimeout(), 25000);
    EXPECT_EQ(config->PingTimeout(), 4000);
    EXPECT_EQ(config->HttpTimeout(), 30000);
    EXPECT_EQ(config->BackgroundLifetime(), 10000);
    EXPECT_EQ(config->WebPurchasesUrl(), DefaultConfig::DEFAULT_WEB_PURCHASES_URL);
    for (const char* key : {"interval_reconnect", "timeout_rpc", "timeout_connection",
                            "timeout_ping", "timeout_http", "timeout_background", "url_shop"})
        EXPECT_NE(log.find(key), std::string::npos) << key << "\n" << log;

    // The cached text is checked again each time it is applied.
    ASSERT_TRUE(remote->ParseConfig(SERVED));
    remote->Download();
    EXPECT_EQ(config->BackgroundLifetime(), 15000);
    Settings::Save(RemoteConfig::LAST_REMOTE_CONFIG, wild);
    remote->Download();
    EXPECT_EQ(config->BackgroundLifetime(), 10000);
    EXPECT_TRUE(http.Requests().empty());
}

TEST_F(RemoteConfigTest, AnUnusableFileIsReportedByAnExcerpt) {
    const std::string body = "{\"client\": " + std::string(100 * 1024, '[');
    EXPECT_FALSE(remote->ParseConfig(body));
    std::string name = analytics->Of("error").back().name;
    EXPECT_EQ(name.rfind("RemoteConfig parse config error: {\"client\": [[[", 0), 0u);
    EXPECT_LT(name.size(), 1024u);
    EXPECT_NE(name.find("(" + std::to_string(body.size()) + " bytes)"), std::string::npos);
    EXPECT_LT(analytics->Of("error").back().parameters.ToString().size(), 2048u);
}

TEST_F(RemoteConfigTest, CacheServesSixtyMinutesOnTheClock) {
    http.Route("/config.json", SERVED, "application/json");
    DownloadAndWait();
    config->SetRPCTimeout(1);

    AdvanceMinutes(30);
    EXPECT_TRUE(remote->IsWaitMode());
    remote->Download();
    EXPECT_EQ(config->RPCTimeout(), 11000) << "the cached text is applied again";
    ASSERT_TRUE(testsupport::StepPastHttpMarker(http, [this] { Step(); }));
    EXPECT_EQ(http.Connections(), 2u) << "the first download and the marker";

    AdvanceMinutes(61);
    EXPECT_FALSE(remote->IsWaitMode());
    DownloadAndWait();
    EXPECT_EQ(http.Requests().back().Path, "/config.json");
    EXPECT_EQ(http.Connections(), 3u);
}

TEST_F(RemoteConfigTest, PackagedDefaultParsesAndNamesOnlyLoopbackServers) {
    std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/resources/Default.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(remote->ParseConfig(text.str()));
    Json servers = Json::Parse(text.str())["servers"];
    ASSERT_FALSE(servers.Empty());
    for (const Json& server : servers.Elements())
        EXPECT_EQ(server["host"].AsString(), "127.0.0.1");
    // Its web addresses stay on this machine too: nothing asks a name server.
    Json packaged = Json::Parse(text.str());
    for (const std::string& url :
         {packaged["static_url"].AsString(), packaged["avatar_url"].AsString(),
          packaged["client"]["url_shop"].AsString()})
        EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
}

class RemoteConfigRequestTest : public RemoteConfigTest {
protected:
    void SetUp() override {
        RemoteConfigTest::SetUp();
        auto* connector = engine::Services::Get<Connector>();
        connector->SetTimers(std::make_shared<engine::ManualTimers>());
        bool up = false;
        connector->Use("user")->Connect(
            lobby.Host(), lobby.Port(), [&] { up = true; }, {}, false);
        ASSERT_TRUE(StepUntil([&] { return up; }));
        values = {{"interval_reconnect", "900.5"},
                  {"timeout_rpc", "901"},
                  {"timeout_connection", "902"},
                  {"timeout_ping", "903"},
                  {"timeout_http", "904"},
                  {"timeout_background", "905"},
                  {"url_shop", "\"https://shop.cfg.example/\""},
                  {"specials", "true"},
                  {"specials_timeout", "15"},
                  {"specials_clear", "[3,7]"}};
        lobby.Respond("CFG", [this](const LineServer::Request& r) {
            std::string key = Json::Parse(r.Fields.at(0)).AsString();
            for (auto& [k, v] : values)
                if (k == key)
                    return std::vector<std::string>{LineServer::ReplyLine(r, {v})};
            return std::vector<std::string>{LineServer::ErrorLine(r, "A")};
        });
    }
    std::vector<std::string> AskedKeys() {
        std::vector<std::string> keys;
        for (auto& r : lobby.Requests())
            if (r.Code == "CFG")
                keys.push_back(Json::Parse(r.Fields.at(0)).AsString());
        return keys;
    }

    LineServer lobby;
    std::vector<std::pair<std::string, std::string>> values;
};

TEST_F(RemoteConfigRequestTest, StaleCacheAsksEveryValueAndTheFile) {
    http.Route("/config.json", SERVED, "application/json");
    Settings::Save("special-3", true);
    Settings::Save("special-7", true);
    Settings::Save("special-8", true);
    remote->RequestAppConfigs();
    ASSERT_TRUE(lobby.WaitFor([&] { return AskedKeys().size() == 10; }));
    ASSERT_TRUE(StepUntil(
        [&] { return config->SpecialsTimeout == 15 && !Settings::Load("special-7", true); }));
    EXPECT_EQ(AskedKeys().front(), "interval_reconnect");
    EXPECT_TRUE(config->SpecialsState);
    EXPECT_FALSE(Settings::Load("special-3", true));
    EXPECT_TRUE(Settings::Load("special-8", false));
    EXPECT_TRUE(http.WaitForRequests(1));
}

TEST_F(RemoteConfigRequestTest, FreshCacheAsksOnlyTheSpecials) {
    http.Route("/config.json", SERVED, "application/json");
    DownloadAndWait();
    AdvanceMinutes(30);
    remote->RequestAppConfigs();
    ASSERT_TRUE(StepUntil([&] { return config->SpecialsTimeout == 15; }));
    ASSERT_TRUE(StepUntil([&] { return AskedKeys().size() == 3; }));
    EXPECT_EQ(AskedKeys(),
              (std::vector<std::string>{"specials", "specials_timeout", "specials_clear"}));
    EXPECT_EQ(config->RPCTimeout(), 11000);
    ASSERT_TRUE(testsupport::StepPastHttpMarker(http, [this] { Step(); }));
    EXPECT_EQ(http.Connections(), 2u) << "the first download and the marker";
}

TEST_F(RemoteConfigRequestTest, AskedValuesOutsideTheirRangeAreLoggedAndTakeTheDefault) {
    // Neither file applies anything here: only the answers to "CFG" reach the configuration.
    http.Route("/config.json", "not json", "application/json");
    WriteResource("Default.json", "not json");
    config->SetReconnectInterval(1111);
    config->SetRPCTimeout(1111);
    config->SetConnectionTimeout(1111);
    config->SetPingTimeout(1111);
    config->SetHttpTimeout(1111);
    config->SetBackgroundLifetime(1111);
    config->SpecialsTimeout = 1111;
    values = {{"interval_reconnect", "-1"},
              {"timeout_rpc", "0"},
              {"timeout_connection", "1e12"},
              {"timeout_ping", "-4000"},
              {"timeout_http", "9999999999"},
              {"timeout_background", "-1"},
              {"url_shop", "\"javascript:alert(1)\""},
              {"specials", "true"},
              {"specials_timeout", "-5"},
              {"specials_clear", "[]"}};
    testing::internal::CaptureStderr();
    remote->RequestAppConfigs();
    bool applied = StepUntil([&] {
        return config->ReconnectInterval() == 5000 && config->RPCTimeout() == 30000 &&
               config->ConnectionTimeout() == 25000 && config->PingTimeout() == 4000 &&
               config->HttpTimeout() == 30000 && config->BackgroundLifetime() == 10000 &&
               config->SpecialsTimeout == 720 && config->SpecialsState;
    });
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(applied) << config->BackgroundLifetime() << "\n" << log;
    EXPECT_EQ(config->WebPurchasesUrl(), DefaultConfig::DEFAULT_WEB_PURCHASES_URL);
    EXPECT_NE(log.find("timeout_background"), std::string::npos) << log;
    EXPECT_NE(log.find("specials_timeout"), std::string::npos) << log;
}

TEST_F(RemoteConfigRequestTest, ARefusalWithABigFieldIsReportedByAnExcerpt) {
    const std::string big = "\"" + std::string(100 * 1024, 'f') + "\"";
    lobby.Respond("CFG", [&big](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "A", {big})};
    });
    remote->Request("our_games", {}, true);
    ASSERT_TRUE(StepUntil([&] { return analytics->Of("error").size() == 2; }));
    for (const auto& record : analytics->Of("error")) {
        EXPECT_LT(record.name.size() + record.parameters.ToString().size(), 2048u)
            << record.name.substr(0, 80);
    }
    EXPECT_EQ(analytics->Of("error")[0].name.rfind("Client remote config access denied: [\"A\"", 0),
              0u);
}

TEST_F(RemoteConfigRequestTest, RefusalIsLoggedAndOnlyALoudRequestShowsIt) {
    std::vector<Json> answers;
    remote->Request(
        "our_games", [&](Json reply) { answers.push_back(reply); }, false);
    remote->Request(
        "user_update_price", [&](Json reply) { answers.push_back(reply); }, true);
    ASSERT_TRUE(StepUntil([&] { return analytics->Of("error").size() == 4; }));
    Step(3);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].IsAbsent());
    ASSERT_EQ(frontend->Of("error").size(), 1u);
    EXPECT_EQ(frontend->Of("error")[0].content, "errors.user-A");
    EXPECT_EQ(analytics->Of("error")[0].name.rfind("Client remote config access denied: [\"A\"", 0),
              0u);
    EXPECT_EQ(analytics->Of("error")[1].name, "Client remote config fail: A");

    values.push_back({"our_games", "[1,2]"});
    remote->Request(
        "our_games", [&](Json reply) { answers.push_back(reply); }, false);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].ToString(), R"([[1,2],["our_games"]])");
}

}  // namespace
