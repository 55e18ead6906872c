/*
 * Runs the real client headless from launch to the menu, against a line server standing for the
 * lobby and a web server for the files, and judges each start by the commands the servers
 * received, the dialogs shown and the events recorded. The fixture scripts a lobby that greets the
 * client and answers its side requests, and each test adds how the login ends. Replies have to be
 * in place before Launch, which builds the app, installs the recorder and lets the test store an
 * account. After that, time passes in the app as the test steps frames, and tests often wait for a
 * condition before they look at the servers.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "foundation/Settings.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"
#include "lobby/contacts/CaptchaPopupController.h"
#include "native/NativeBridge.h"
#include "native/StoreOpener.h"
#include "platform/Push.h"
#include "platform/SignInPopupController.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/LoopbackConfig.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/SentFields.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/Popup.h"
#include "ui/SplashController.h"

namespace e2e {
namespace {

// Counts the login completions sent through Signals. Launch subscribes it and TearDown
// unsubscribes it by its raw pointer, so the fixture keeps it in a shared pointer meanwhile.
class AuthRecorder : public IAuthAction {
public:
    int count = 0;
    void AuthComplete() override { ++count; }
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        http.Route("/config.json", ConfigJson(lobby.Port()), "application/json");
        http.Route("/achieves_en.json", "[]", "application/json");
        // The answer to the client's hello. No reply to the login command "A" is set here: a test
        // that gets as far as logging in scripts its own.
        lobby.Reply("ID2", {"6", "1767000000000"});
        lobby.Respond("CFG", testsupport::ConfigReply);
        lobby.Reply("TG", {});
    }
    // Also called by the tests that launch several times in a loop, so it has to leave the servers
    // and their scripted replies alone and work when no app exists, as in the first round. The
    // recorder is unsubscribed while the app is still there.
    void TearDown() override {
        if (app)
            Signals::Unsubscribe(auth.get());
        app.reset();
    }

    std::string ConfigJson(int port) const { return LoopbackConfigJson(port, http, 5000); }

    // The real app, headless, on a temporary data folder, with the fake native host answering
    // like a healthy phone. `before` runs once the services can be used, before the first frame.
    // Without `served` the addresses are left as the config file gives them.
    void Launch(FakeNativeHost::AutoAnswers answers = {}, std::function<void()> before = {},
                bool served = true) {
        // The config text is the same one that SetUp serves at /config.json, so the file the app
        // starts with and the downloaded one name the same lobby port.
        app = std::make_unique<App>(testsupport::HeadlessAppOptions(dir, ConfigJson(lobby.Port())),
                                    false);
        // Constructing the app has made the Client service available, and Start has not run yet.
        // Replacing the config between the two means that start-up already works with the loopback
        // addresses.
        if (served)
            ServeConfigFrom(http);
        app->Start();
        host->AutoAnswer(answers);
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        // Events reads this recorder, so whatever is reported during Start, above, stays outside
        // the counts.
        analytics = RecordingAnalytics::Install();
        Signals::Subscribe(auth);
        if (before)
            before();
    }

    // Steps frames until the condition holds, up to 10 s of real time.
    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { app->Step(App::FRAME_TIME); }, condition);
    }
    // Used to prove that something was not fetched: the marker is a request of the test's own, and
    // a download begun earlier would have reached the server before it. The marker takes a
    // connection itself, so "nothing else was fetched" reads as one connection more than before.
    bool StepPastHttpMarker() {
        return testsupport::StepPastHttpMarker(http, [this] { app->Step(App::FRAME_TIME); });
    }
    // Counts app time in frames, not real time: it returns as soon as the frames are computed,
    // whereas StepUntil gives up by the wall clock.
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += App::FRAME_TIME)
            app->Step(App::FRAME_TIME);
    }

    // Needs the User service, so tests pass it to Launch as `before`. The two values are what the
    // login sends as its fields.
    static void StoreAccount(std::int64_t id, const std::string& cookie) {
        engine::Services::Get<User>()->SetData(Json::Object({{"id", id}, {"pwd", cookie}}));
    }

    static std::string DialogText() { return testsupport::DialogText(); }
    static bool DialogShows(const std::string& text) { return testsupport::DialogShows(text); }
    static std::string NoticeTexts() { return testsupport::NoticeTexts(); }
    // Sent to the button itself: the notices of the compressed retries (they expire on the wall
    // clock) hang over the dialog by now.
    static void TapDialogButton(int index) { testsupport::TapDialogButton(index); }

    // A popup that exists but is inactive counts as none, so waiting for a non-null result waits
    // until it is on screen.
    static SignInPopupController* SignInPopup() {
        auto* popup = engine::FindObjectOfType<SignInPopupController>();
        return popup && popup->gameObject()->activeInHierarchy() ? popup : nullptr;
    }
    std::string Scene() const { return app->Engine().scenes().ActiveSceneName(); }
    // Lines without a code are skipped, so an index here matches the same index in Requests() as
    // long as no such line came earlier. The server is a parameter because one test runs a second
    // lobby.
    std::vector<std::string> Codes(const LineServer& server) const {
        std::vector<std::string> codes;
        for (const auto& request : server.Requests())
            if (!request.Code.empty())
                codes.push_back(request.Code);
        return codes;
    }
    // The fields of a request as the one array the client sent.
    static Json Sent(const LineServer::Request& request) {
        // Request fields are kept as the JSON text of each value. For example 1001 and
        // "cookie-1001" in quotes become the array [1001,"cookie-1001"], which tests compare as
        // text.
        return testsupport::FieldsArray(request);
    }
    // Matches the whole event name. Tests also use the count as a clock, waiting until the n-th
    // event of a kind has been recorded.
    int Events(const std::string& action) const {
        int count = 0;
        for (const auto& record : analytics->Of("event"))
            count += record.name == action ? 1 : 0;
        return count;
    }
    // Both halves are needed: the scene being active does not yet say that the navigator shows its
    // main screen.
    bool InMenu() {
        return Scene() == "Menu" && engine::Services::Get<Navigator>()->CurrentScreen() == "Main";
    }

    TempFolder dir{"e2e"};
    LineServer lobby;
    HttpTestServer http;
    // Shared with the bridge, and replaceable: a test that launches repeatedly can put in a fresh
    // host so that calls are counted from zero.
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::shared_ptr<AuthRecorder> auth = std::make_shared<AuthRecorder>();
    // Declared after the folder, the servers and the host, so that even without TearDown the app
    // would be destroyed before them.
    std::unique_ptr<App> app;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(StartUpTest, OfflineAtStartShowsTheNoConnectionDialogAndConnectsNowhere) {
    FakeNativeHost::AutoAnswers offline;
    offline.online = false;
    Launch(offline);
    ASSERT_EQ(app->FirstScene(), "Splash");
    ASSERT_TRUE(StepUntil([] { return DialogShows("No internet connection."); }));
    // Gives a client that ignored the dialog a second of frames to start connecting, so the zero
    // counts below mean something.
    StepSeconds(1);
    // A client that went ahead would have fetched the server list before the marker.
    ASSERT_TRUE(StepPastHttpMarker());
    EXPECT_EQ(http.Connections(), 1u) << "the marker only";
    EXPECT_EQ(lobby.Accepted(), 0);
    EXPECT_EQ(Events("No connection, on check"), 1);
    EXPECT_EQ(Scene(), "Splash");
}

TEST_F(StartUpTest, AnOfflineLossOfTheLobbyShowsTheDialogOncePerLoss) {
    FakeNativeHost::AutoAnswers offline;
    offline.online = false;
    Launch(offline);
    ASSERT_TRUE(StepUntil([] { return DialogShows("No internet connection."); }));
    StepSeconds(1);
    auto* splash = engine::FindObjectOfType<SplashController>();
    ASSERT_NE(splash, nullptr);
    // The states are handed to the splash directly, with no real link involved. The second ERROR
    // comes with no CONNECTED in between, so it belongs to the same loss and the count stays at 1.
    // The dialog shown at launch is recorded under another name, "on check", and does not add to
    // it.
    for (ConnectionState state : {ConnectionState::CONNECTING, ConnectionState::ERROR,
                                  ConnectionState::CONNECTING, ConnectionState::ERROR})
        splash->OnStateChanged(state);
    StepSeconds(0.5f);
    EXPECT_EQ(Events("No connection, on change"), 1);
    // CONNECTED ends the loss, so the DISCONNECTED after it is a new one and brings the count to
    // 2.
    splash->OnStateChanged(ConnectionState::CONNECTED);
    splash->OnStateChanged(ConnectionState::DISCONNECTED);
    StepSeconds(0.5f);
    EXPECT_EQ(Events("No connection, on change"), 2);

    // Online, a loss shows nothing here.
    host->AutoAnswer();
    // A new loss begins here just as above; the count staying at 2 is therefore due to the host
    // now answering that it is online.
    splash->OnStateChanged(ConnectionState::CONNECTED);
    splash->OnStateChanged(ConnectionState::DISCONNECTED);
    StepSeconds(0.5f);
    EXPECT_EQ(Events("No connection, on change"), 2);
}

TEST_F(StartUpTest, AFirstStartFetchesFromTheStaticHostOfTheConfigFileAlone) {
    lobby.Reply("A", {});
    Launch(
        {}, [] { StoreAccount(1001, "cookie-1001"); }, false);
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    // The menu may open before both downloads have reached the server, so the paths are read after
    // two requests have arrived.
    ASSERT_TRUE(StepUntil([&] { return http.Requests().size() >= 2; }));
    std::vector<std::string> paths;
    for (const auto& request : http.Requests())
        paths.push_back(request.Path);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/config.json"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/achieves_en.json"), paths.end());
    // Finding the path shows that the config was asked for; the absence of this event shows that
    // the client did not fall back to its default.
    EXPECT_EQ(Events("Config load fail, use default"), 0);
}

TEST_F(StartUpTest, AStoredAccountSaysHelloLogsInAsksTheTuningAndOpensTheMenu) {
    lobby.Reply("A", {});
    Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    EXPECT_EQ(auth->count, 1);
    EXPECT_EQ(engine::Services::Get<Navigator>()->History(), (std::vector<std::string>{"Main"}));

    // The menu does not wait for the tuning request: it may still be on its way to the server.
    ASSERT_TRUE(lobby.WaitForRequest("CFG").has_value());
    // Copied after the wait, so that the tuning request is in the list. The first two commands
    // have fixed places, while "CFG" is looked for anywhere because other commands may come before
    // it.
    auto requests = lobby.Requests();
    std::vector<std::string> codes = Codes(lobby);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], "ID2");
    EXPECT_EQ(codes[1], "A");
    EXPECT_NE(std::find(codes.begin(), codes.end(), "CFG"), codes.end());
    Json hello = Sent(requests[0]);
    // Comparing with the client's own handshake would pass whatever it contained, so the next two
    // checks pin its first two values.
    EXPECT_EQ(hello.ToString(), Utils::GetHandshake().ToString());
    EXPECT_EQ(hello[0].AsString(), "ruveve");
    EXPECT_EQ(hello[1].AsInt64(), 6);
    EXPECT_EQ(Sent(requests[1]).ToString(), Json::Array({1001, "cookie-1001"}).ToString());
    // The menu's background shows behind the main screen.
    StepSeconds(0.3f);
    engine::Image* background = nullptr;
    for (auto* image : engine::FindObjectsOfType<engine::Image>())
        if (image->gameObject()->name() == "MainBackground")
            background = image;
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->alpha(), 1.0f);
    // The push token is asked for after the login and kept once the lobby took it.
    ASSERT_TRUE(StepUntil([] { return Push::Token() == "fake-push-token"; }));
    // The lobby that took the login is the one for the next run.
    Json last = Json::Parse(Settings::Load<std::string>(Client::LAST_SERVER_KEY, ""));
    EXPECT_EQ(last["servers"][0]["port"].AsInt64(), lobby.Port());
}

TEST_F(StartUpTest, BackOnTheMainScreenAsksBeforeTheAppQuits) {
    lobby.Reply("A", {});
    Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    StepSeconds(0.5f);
    // Button 0 keeps the app running, which lets the second round show that Back asks again;
    // button 1 then requests the quit. Before each tap no quit may have been requested.
    for (int button : {0, 1}) {
        engine::Services::Get<engine::Input>()->QueueBack();
        ASSERT_TRUE(StepUntil([] { return DialogShows("Quit the game?"); })) << DialogText();
        StepSeconds(0.5f);  // the dialog's entry
        EXPECT_FALSE(app->Engine().QuitRequested());
        TapDialogButton(button);
        StepSeconds(0.5f);
        EXPECT_EQ(app->Engine().QuitRequested(), button == 1);
    }
}

TEST_F(StartUpTest, WithoutAnAccountTheSignInPopupRegistersAndTheLoginFollows) {
    // The cookie arrives as JSON text: the quotes belong to the encoding, and the login that
    // follows carries new-cookie without a second pair.
    lobby.Reply("RG", {"2002", "\"new-cookie\""});
    lobby.Reply("A", {});
    Launch();
    ASSERT_TRUE(StepUntil([] { return SignInPopup() != nullptr; }));
    // Nothing is registered until the user chooses a way to sign in: so far the lobby has seen the
    // hello alone.
    EXPECT_EQ(Codes(lobby), (std::vector<std::string>{"ID2"}));
    StepSeconds(0.5f);  // the popup's entry
    auto* google = SignInPopup()->gameObject()->Find("Panel/Buttons/GoogleButton");
    ASSERT_NE(google, nullptr);
    engine::Services::Get<engine::EventSystem>()->Tap(google);
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    auto requests = lobby.Requests();
    std::vector<std::string> codes = Codes(lobby);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[1], "RG");
    EXPECT_EQ(codes[2], "A");
    EXPECT_EQ(Sent(requests[2]).ToString(), Json::Array({2002, "new-cookie"}).ToString());
    EXPECT_EQ(engine::Services::Get<User>()->ID(), 2002);
}

TEST_F(StartUpTest, AnotherServerForTheAccountTakesTheLoginThere) {
    LineServer other;
    other.Reply("ID2", {"6", "1767000000000"});
    other.Reply("A", {});
    other.Respond("CFG", testsupport::ConfigReply);
    // The refusal carries the address of the other server as JSON. The client has to connect there
    // and begin again with the hello, so both servers see "ID2" before "A".
    lobby.ReplyError("A", "AAS",
                     {Json::Object({{"host", "127.0.0.1"}, {"port", other.Port()}}).ToString()});
    Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    // An exact list, not a prefix: after the refusal the first lobby gets no further command, and
    // the tuning request goes to the other one.
    EXPECT_EQ(Codes(lobby), (std::vector<std::string>{"ID2", "A"}));
    std::vector<std::string> codes = Codes(other);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], "ID2");
    EXPECT_EQ(codes[1], "A");
    EXPECT_EQ(DialogText(), "");
    Json last = Json::Parse(Settings::Load<std::string>(Client::LAST_SERVER_KEY, ""));
    // The server kept for the next run is the one that accepted the login, not the one the config
    // names.
    EXPECT_EQ(last["servers"][0]["port"].AsInt64(), other.Port());
}

TEST_F(StartUpTest, AWrongCookieClearsTheProfileAndSignsInAgain) {
    int logins = 0;
    // The first login is refused with "UW" and later ones are accepted, so the same stored account
    // would pass on a plain retry; the checks below show that the client registers anew instead.
    lobby.Respond("A", [&logins](const LineServer::Request& request) {
        return std::vector<std::string>{++logins == 1 ? LineServer::ErrorLine(request, "UW")
                                                      : LineServer::ReplyLine(request, {})};
    });
    lobby.Reply("RG", {"3003", "\"fresh\""});
    Launch({}, [] { StoreAccount(1001, "stale"); });
    ASSERT_TRUE(StepUntil([] { return SignInPopup() != nullptr; }));
    EXPECT_EQ(engine::Services::Get<User>()->ID(), -1);
    EXPECT_EQ(host->Count("googlesignin", "signOut"), 1);
    // The sign-out's answer reaches the popup as a cancelled sign-in: it opens again 1 s later.
    StepSeconds(Client::SIGN_IN_DELAY + 0.5f);
    ASSERT_TRUE(StepUntil([] { return SignInPopup() != nullptr; }));
    StepSeconds(0.5f);
    ASSERT_NE(SignInPopup(), nullptr);
    // The popup is looked up again because the earlier one may have been replaced when the sign-in
    // reopened.
    engine::Services::Get<engine::EventSystem>()->Tap(
        SignInPopup()->gameObject()->Find("Panel/Buttons/GoogleButton"));
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
    std::vector<std::string> codes = Codes(lobby);
    // Compares the first four commands, as others may follow the login. With fewer than four,
    // resize pads with empty strings and the comparison fails.
    codes.resize(4);
    EXPECT_EQ(codes, (std::vector<std::string>{"ID2", "A", "RG", "A"}));
    EXPECT_EQ(engine::Services::Get<User>()->ID(), 3003);
}

TEST_F(StartUpTest, ARefusedLoginIsRetriedTwiceThenTheWarningStays) {
    lobby.ReplyError("A", "XX");
    Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
    // Three logins in all: the first and two retries. After failures 1 and 2 the loop waits past
    // the retry delay; after failure 3 it goes straight on, since the next thing expected is
    // another dialog.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(StepUntil([&] { return Events("Auth fail") == attempt; })) << attempt;
        StepSeconds(1.5f);  // past the entry and the error shake
        ASSERT_TRUE(DialogShows("Something went wrong. Please try again later.")) << DialogText();
        TapDialogButton(0);
        if (attempt < 3)
            StepSeconds(Client::TIMEOUT_RANGE_MAX + 1);
    }
    ASSERT_TRUE(StepUntil([] { return DialogShows("Could not connect to the server."); }))
        << DialogText() << Events("Reconnect") << " " << lobby.Accepted() << " "
        << Events("Auth fail") << " " << engine::Services::Get<Client>()->ReconnectTries();
    // Counts the retries, not the logins: three failures with two reconnects between them.
    EXPECT_EQ(Events("Reconnect"), 2);
    // A retry forgets the lobby it used and fetches the server list again.
    EXPECT_GE(http.Requests().size(), 2u);
    // Taken once the final warning is up. The wait that follows is as long as the one that let the
    // earlier retries happen, so unchanged counts mean that no retry was scheduled.
    int accepted = lobby.Accepted();
    std::size_t fetched = http.Connections();
    StepSeconds(Client::TIMEOUT_RANGE_MAX + 1);
    // A fourth try would begin with the server list, before the marker.
    ASSERT_TRUE(StepPastHttpMarker());
    EXPECT_EQ(http.Connections(), fetched + 1) << "the marker only";
    EXPECT_EQ(lobby.Accepted(), accepted);
    EXPECT_EQ(Scene(), "Splash");
    // Its second button writes to support.
    TapDialogButton(1);
    StepSeconds(0.5f);
    EXPECT_EQ(host->Count("mail", "send"), 1);
}

// A captcha on the login opens the prompt; the code typed there goes with the login again, and
// the start-up goes on to the menu.
TEST_F(StartUpTest, ACaptchaOnTheLoginIsAskedAndTheAnsweredLoginOpensTheMenu) {
    // The login with a captcha code goes out under its own command, "A_", so the refusal of "A"
    // can stay in place and the second attempt still succeeds.
    lobby.ReplyError("A", "C", {"\"http://127.0.0.1/captcha.png\""});
    lobby.Reply("A_", {});
    Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
    CaptchaPopupController* captcha = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        captcha = engine::FindObjectOfType<CaptchaPopupController>();
        return captcha && captcha->gameObject()->activeInHierarchy();
    }));
    // Being asked for a captcha is not recorded as a failed login.
    EXPECT_EQ(Events("Auth fail"), 0);
    StepSeconds(0.5f);
    // Hands over the typed code as the popup's result, without going through its input field.
    captcha->OnPopupResult(Json("4719"));
    auto retried = lobby.WaitForRequest("A_");
    ASSERT_TRUE(retried);
    // The raw fields keep their JSON quotes: the id is a number, the cookie and the code are
    // strings. The code is added after the two fields of the ordinary login.
    EXPECT_EQ(retried->Fields, (std::vector<std::string>{"1001", "\"cookie-1001\"", "\"4719\""}));
    ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
}

// An error reply that carries no code has no text of its own: the player reads the general error
// text of the string table, never a text key.
TEST_F(StartUpTest, AnErrorReplyWithoutACodeShowsTheGeneralErrorText) {
    const std::vector<std::string> tails = {"", "\t"};  // no field at all; an empty code
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail.empty() ? "no field" : "empty code");
        // Ends the previous round's app before the next launch. SetUp is not run again, so the
        // other replies stay as they were and just the answer to "A" is replaced below.
        TearDown();
        lobby.Respond("A", [tail](const LineServer::Request& request) {
            // An error line is a minus sign and the request's id, then the tail. For request 7 the
            // two cases are "-7", with nothing after the id, and "-7" followed by a tab, which is
            // one empty field.
            return std::vector<std::string>{"-" + std::to_string(request.Id) + tail};
        });
        Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
        ASSERT_TRUE(StepUntil([&] { return Events("Auth fail") == 1; }));
        StepSeconds(1.5f);
        EXPECT_TRUE(DialogShows("Something went wrong. Please try again later.")) << DialogText();
        EXPECT_FALSE(DialogShows("errors.")) << DialogText();
    }
}

// "FU" names the page where the game is updated: a store link opens the device's store app, a web
// address the browser. A device without a store app says so instead of doing nothing.
TEST_F(StartUpTest, AForcedUpdateOpensTheStoreOrTheBrowserOrSaysWhyNot) {
    // What one link leads to. storeCalls counts the attempts made through the native bridge,
    // failed ones included: without a store app there is still one call, and the notice is what
    // differs.
    struct Case {
        const char* name;
        std::string link;
        bool hasStore;
        int storeCalls;
        std::size_t urls;
        bool notice;
    };
    const Case cases[] = {
        {"store link", "market://details?id=com.quorvane.ruveve", true, 1, 0, false},
        {"other store", "itms-apps://apps.example/app/id42", true, 1, 0, false},
        {"store link, no store app", "market://details?id=com.quorvane.ruveve", false, 1, 0, true},
        {"web address", "https://update.test/ruveve", true, 0, 1, false},
        {"neither", "javascript:alert(1)", true, 0, 0, false},
    };
    lobby.Reply("A", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // A fresh host for each case: the calls start from zero, and the store failure set for the
        // third case does not reach the ones after it.
        host = std::make_shared<FakeNativeHost>();
        Launch({}, [] { StoreAccount(1001, "cookie-1001"); });
        if (!c.hasStore)
            host->Fail(native::StoreOpener::CLASS_NAME, native::StoreOpener::METHOD,
                       "no store app");
        ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
        StepSeconds(0.5f);
        // Pushed fields are JSON texts as well, so the link is quoted by Json and the message by
        // hand.
        lobby.Push("FU", {Json(c.link).ToString(), "\"Update the game to keep playing\""});
        ASSERT_TRUE(StepUntil([] { return DialogShows("Update the game to keep playing"); }));
        StepSeconds(0.5f);
        TapDialogButton(1);
        StepSeconds(0.5f);
        auto calls = host->CallsTo(native::StoreOpener::CLASS_NAME, native::StoreOpener::METHOD);
        ASSERT_EQ(static_cast<int>(calls.size()), c.storeCalls);
        if (!calls.empty()) {
            // The link has to reach the store app unchanged, whichever of the two store schemes it
            // uses.
            EXPECT_EQ(calls[0].Arg(0), c.link);
        }
        // The app is new in each case, so this list holds the addresses opened for this link
        // alone. The last case expects neither a store call nor an opened address.
        EXPECT_EQ(app->Engine().device().openedUrls.size(), c.urls);
        EXPECT_EQ(
            NoticeTexts().find("The store cannot be opened on this device.") != std::string::npos,
            c.notice)
            << NoticeTexts();
        // Following the link, or failing to, leaves the app running.
        EXPECT_FALSE(app->Engine().QuitRequested());
    }
}

}  // namespace
}  // namespace e2e
