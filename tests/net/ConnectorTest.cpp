/*
 * Exercises the connector's named connections, its check of replies, the captcha retry, the
 * reconnect dialog and the passing on of settings. A recording frontend takes the place of the
 * popups: tests read what was asked and answer by calling the stored callback. LineServer plays
 * the remote end with scripted replies, and StepUntil runs frames until a reply or popup has come
 * through. Replies reach IsRequestValidated through the caller's own callback, which must hand
 * itself over so that a retry can report back to it.
 */
#include "net/Connector.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/timer/ManualTimers.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/LineServer.h"

namespace {

using accounttest::AccountTest;

// Opens the first `opens` custom popups and then fails as the popup service fails on a template
// that does not exist.
class PopupFailingFrontend : public accounttest::RecordingFrontend {
public:
    int opens = 0;
    void PopupCustom(const std::string& path, Json data,
                     std::function<void(Json)> callback) override {
        // The count is tested before it is lowered: with 1, the first call passes and the second
        // throws. A throwing call lowers it too, so a test must set it again, not add to it.
        if (opens-- <= 0)
            throw std::runtime_error("popup template not found: " + path);
        RecordingFrontend::PopupCustom(path, std::move(data), std::move(callback));
    }
};

// Gives each test a connector whose timers run on a manual clock. No test here advances that
// clock, so reconnects are triggered by direct calls.
class ConnectorTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        connector = engine::Services::Get<Connector>();
        timers = std::make_shared<engine::ManualTimers>();
        connector->SetTimers(timers);
    }
    void TearDown() override {
        connector = nullptr;
        AccountTest::TearDown();
    }
    // Connects "user" to the server and waits until the link is up on both ends.
    Connection* Connected(LineServer& server) {
        Connection* user = connector->Use(Connector::USER);
        // The connection keeps its success callback for later reconnects: no reference to a local.
        auto up = std::make_shared<bool>(false);
        user->Connect(
            server.Host(), server.Port(), [up] { *up = true; }, {}, false);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(StepUntil([&] { return *up; }));
        // The client may see the link before the server has counted the session, so both ends are
        // awaited.
        EXPECT_TRUE(server.WaitForSessions(1));
        return user;
    }

    Connector* connector = nullptr;
    std::shared_ptr<engine::ManualTimers> timers;
};

TEST_F(ConnectorTest, UseCreatesEachNamedConnectionOnceOnItsOwnObject) {
    Connection* user = connector->Use("user");
    EXPECT_EQ(connector->Use("user"), user);
    Connection* game = connector->Use("game");
    EXPECT_NE(game, user);
    EXPECT_EQ(user->Name(), "user");
    // Connections are components on the connector's own object, so destroying that object takes
    // them along.
    EXPECT_EQ(game->gameObject(), connector->gameObject());
    EXPECT_TRUE(connector->HasConnection("game"));
    // Asking for a name does not create the connection; Use does.
    EXPECT_FALSE(connector->HasConnection("chat"));
}

TEST_F(ConnectorTest, ReplyCheckWithoutCaptcha) {
    struct Case {
        const char* name;
        Json reply;
        // When true, a captcha is reported as a plain error and no popup is opened for it.
        bool isOnlyCheck;
        RequestCheck expected;
    };
    // A plain error has "ERROR" as its second element, whatever the first one is. A captcha has
    // the picture in between, so there it is the third. A captcha can be asked only if the
    // parameters to send again are present, and a wrong answer "W" only if a captcha came before
    // it.
    const Case cases[] = {
        {"absent", Json(), false, RequestCheck::SUCCESS},
        {"success with parameters", Json::Array({true, Json::Array({42})}), false,
         RequestCheck::SUCCESS},
        {"null element", Json::Array({Json::Null(), 5, "x"}), false, RequestCheck::SUCCESS},
        {"error", Json::Array({"GN", "ERROR", "game", "J", Json::Array({7})}), false,
         RequestCheck::ERROR},
        {"error, only check", Json::Array({"GN", "ERROR", "game", "J", Json::Array({7})}), true,
         RequestCheck::ERROR},
        {"ERROR text in a success reply", Json::Array({"ok", "ERROR", 3}), false,
         RequestCheck::ERROR},
        {"time-out", Json::Array({"RT", "ERROR", "user", "CR", Json::Array({42})}), false,
         RequestCheck::ERROR},
        {"captcha, only check", Json::Array({"C", "pic", "ERROR", "user", "CM", Json::Array({1})}),
         true, RequestCheck::ERROR},
        {"captcha without parameters", Json::Array({"C", "pic", "ERROR", "user", "CL"}), false,
         RequestCheck::ERROR},
        {"wrong answer without a captcha before",
         Json::Array({"W", "ERROR", "user", "CM_", Json::Array({1, "a"})}), false,
         RequestCheck::ERROR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connector->IsRequestValidated(c.reply, {}, c.isOnlyCheck), c.expected) << c.name;
    }
    EXPECT_TRUE(frontend->customs.empty()) << "no captcha popup for these";
}

TEST_F(ConnectorTest, CaptchaRoundTripRetriesWithTheAnswersUntilAccepted) {
    LineServer server;
    // Counts the "CM_" requests: the first answer is refused with "W", the second is accepted.
    int attempt = 0;
    server.Respond("CM", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "C", {"\"http://127.0.0.1/c1\""})};
    });
    server.Respond("CM_", [&attempt](const LineServer::Request& r) {
        if (++attempt == 1)
            return std::vector<std::string>{LineServer::ErrorLine(r, "W")};
        return std::vector<std::string>{LineServer::ReplyLine(r, {"true"})};
    });
    Connection* user = Connected(server);

    std::vector<Json> replies;
    int successes = 0;
    // The callback needs itself as an argument for the retry. The weak pointer avoids a cycle and
    // also tells a late delivery that the test is over.
    auto callback = std::make_shared<Connection::Callback>();
    *callback = [&, weak = std::weak_ptr<Connection::Callback>(callback)](Json data) {
        auto self = weak.lock();
        if (!self)
            return;  // a late delivery after the test body ended
        replies.push_back(data);
        if (connector->IsRequestValidated(data, *self, false) == RequestCheck::SUCCESS)
            ++successes;
    };
    user->SendRequest("CM", Json::Array({12, "hi"}), *callback, true);

    ASSERT_TRUE(StepUntil([&] { return frontend->customs.size() == 1; }));
    EXPECT_EQ(frontend->customs[0].path, "Prefabs/CaptchaPopup");
    EXPECT_EQ(frontend->customs[0].data.ToString(), R"({"link":"http://127.0.0.1/c1"})");
    // The captcha reply went through the check but is no success: the caller has to wait for the
    // retry.
    EXPECT_EQ(successes, 0);
    frontend->customs[0].callback(Json("abc"));

    auto first = server.WaitForRequest("CM_");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Fields, (std::vector<std::string>{"12", "\"hi\"", "\"abc\""}));

    // The wrong answer: the same picture again one second later.
    ASSERT_TRUE(StepUntil([&] { return replies.size() == 2; }));
    // Two frames of 0.25 s make half a second, which is short of the delay.
    Step(2, 0.25f);
    EXPECT_EQ(frontend->customs.size(), 1u) << "not before the second has passed";
    ASSERT_TRUE(StepUntil([&] { return frontend->customs.size() == 2; }));
    // The "W" reply carries no link, so this one was kept from the first captcha.
    EXPECT_EQ(frontend->customs[1].data.ToString(), R"({"link":"http://127.0.0.1/c1"})");
    frontend->customs[1].callback(Json("xyz"));

    // The index 1 asks for the second "CM_" request, since the first one has already been
    // received.
    auto second = server.WaitForRequest("CM_", 1);
    ASSERT_TRUE(second);
    // The new answer replaces the old one. If it were appended to the parameters of the failed
    // retry, there would be four fields with "abc" still among them.
    EXPECT_EQ(second->Fields, (std::vector<std::string>{"12", "\"hi\"", "\"xyz\""}));
    ASSERT_TRUE(StepUntil([&] { return successes == 1; }));
    // The caller saw the captcha, the wrong answer and the success, in that order.
    EXPECT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies.back().ToString(), R"([true,[12,"hi","xyz"]])");
    EXPECT_EQ(attempt, 2);
}

// Without a captcha popup to ask, nobody would ever answer the caller: the captcha is then an
// error the caller reports, at once or when a wrong answer cannot be asked again.
TEST_F(ConnectorTest, ACaptchaThatCannotBeAskedIsAnErrorForTheCaller) {
    auto port = std::make_unique<PopupFailingFrontend>();
    // The frontend service takes ownership of the port, so the test keeps a plain pointer to set
    // the number of opens. The fixture's pointer is moved as well, because the recorded popups are
    // read through it.
    PopupFailingFrontend* failing = port.get();
    frontend = failing;
    engine::Services::Get<Frontend>()->SetPort(std::move(port));

    Json captcha =
        Json::Array({"C", "http://127.0.0.1/c1", "ERROR", "user", "CM", Json::Array({12, "hi"})});
    // No opens are allowed yet, so the popup throws. The connector catches that, reports it to
    // analytics and returns an error.
    EXPECT_EQ(connector->IsRequestValidated(captcha, {}, false), RequestCheck::ERROR);
    ASSERT_EQ(analytics->Of("error").size(), 1u);
    // Nothing is kept for a retry.
    Json wrong = Json::Array({"W", "ERROR", "user", "CM_", Json::Array({12, "hi", "abc"})});
    EXPECT_EQ(connector->IsRequestValidated(wrong, {}, false), RequestCheck::ERROR);

    // The popup opens for the first captcha and cannot open again after the wrong answer.
    failing->opens = 1;
    LineServer server;
    server.Respond("CM", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "C", {"\"http://127.0.0.1/c1\""})};
    });
    server.Respond("CM_", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ErrorLine(r, "W")};
    });
    Connection* user = Connected(server);
    std::vector<std::string> seen;  // "<code> <check>" of every reply the caller got
    auto callback = std::make_shared<Connection::Callback>();
    *callback = [&, weak = std::weak_ptr<Connection::Callback>(callback)](Json data) {
        auto self = weak.lock();
        if (!self)
            return;
        // The caller may get the same "W" reply twice. The first check takes it in order to ask
        // again; if the popup then fails to open, the reply is delivered once more and is now an
        // error.
        RequestCheck check = connector->IsRequestValidated(data, *self, false);
        seen.push_back(data[0].AsString() + " " + std::to_string(static_cast<int>(check)));
    };
    user->SendRequest("CM", Json::Array({12, "hi"}), *callback, true);
    ASSERT_TRUE(StepUntil([&] { return frontend->customs.size() == 1; }));
    frontend->customs[0].callback(Json("abc"));
    // The expected text is built from the enum, so the test does not depend on its numeric values.
    const std::string captchaTaken = std::to_string(static_cast<int>(RequestCheck::CAPTCHA));
    const std::string error = std::to_string(static_cast<int>(RequestCheck::ERROR));
    // The entries are the captcha, the wrong answer when it is taken, and the same wrong answer
    // after the popup failed.
    ASSERT_TRUE(StepUntil([&] { return seen.size() == 3; }));
    // The wrong answer reaches the caller as the error it is.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"C " + captchaTaken, "W " + captchaTaken, "W " + error}));
    // One error from the direct call above and one from the popup that could not open again.
    EXPECT_EQ(analytics->Of("error").size(), 2u);
}

TEST_F(ConnectorTest, ReconnectDialogQuitsOrReconnects) {
    connector->OnReconnectNeeded("game");
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].title, "headers.warning");
    EXPECT_EQ(frontend->dialogs[0].content, "common.connection-error");
    EXPECT_EQ(frontend->dialogs[0].buttons, "buttons.quit-reconnect");
    // Button 1 reconnects and button 0 quits. The same callback is called for both, and the
    // connect count staying at 1 shows that quitting does not connect as well.
    frontend->dialogs[0].callback(1);
    EXPECT_EQ(frontend->connects, 1);
    EXPECT_FALSE(eng().QuitRequested());
    frontend->dialogs[0].callback(0);
    EXPECT_TRUE(eng().QuitRequested());
    EXPECT_EQ(frontend->connects, 1);
}

TEST_F(ConnectorTest, ExhaustedReconnectsOfAnyConnectionAskOnce) {
    HangingListener hanging;
    Connection* game = connector->Use(Connector::GAME);
    game->Connect("127.0.0.1", hanging.Port(), {}, {}, false);
    // These calls use up the allowed reconnects without a dialog. Only the next one, beyond the
    // limit, asks the user.
    for (int i = 0; i < Connection::RECONNECT_LIMIT; ++i)
        game->Reconnect();
    Step(3);
    EXPECT_TRUE(frontend->dialogs.empty());
    game->Reconnect();
    ASSERT_TRUE(StepUntil([&] { return !frontend->dialogs.empty(); }));
    // More frames give a second dialog the chance to show up, so that a count of one means
    // something.
    Step(3);
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].content, "common.connection-error");
    frontend->dialogs[0].callback(1);
    EXPECT_EQ(frontend->connects, 1) << "the lobby road restarts, whichever link asked";
}

TEST_F(ConnectorTest, TuningValuesReachTheConnectionsFromTheConfiguration) {
    config->SetRPCTimeout(1234);
    config->SetIsOverlay(true);
    config->MinTlsVersion = "1.3";
    config->ClientCertificatePassword = "p12";
    config->MaxLineLength = 4096;
    // Changed configuration values reach the connector with the next frame, so one step is needed
    // before they are read.
    Step();
    EXPECT_EQ(connector->Settings().RPCTimeout, 1234);
    EXPECT_TRUE(connector->Settings().IsOverlay);
    TransportSettings transport = connector->Transport();
    EXPECT_EQ(transport.MinTlsVersion, "1.3");
    EXPECT_EQ(transport.Pkcs12Password, "p12");
    EXPECT_EQ(transport.MaxLineLength, 4096u);
}

TEST_F(ConnectorTest, AServerRecordsTlsMinimumIsInForceForTheConnectRightAfterIt) {
    ServerData lobby("127.0.0.1", 1, true, "");
    lobby.MinTlsVersion = "1.0";
    config->SetUserServer(lobby);
    // No frame in between: the client sets the record and connects in one go.
    connector->Use(Connector::USER);
    TransportSettings transport = connector->Transport();
    EXPECT_EQ(transport.ServerMinTlsVersions["user"], "1.0");
    EXPECT_EQ(transport.ServerMinTlsVersions["game"], "");
    // The record's lower minimum applies to its own connection; the general one stays as it was.
    EXPECT_EQ(transport.MinTlsVersion, "1.2");
}

TEST_F(ConnectorTest, DestroyingTheConnectorWithALiveLinkIsClean) {
    LineServer server;
    Connection* user = Connected(server);
    // No reply is scripted for this request, so the connector is destroyed while the link is in
    // use.
    user->SendRequest(
        "CL", [](Json) {}, true);
    // Waiting for the request at the server makes sure that it has really left before the link
    // goes down.
    ASSERT_TRUE(server.WaitForRequest("CL"));
    engine::DestroyImmediate(connector->gameObject());
    // The object is gone at once, so the fixture's pointer must not be used any more.
    connector = nullptr;
    EXPECT_EQ(engine::Services::Find<Connector>(), nullptr);
}

}  // namespace
