/*
 * Drives the Client service through login, redirects, retries, push tokens and server messages,
 * with a scripted lobby and a loopback HTTP server that hands out the server list. A test either
 * calls the client's handlers directly or lets real traffic pass through the lobby, then moves the
 * engine on with Step or StepUntil. Results are read from the recording frontend, the
 * configuration, the settings and the lobby's request record. Replies have to be scripted before
 * the action that asks for them, and scripted callbacks run on the server's thread.
 */
#include "account/Client.h"

#include <gtest/gtest.h>

#include <atomic>

#include <string>
#include <vector>

#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Settings.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Push.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"

namespace accounttest {
namespace {

// The frontend of the account tests, also recording warnings.
class ClientFrontend : public RecordingFrontend {
public:
    // Files the warning among the other messages under its own kind, so that Of("warning") finds
    // it, and keeps the callback instead of running it.
    void PopupWarning(const std::string& content, std::function<void()> callback) override {
        messages.push_back({"warning", content, std::move(callback)});
    }
};

class ClientTest : public AccountTest {
protected:
    void SetUp() override {
        // Nothing may ever look for the configured hosts: the server list comes from here.
        http.Route("/config.json", ServerList(lobby.Port()), "application/json");
        // The second field is the server clock, the value that the clock tests further down
        // replace. The scripts are in place before the base SetUp starts the engine.
        lobby.Reply("ID2", {"6", "1767000000000"});
        lobby.Respond("CFG", testsupport::ConfigReply);
        AccountTest::SetUp();
    }
    // Every engine, restarts included, gets the recording frontend and the served server list.
    void OnEngineStarted() override {
        AccountTest::OnEngineStarted();
        // The raw pointer is taken before ownership moves to the Frontend service. It is valid for
        // this engine only, which is why it is fetched anew on each start.
        auto port = std::make_unique<ClientFrontend>();
        frontend = port.get();
        engine::Services::Get<Frontend>()->SetPort(std::move(port));
        client = engine::Services::Get<Client>();
        config->SetGameConfig(http.Url("/config.json"));
    }
    void TearDown() override {
        lobby.Stop();
        AccountTest::TearDown();
    }

    static std::string ServerList(int port, bool secure = false) {
        return Json::Object({{"servers",
                              Json::Array({Json::Object(
                                  {{"host", "127.0.0.1"}, {"port", port}, {"secure", secure}})})}})
            .ToString();
    }
    // Logs in as account 7 on the scripted lobby.
    void LogIn() {
        // Replaces the script for "A", so a test that wants other login replies sets them after
        // this call. A failing ASSERT_TRUE leaves just this helper, not the test that called it.
        lobby.Reply("A", {});
        engine::Services::Get<User>()->SetData(Json::Object({{"id", 7}, {"pwd", "cookie-7"}}));
        Settings::Save(Client::LAST_SERVER_KEY, ServerList(lobby.Port()));
        client->Connect();
        ASSERT_TRUE(StepUntil([&] { return client->IsAuthorized(); }));
    }
    // Counts over the whole test, earlier logins included, so later expectations are running
    // totals.
    int Sent(const std::string& code) const {
        int count = 0;
        for (const auto& request : lobby.Requests())
            count += request.Code == code ? 1 : 0;
        return count;
    }
    // Builds a refused login as the handler receives it: AuthError("UW") is ["UW", "ERROR",
    // "user", "A", [7, "cookie-7"]]. A field, such as the address of a redirect, goes in directly
    // after the code.
    static Json AuthError(const std::string& code, Json field = Json()) {
        Json reply = Json::Array({Json(code)});
        if (field)
            reply.Add(field);
        for (Json tail : {Json("ERROR"), Json("user"), Json("A"), Json::Array({7, "cookie-7"})})
            reply.Add(tail);
        return reply;
    }

    LineServer lobby;
    HttpTestServer http;
    Client* client = nullptr;
    ClientFrontend* frontend = nullptr;
};

TEST_F(ClientTest, AnotherServerIsReachedTheWayItsRecordSays) {
    // The record comes over the link that asked for the login: its "secure" is taken as sent.
    struct Case {
        bool currentSecure;
        Json secure;  // absent: the record has no "secure"
        bool expected;
    };
    // The third case matters most: a record without "secure" means a plain link, even when the
    // current link is secure. The setting is not carried over.
    const std::vector<Case> cases = {
        {false, Json(), false},     {false, Json(true), true}, {true, Json(), false},
        {true, Json(false), false}, {true, Json(true), true},
    };
    for (const Case& c : cases) {
        RestartEngine();  // one redirect per run: a second one in a row takes a retry
        // Port 1 differs from the lobby's, so finding the lobby's port afterwards proves that the
        // record was taken over.
        config->SetUserServer(ServerData("127.0.0.1", 1, c.currentSecure, ""));
        Json address = Json::Object({{"host", "127.0.0.1"}, {"port", lobby.Port()}});
        if (c.secure)
            address.Set("secure", c.secure);
        client->OnAuthServer(AuthError("AAS", address));
        ServerData server = config->UserServer();
        EXPECT_EQ(server.Port, lobby.Port());
        EXPECT_EQ(server.IsUseSSL, c.expected)
            << "from " << c.currentSecure << " with " << address.ToString();
        // No dialog and no retry counted for a redirect.
        EXPECT_TRUE(frontend->messages.empty());
        EXPECT_EQ(client->ReconnectTries(), 0);
    }
}

TEST_F(ClientTest, APushTokenTheServerAnsweredIsSettled) {
    LogIn();
    // The refusal is shown as an error, yet the token is stored all the same: any answer from the
    // server settles it, not just an acceptance.
    lobby.ReplyError("TG", "X");
    client->OnToken(std::string("token-1"));
    ASSERT_TRUE(StepUntil([&] { return !frontend->Of("error").empty(); }));
    EXPECT_EQ(frontend->Of("error")[0].content, "errors.user-X");
    EXPECT_EQ(Push::Token(), "token-1");

    // Every login asks the plug-in again: a refused token is not sent a second time.
    client->OnToken(std::string("token-1"));
    // Four steps make one second of game time, enough for a wrong upload to reach the lobby before
    // the count is taken.
    Step(4);
    EXPECT_EQ(Sent("TG"), 1);
    EXPECT_EQ(frontend->Of("error").size(), 1u);

    // A new token goes out.
    lobby.Reply("TG", {});
    client->OnToken(std::string("token-2"));
    ASSERT_TRUE(StepUntil([&] { return Push::Token() == "token-2"; }));
    EXPECT_EQ(Sent("TG"), 2);

    // A stored token, an empty one and none are not sent.
    client->OnToken(std::string("token-2"));
    client->OnToken(std::string());
    client->OnToken(std::nullopt);
    Step(4);
    EXPECT_EQ(Sent("TG"), 2);
}

TEST_F(ClientTest, EachTokenReplySettlesTheTokenItWasSentFor) {
    LogIn();
    int uploads = 0;
    // The second upload is refused and the others are accepted. The counter is touched only by
    // this callback, on the server's thread.
    lobby.Respond("TG", [&uploads](const LineServer::Request& request) {
        return std::vector<std::string>{++uploads == 2 ? LineServer::ErrorLine(request, "X")
                                                       : LineServer::ReplyLine(request, {})};
    });
    // The plug-in reports a second token before the first one's answer is in.
    client->OnToken(std::string("token-a"));
    client->OnToken(std::string("token-b"));
    // The error belongs to the second upload, so token-b has been answered once it appears.
    ASSERT_TRUE(StepUntil([&] { return !frontend->Of("error").empty(); }));
    Step(4);
    EXPECT_EQ(Push::Token(), "token-b");

    // Neither goes out again while it is the one the server last answered about.
    client->OnToken(std::string("token-b"));
    Step(4);
    EXPECT_EQ(Sent("TG"), 2);
    // token-a was accepted earlier, but the last answer was about token-b. One token is
    // remembered, not a history, so this one goes out a third time.
    client->OnToken(std::string("token-a"));
    ASSERT_TRUE(StepUntil([&] { return Push::Token() == "token-a"; }));
    EXPECT_EQ(Sent("TG"), 3);
}

TEST_F(ClientTest, ATokenWhoseUploadTimedOutGoesOutAgain) {
    auto* connector = engine::Services::Get<Connector>();
    // The manual timers have to be in place before the user connection is made; the assertion
    // guards that order.
    ASSERT_FALSE(connector->HasConnection(Connector::USER));
    auto timers = std::make_shared<engine::ManualTimers>();
    connector->SetTimers(timers);
    // The link itself stays up meanwhile: no ping rule drops it. The lobby's tuning values,
    // which may come in after the login, say the same.
    config->SetPingTimeout(10 * 60 * 1000);
    config->SetRPCTimeout(2000);
    lobby.Respond("CFG", [](const LineServer::Request& request) {
        // Fields arrive as JSON text with quotes around strings, so the key is searched for
        // instead of compared.
        if (!request.Fields.empty() && request.Fields[0].find("timeout_rpc") != std::string::npos)
            return std::vector<std::string>{LineServer::ReplyLine(request, {"2000"})};
        if (!request.Fields.empty() && request.Fields[0].find("timeout_ping") != std::string::npos)
            return std::vector<std::string>{LineServer::ReplyLine(request, {"300000"})};
        return testsupport::ConfigReply(request);
    });
    LogIn();
    lobby.Silence("TG");
    client->OnToken(std::string("token-1"));
    // The clock may move only after the upload has arrived; advanced earlier, it would not count
    // towards this request's time-out.
    ASSERT_TRUE(lobby.WaitForRequest("TG").has_value());
    // No reply within the time-out: the connection answers "RT" itself.
    timers->Advance(std::chrono::seconds(5));
    ASSERT_TRUE(StepUntil([&] { return !frontend->Of("error").empty(); }));
    // A time-out says nothing about the token, so it is not stored. A refusal by the server, in
    // contrast, settles it.
    EXPECT_FALSE(Push::Token().has_value());
    lobby.Reply("TG", {});
    client->OnToken(std::string("token-1"));
    ASSERT_TRUE(StepUntil([&] { return Push::Token() == "token-1"; }));
    EXPECT_EQ(Sent("TG"), 2);
}

TEST_F(ClientTest, ATokenWhoseUploadWasLostWithTheLinkGoesOutAfterTheNextLogin) {
    LogIn();
    lobby.Silence("TG");
    client->OnToken(std::string("token-1"));
    // Makes sure that the upload has left the client before the link is cut; otherwise the test
    // would cover a token that was never sent.
    ASSERT_TRUE(lobby.WaitForRequest("TG").has_value());
    // The link drops with the upload unanswered: its reply never comes.
    lobby.Drop();
    auto* user = engine::Services::Get<Connector>()->Use(Connector::USER);
    // The new login must wait until the client has noticed the loss.
    ASSERT_TRUE(StepUntil([&] { return !user->IsConnected(); }));
    lobby.Reply("TG", {});
    client->Connect();
    // Authorization alone could be left over from the first login, so the link is checked too.
    ASSERT_TRUE(StepUntil([&] { return client->IsAuthorized() && user->IsConnected(); }));
    client->OnToken(std::string("token-1"));
    ASSERT_TRUE(StepUntil([&] { return Push::Token() == "token-1"; }));
    EXPECT_EQ(Sent("TG"), 2);
}

TEST_F(ClientTest, ATokenBeforeTheLoginIsIgnored) {
    client->OnToken(std::string("early"));
    LogIn();
    lobby.Reply("TG", {});
    // The later token goes over the same link, after anything the early one could have sent.
    client->OnToken(std::string("later"));
    ASSERT_TRUE(StepUntil([&] { return Sent("TG") >= 1; }));
    // The request list is copied and reduced to the token uploads, since the login has left
    // requests of its own in it.
    auto tokens = lobby.Requests();
    std::erase_if(tokens, [](const LineServer::Request& r) { return r.Code != "TG"; });
    ASSERT_EQ(tokens.size(), 1u);
    // The field holds the JSON text of the token, hence the quotes inside the expected string.
    EXPECT_EQ(tokens[0].Fields, std::vector<std::string>{"\"later\""});
}

TEST_F(ClientTest, TwoRetriesPerRunThenTheWarningWithSupport) {
    // No step is made between the calls, so both retries are taken while the first is still
    // waiting. The third call finds none left: it shows the warning and leaves the count at 2.
    for (int i = 0; i < 2; ++i)
        client->Reconnect();
    EXPECT_EQ(client->ReconnectTries(), 2);
    EXPECT_TRUE(frontend->dialogs.empty());
    client->Reconnect();
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].title, "headers.warning");
    EXPECT_EQ(frontend->dialogs[0].content, "client.connection-fail");
    EXPECT_EQ(frontend->dialogs[0].buttons, "buttons.close-support");
    EXPECT_EQ(client->ReconnectTries(), 2);

    // The second retry replaced the first: one connect after the longest delay.
    Step(static_cast<int>(Client::TIMEOUT_RANGE_MAX * 4) + 4);
    ASSERT_TRUE(StepUntil([&] { return lobby.Accepted() >= 1; }));
    Step(20);
    // Another retry would begin with the server list, before the marker.
    ASSERT_TRUE(testsupport::StepPastHttpMarker(http, [this] { eng().Step(0); }));
    EXPECT_EQ(http.Connections(), 2u) << "the list and the marker";
    EXPECT_EQ(lobby.Accepted(), 1);
}

TEST_F(ClientTest, AServerThatKeepsRedirectingUsesUpTheRetries) {
    // "AAS" naming the same server again and again.
    lobby.ReplyError("A", "AAS",
                     {Json::Object({{"host", "127.0.0.1"}, {"port", lobby.Port()}}).ToString()});
    engine::Services::Get<User>()->SetData(Json::Object({{"id", 7}, {"pwd", "cookie-7"}}));
    Settings::Save(Client::LAST_SERVER_KEY, ServerList(lobby.Port()));
    client->Connect();
    // The limit of 50 logins ends the wait if the redirects never stop, and the next assertion
    // then fails.
    ASSERT_TRUE(StepUntil([&] { return !frontend->dialogs.empty() || Sent("A") > 50; }));
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].content, "client.connection-fail");
    // The first redirect is free; each one after it in a row took a retry.
    EXPECT_EQ(Sent("A"), 2 + config->MaxReconnectTries);
    EXPECT_EQ(client->ReconnectTries(), config->MaxReconnectTries);
    // Waits out the longest retry delay, so a login still pending behind the warning would be
    // counted.
    Step(static_cast<int>(Client::TIMEOUT_RANGE_MAX * 4) + 4);
    EXPECT_EQ(Sent("A"), 2 + config->MaxReconnectTries);
}

TEST_F(ClientTest, ARedirectAfterACompletedLoginIsFreeAgain) {
    LogIn();
    // The login made by LogIn is not counted, as this script takes over afterwards. Odd logins are
    // redirected and even ones accepted, so each Connect below takes two.
    std::atomic<int> logins = 0;  // counted on the server's thread
    lobby.Respond("A", [&](const LineServer::Request& request) {
        // Every other login is sent elsewhere, and the next one there succeeds.
        std::string there =
            Json::Object({{"host", "127.0.0.1"}, {"port", lobby.Port()}}).ToString();
        return std::vector<std::string>{++logins % 2 == 1
                                            ? LineServer::ErrorLine(request, "AAS", {there})
                                            : LineServer::ReplyLine(request, {})};
    });
    // Four redirects in a row would use up the free one and both retries. They pass because the
    // completed login in between makes the next one free again.
    for (int run = 1; run <= 4; ++run) {
        client->Connect();
        ASSERT_TRUE(StepUntil([&] { return logins == 2 * run && client->IsAuthorized(); })) << run;
    }
    EXPECT_EQ(client->ReconnectTries(), 0);
    EXPECT_TRUE(frontend->dialogs.empty());
}

TEST_F(ClientTest, TheFinalWarningStopsTheAutomaticReconnects) {
    auto* connector = engine::Services::Get<Connector>();
    ASSERT_FALSE(connector->HasConnection(Connector::USER));
    auto timers = std::make_shared<engine::ManualTimers>();
    connector->SetTimers(timers);
    LineServer gone;
    // The port was just in use and has been released, so connecting to it should be refused
    // quickly instead of waiting for a time-out.
    const int deadPort = gone.Port();
    gone.Stop();
    http.Route("/config.json", ServerList(deadPort), "application/json");
    Settings::Save(Client::LAST_SERVER_KEY, ServerList(deadPort));
    // Failures are counted from the error reports, because a failed connect that is retried shows
    // no dialog.
    auto failures = [&] {
        int count = 0;
        for (const auto& record : analytics->Of("error"))
            count += record.name.rfind("Client OnConnect fail", 0) == 0 ? 1 : 0;
        return count;
    };
    client->Connect();
    for (int failure = 1; failure <= 3; ++failure) {
        // A slow machine may see two failures between two looks; the count is checked below.
        ASSERT_TRUE(StepUntil([&] { return failures() >= failure; })) << failure;
        // Lets the longest retry delay pass after the first two failures. The third has no retry
        // left and brings the warning instead.
        if (failure < 3)
            Step(static_cast<int>(Client::TIMEOUT_RANGE_MAX * 4) + 4);
    }
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].content, "client.connection-fail");

    // The connection's own reconnect timer stays quiet for as long as nobody chooses to go on.
    for (int second = 0; second < 60; ++second) {
        timers->Advance(std::chrono::seconds(1));
        Step(4);
    }
    EXPECT_EQ(failures(), 3);
    EXPECT_EQ(frontend->dialogs.size(), 1u);

    // The player starts over: one more failed connect shows the warning once more.
    frontend->dialogs[0].callback(0);
    client->Connect();
    ASSERT_TRUE(StepUntil([&] { return failures() == 4; }));
    Step(4);
    EXPECT_EQ(frontend->dialogs.size(), 2u);
}

TEST_F(ClientTest, LongServerTextsReachTheReportsAsExcerpts) {
    // Three ways in are tried with 100 KiB of text: the code of a refused login, the hello and the
    // server list. At least three records must exist, or the size check would pass with nothing to
    // look at.
    const std::string code(100 * 1024, 'E');
    client->OnAuthServer(AuthError(code));
    client->OnHelloServer(Json::Array({code}));
    client->SetServerFromConfig(std::string(100 * 1024, 'x'));
    ASSERT_GE(analytics->records.size(), 3u);
    for (const auto& record : analytics->records)
        EXPECT_LT(record.name.size() + record.parameters.ToString().size(), 2048u)
            << record.kind << " " << record.name.substr(0, 60);
}

TEST_F(ClientTest, TheRetryWaitsThreeToFifteenSeconds) {
    Settings::Save(Client::LAST_SERVER_KEY, ServerList(lobby.Port()));
    // A fixed seed makes the random delay the same in each run.
    client->Random().seed(1);
    client->Reconnect();
    Step(11);  // 2.75 s of game time
    // An early retry would have fetched the server list before the marker went out.
    ASSERT_TRUE(testsupport::StepPastHttpMarker(http, [this] { eng().Step(0); }));
    EXPECT_EQ(http.Connections(), 1u) << "the marker only";
    EXPECT_EQ(lobby.Accepted(), 0);
    // With the 11 steps before, 61 quarter seconds make 15.25 s, just past the longest delay.
    Step(50);  // past 15 s
    ASSERT_TRUE(StepUntil([&] { return lobby.Accepted() == 1; }));
    // The retry forgot the last server and fetched the list again.
    EXPECT_EQ(http.Requests().size(), 2u) << "the marker and the list";
}

TEST_F(ClientTest, ServerListsAreReadSafely) {
    // This is the built-in list, with the lobby's port, so its use can be told from the 1234 of
    // the last case.
    WriteResource("Default.json", ServerList(lobby.Port()));
    struct Case {
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"not json", false},
        {"{}", false},
        {R"({"servers": 3})", false},
        {R"({"servers": [{"host": "h"}]})", false},
        {R"({"servers": [{"host": "h", "port": 0}]})", false},
        {R"({"servers": []})", true},  // the built-in list takes over
        {ServerList(1234, true), true},
    };
    int tries = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(client->SetServerFromConfig(c.text), c.accepted) << c.text;
        tries += c.accepted ? 0 : 1;
        // Each refused text takes a retry until both are gone: the count goes 1, 2 and stays at 2
        // for the remaining cases.
        EXPECT_EQ(client->ReconnectTries(), std::min(tries, 2)) << c.text;
    }
    EXPECT_EQ(config->UserServer().Port, 1234);
    EXPECT_TRUE(config->UserServer().IsUseSSL);

    client->SetServerFromConfig(R"({"servers": [], "static_url": "https://cdn.test/s"})");
    // The empty list was accepted, and the port changed from 1234 back to that of the built-in
    // list.
    EXPECT_EQ(config->UserServer().Port, lobby.Port());
}

TEST_F(ClientTest, OnlyWebAddressesFromTheServerListAreTaken) {
    const std::string base = config->StaticUrl();
    client->SetServerFromConfig(
        R"({"servers": [{"host": "h", "port": 1}], "static_url": "file:///etc",
            "avatar_url": "https://avatars.test/a"})");
    // The file address must leave both the value in use and the stored setting untouched, while
    // the web address in the same list is taken and saved. Each address is judged by itself.
    EXPECT_EQ(config->StaticUrl(), base);
    EXPECT_EQ(Settings::Load<std::string>(config->StaticUrlKey, ""), "");
    EXPECT_EQ(config->AvatarsUrl(), "https://avatars.test/a");
    EXPECT_EQ(Settings::Load<std::string>(config->AvatarsUrlKey, ""), "https://avatars.test/a");
}

TEST_F(ClientTest, AForcedUpdateOpensOnlyAWebAddress) {
    struct Case {
        std::string url;
        int button;
        bool opened;
        bool quit;
    };
    // Button 1 is the update and button 0 the cancel, which quits the app. The quit request is not
    // reset between cases, so the case that quits comes last.
    const std::vector<Case> cases = {
        {"https://store.test/app", 1, true, false},
        {"javascript:alert(1)", 1, false, false},
        {"file:///etc/passwd", 1, false, false},
        {"https://store.test/app", 0, false, true},
    };
    for (const Case& c : cases) {
        frontend->dialogs.clear();
        eng().device().openedUrls.clear();
        client->OnForceUpdate(Json::Array({c.url, "Update now"}));
        EXPECT_TRUE(frontend->dialogs.empty());  // after 0.15 s
        // One step is 0.25 s, which passes the 0.15 s delay of the dialog.
        Step(1);
        ASSERT_EQ(frontend->dialogs.size(), 1u) << c.url;
        EXPECT_EQ(frontend->dialogs[0].content, "Update now");
        EXPECT_EQ(frontend->dialogs[0].buttons, "common.cancel-update");
        frontend->dialogs[0].callback(c.button);
        EXPECT_EQ(eng().device().openedUrls.size(), c.opened ? 1u : 0u) << c.url;
        EXPECT_EQ(eng().QuitRequested(), c.quit) << c.url;
    }
}

TEST_F(ClientTest, RejoinIsKeptOutsideTheTableOnly) {
    client->OnRejoin(Json::Array({"table-1", Json::Object({{"host", "10.0.0.1"}, {"port", 9}})}));
    // The record has no "secure", which is read as false, and the table's name is kept as the
    // cookie.
    EXPECT_EQ(config->GameServer(), ServerData("10.0.0.1", 9, false, "table-1"));
    EXPECT_TRUE(Settings::Load<bool>(config->RejoinKey, false));

    frontend->scene = "Game";
    client->OnRejoin(Json::Array(
        {"table-2", Json::Object({{"host", "10.0.0.2"}, {"port", 8}, {"secure", true}})}));
    // At the table the second offer is dropped, so the server stored before stays.
    EXPECT_EQ(config->GameServer().Cookie, "table-1");
}

TEST_F(ClientTest, AnInvitationOpensItsPopupOutsideTheTable) {
    Json invite = Json::Array({12, 34, Json::Object({{"p", "code"}})});
    client->OnGameInvite(invite);
    ASSERT_EQ(frontend->customs.size(), 1u);
    EXPECT_EQ(frontend->customs[0].path, config->InviteToGamePopup);
    // The invitation is handed to the popup whole, under "game", and not split into fields.
    EXPECT_EQ(frontend->customs[0].data.ToString(), Json::Object({{"game", invite}}).ToString());
    frontend->scene = "Game";
    client->OnGameInvite(invite);
    EXPECT_EQ(frontend->customs.size(), 1u);
}

TEST_F(ClientTest, TheDeviceLanguageCountsWhenTheClientSpeaksIt) {
    for (const auto& [device, expected] : std::vector<std::pair<std::string, std::string>>{
             {"pt", "pt"}, {"it", "en"}, {"ru", "ru"}}) {
        eng().device().systemLanguage = device;
        EXPECT_EQ(client->GetDefaultLanguage(), expected) << device;
    }
}

TEST_F(ClientTest, AWrongCookieEmptiesTheProfileAndOpensTheSignIn) {
    engine::Services::Get<User>()->SetData(Json::Object({{"id", 7}, {"pwd", "cookie-7"}}));
    client->OnAuthServer(AuthError("UW"));
    // An id of -1 means that no account is loaded.
    EXPECT_EQ(engine::Services::Get<User>()->ID(), -1);
    ASSERT_EQ(frontend->customs.size(), 1u);
    EXPECT_EQ(frontend->customs[0].path, config->SignInPopup());

    // A cancelled sign-in opens the popup again a second later.
    frontend->customs[0].callback(Json::Array({"CANCEL", "GOOGLE"}));
    // Three steps are 0.75 s, too early for the popup; the two after them reach 1.25 s, past the
    // second it waits.
    Step(3);
    EXPECT_EQ(frontend->customs.size(), 1u);
    Step(2);
    EXPECT_EQ(frontend->customs.size(), 2u);
}

TEST_F(ClientTest, AnAlertWarnsTwoSecondsLaterWithTheServersText) {
    client->OnAlert(Json::Array({"Maintenance at noon"}));
    Step(7);  // 1.75 s
    EXPECT_TRUE(frontend->Of("warning").empty());
    // The eighth step brings game time to exactly 2 s.
    Step(1);
    ASSERT_EQ(frontend->Of("warning").size(), 1u);
    EXPECT_EQ(frontend->Of("warning")[0].content, "Maintenance at noon");
}

TEST_F(ClientTest, TheLobbyStatesShowConnectingAndForgetTheLists) {
    auto* user = engine::Services::Get<User>();
    user->SetData(Json::Object({{"id", 7},
                                {"cl", Json::Array({Json::Object({{"id", 1}})})},
                                {"al", Json::Array({1, 2})}}));
    user->ContactsListInited = true;
    // Taken before the disconnect, this handle shows whether the list is emptied in place. Code
    // that holds the same list must see it empty, which a newly assigned list would not achieve.
    Json contacts = user->ContactsList();
    client->OnStateChanged(ConnectionState::CONNECTING);
    ASSERT_EQ(frontend->Of("info").size(), 1u);
    EXPECT_EQ(frontend->Of("info")[0].content, "common.connecting");
    client->OnStateChanged(ConnectionState::DISCONNECTED);
    EXPECT_FALSE(user->ContactsListInited);
    EXPECT_TRUE(contacts.Empty());  // emptied in place
    EXPECT_TRUE(user->AssetsList().Empty());
    client->OnStateChanged(ConnectionState::ERROR);
    // The count is still the one "connecting" message: neither the disconnect nor the error state
    // shows another.
    EXPECT_EQ(frontend->messages.size(), 1u);
}

TEST_F(ClientTest, LeavingTheAppAsksFirst) {
    client->OnAppExitRequest();
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].content, "client.confirm-exit");
    EXPECT_EQ(frontend->dialogs[0].buttons, "buttons.no-yes");
    // Both answers are tried on the same recorded dialog: "no" must leave the app running, and
    // "yes" asks the engine to quit.
    frontend->dialogs[0].callback(0);
    EXPECT_FALSE(eng().QuitRequested());
    frontend->dialogs[0].callback(1);
    EXPECT_TRUE(eng().QuitRequested());
}

TEST_F(ClientTest, TheEndOfTheLobbyConnectionStopsTheTokenUploads) {
    LogIn();
    // An upload sent by mistake would be answered normally, so the count of 0 below is the real
    // test. The pushed "E" is what ends the session.
    lobby.Reply("TG", {});
    lobby.Push("E");
    ASSERT_TRUE(StepUntil([&] { return !client->IsAuthorized(); }));
    client->OnToken(std::string("after-exit"));
    Step(4);
    EXPECT_EQ(Sent("TG"), 0);
    EXPECT_FALSE(engine::Services::Get<Connector>()->Use(Connector::USER)->IsConnected());
}

TEST_F(ClientTest, AHelloWithoutTheServerClockStillLogsIn) {
    // Replaces the hello scripted in SetUp by one without fields. The missing clock is reported as
    // an error, but it must not stop the login.
    lobby.Reply("ID2", {});
    LogIn();
    EXPECT_EQ(Sent("A"), 1);
    EXPECT_FALSE(analytics->Of("error").empty());
}

// A server clock that is no usable integer leaves the difference at 0 and the login goes on.
class ClientServerClockTest : public ClientTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(ClientServerClockTest, AnUnusableServerClockStillLogsIn) {
    lobby.Reply("ID2", {"6", GetParam()});
    LogIn();
    EXPECT_EQ(Sent("A"), 1);
    auto* user = engine::Services::Get<Connector>()->Use(Connector::USER);
    // Zero means that the unusable clock was dropped, not clamped or partly applied.
    EXPECT_EQ(user->TimeDiff().count(), 0);
}

// The first two values exceed 9223372036854775807, the largest signed 64-bit integer. The third is
// the smallest one: it can be stored, but subtracting a present-day time from it would overflow.
// The last holds digits inside quotes, so it is a string and not a number.
INSTANTIATE_TEST_SUITE_P(Values, ClientServerClockTest,
                         ::testing::Values("1e20", "18446744073709551615", "-9223372036854775808",
                                           "\"1767000000000\""));

}  // namespace
}  // namespace accounttest
