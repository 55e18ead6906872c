#include "platform/SignInPopupController.h"

// The sign-in popup on a fresh engine: the real popup, loader and connector services, the
// application's popup templates, the plug-in bridge on the scripted native host, and the lobby
// connection "user" to a scripted line server on 127.0.0.1 whose timers the test drives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/User.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/Storage.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/RectTransform.h"
#include "native/NativeBridge.h"
#include "net/Connector.h"
#include "platform/GoogleSignIn.h"
#include "platform/Plugins.h"
#include "tests/platform/PlatformPopupFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/LineServer.h"
#include "ui/CustomPopupView.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"

namespace {

class SignInPopupTest : public platformtest::PlatformPopupTest {
protected:
    void SetUp() override {
        PlatformPopupTest::SetUp();
        RegisterUiTemplates(eng().resources());
        RegisterSignInPopupTemplate(eng().resources());
        connector = engine::Services::Get<Connector>();
        timers = std::make_shared<engine::ManualTimers>();
        connector->SetTimers(timers);

        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        plugins = engine::Services::Get<Plugins>();
        // The plug-ins' own error dialogs, closed by the test.
        plugins->Hooks().error = [this](const std::string& text, std::function<void()> onClose) {
            pluginErrors.push_back({text, std::move(onClose)});
        };
        plugins->Init(config->PluginsList());
        host->SetBool("hardware", "checkPlayServices", true);
        popup = engine::Services::Get<Popup>();
    }
    void TearDown() override {
        connector = nullptr;
        PlatformPopupTest::TearDown();
    }

    // Connects "user" to the server and waits until the link is up on both ends.
    void Connect() {
        Connection* user = connector->Use(Connector::USER);
        // The connect callback runs again on a reconnect: it must not point into this frame.
        auto up = std::make_shared<bool>(false);
        user->Connect(
            server.Host(), server.Port(), [up] { *up = true; }, {}, false);
        ASSERT_TRUE(StepUntil([&] { return *up; }));
        ASSERT_TRUE(server.WaitForSessions(1));
    }

    // Steps until the server has the request (the native reply and the send need frames).
    std::optional<LineServer::Request> StepToRequest(const std::string& code,
                                                     std::size_t skip = 0) {
        auto count = [&] {
            std::size_t n = 0;
            for (const auto& r : server.Requests())
                n += r.Code == code;
            return n;
        };
        if (!StepUntil([&] { return count() > skip; }))
            return std::nullopt;
        return server.WaitForRequest(code, skip);
    }
    // Steps until a result came (or PATIENCE of real time passed).
    bool WaitResult(std::size_t count = 1) {
        return StepUntil([&] { return results.size() >= count; });
    }
    void Receive(const std::string& text) { plugins->OnDataReceive(text); }
    // Sends a marker over the user link and steps until the server has it: whatever the client
    // sent before it has arrived by then, so a check that nothing came can fail.
    void SendMarker() {
        connector->Use(Connector::USER)->SendCommand("MARK");
        ASSERT_TRUE(StepUntil([&] {
            for (const auto& line : server.LineTexts())
                if (line.rfind("MARK", 0) == 0)
                    return true;
            return false;
        }));
    }

    engine::ProtectedStore& Store() { return eng().protectedStore(); }
    std::string Stored(const char* key) { return Store().Get(key).value_or("<none>"); }

    // "Category/Action[/Label]" of the popup's analytics events, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& r : analytics->Of("event")) {
            std::string category = r.parameters["Category"].AsString();
            if (category != "Popups" && category != "Sign in")
                continue;
            std::string text = r.parameters["Category"].AsString() + "/" + r.name;
            if (r.parameters.Has("Param"))
                text += "/" + r.parameters["Param"].AsString();
            out.push_back(text);
        }
        return out;
    }

    struct PluginError {
        std::string text;
        std::function<void()> onClose;
    };

    LineServer server;
    std::shared_ptr<engine::ManualTimers> timers;
    Connector* connector = nullptr;
    std::vector<PluginError> pluginErrors;
};

std::string FileText(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SignInPopupTest, GoogleSignInRegistersTheTokenAndHandsTheServersReplyUnchanged) {
    // The reply is held back until the pending state has been checked.
    server.Silence("RG");
    host->AnswerData("googlesignin", "signIn", Json("google-token-1"));
    Connect();
    SignInPopupController* controller = OpenSignIn();

    auto* view = popup->CustomObject()->GetComponent<SignInPopupView>();
    EXPECT_FALSE(view->Button(SignInType::HUAWEI)->activeSelf());
    EXPECT_EQ(view->Button(SignInType::GOOGLE)->SiblingIndex(), 0) << "Google is the main button";
    EXPECT_EQ(view->Button(SignInType::APPLE)->transform().localScale,
              SignInPopupView::SCALE_VALUE);
    EXPECT_EQ(host->Count("hardware", "checkPlayServices"), 1);

    Click("GoogleButton");
    EXPECT_TRUE(config->IsOverlay());
    EXPECT_EQ(host->Count("googlesignin", "signIn"), 0) << "the plug-in runs after the delay";
    StepSeconds(0.35f);
    EXPECT_EQ(host->Count("googlesignin", "signIn"), 1);

    auto request = StepToRequest("RG");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Fields, (std::vector<std::string>{"\"google-token-1\""}));
    // Pending: the token waits in the protected store, nowhere else.
    EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "google-token-1");
    eng().preferences().Save();
    EXPECT_EQ(FileText(eng().preferences().file()).find("google-token-1"), std::string::npos);

    server.SendRaw(LineServer::ReplyLine(*request, {"5001", "\"login-secret\""}) + "\n");
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results, (std::vector<std::string>{R"([5001,"login-secret",["google-token-1"]])"}));
    EXPECT_TRUE(controller->IsHanded());
    EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "<none>");
    EXPECT_EQ(Events(), (std::vector<std::string>{"Popups/Sign in", "Sign in/Google",
                                                  "Sign in/Success Google, register"}));
    for (const auto& r : analytics->records)
        EXPECT_EQ(r.parameters.ToString().find("google-token-1"), std::string::npos);

    StepSeconds(0.5f);
    EXPECT_FALSE(config->IsOverlay()) << "cleared when the popup has closed";
    EXPECT_EQ(popup->CustomObject(), nullptr);
}

TEST_F(SignInPopupTest, AppleSignInSendsNameAndTokenAndKeepsTheNameAsSent) {
    struct Case {
        const char* name;
        Json appleName;
        std::string sentName;
        std::string storedName;
    };
    const Case cases[] = {
        {"a name", Json("Ann Lee"), "\"Ann Lee\"", "Ann Lee"},
        {"no name", Json(""), "\"Unknown\"", ""},
        {"the null name", Json("(null) (null)"), "\"Unknown\"", "(null) (null)"},
        {"a null name", Json::Null(), "\"Unknown\"", "<none>"},
    };
    Connect();
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store().Delete(SignInPopupController::APPLE_NAME_KEY);
        results.clear();
        server.Reply("RA", {"77", "\"apple-secret\""});
        host->AnswerData("applesignin", "signIn",
                         Json::Object({{"token", "apple-token"}, {"name", c.appleName}}));
        SignInPopupController* controller = OpenSignIn();
        controller->Apple();
        EXPECT_TRUE(controller->IsBrowserAuth());
        auto request = StepToRequest("RA", sent++);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Fields, (std::vector<std::string>{c.sentName, "\"apple-token\""}));
        ASSERT_TRUE(WaitResult());
        EXPECT_EQ(results[0], R"([77,"apple-secret",[)" + c.sentName + R"(,"apple-token"]])");
        EXPECT_EQ(Stored(SignInPopupController::APPLE_NAME_KEY), c.storedName);
        EXPECT_EQ(Stored(SignInPopupController::APPLE_TOKEN_KEY), "<none>");
        StepSeconds(0.5f);
    }
    const auto* launch = host->Last("applesignin", "signIn");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->args.size(), 3u) << "service id, return address, scope";
}

TEST_F(SignInPopupTest, ProviderCancelFailureAndSignOutEndThePopup) {
    struct Case {
        const char* name;
        std::function<void(FakeNativeHost&)> script;  // what the native side answers
        const char* button;
        std::string result;
        std::string event;
    };
    const Case cases[] = {
        {"Google cancel",
         [](FakeNativeHost& h) { h.AnswerError("googlesignin", "signIn", "AUTH_CANCEL"); },
         "GoogleButton", R"(["CANCEL","GOOGLE"])", "Sign in/Cancel Google"},
        {"Google sign-out",
         [](FakeNativeHost& h) { h.AnswerData("googlesignin", "signIn", Json("SIGN_OUT")); },
         "GoogleButton", R"(["CANCEL","GOOGLE"])", "Sign in/Out Google"},
        {"Google failure",
         [](FakeNativeHost& h) {
             h.AnswerError("googlesignin", "signIn", "AUTH_ERROR", "no network");
         },
         "GoogleButton", R"(["ERROR","GOOGLE"])", "Sign in/Fail Google"},
        {"Apple cancel",
         [](FakeNativeHost& h) { h.AnswerError("applesignin", "signIn", "AUTH_CANCEL"); },
         "AppleButton", R"(["CANCEL","APPLE"])", "Sign in/Cancel Apple"},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        analytics->records.clear();
        c.script(*host);
        OpenSignIn();
        Click(c.button);
        ASSERT_TRUE(StepUntil([&] { return !results.empty() || !pluginErrors.empty(); }));
        // The Google plug-in shows its own error dialog first; closing it fails the sign-in.
        for (auto& error : std::exchange(pluginErrors, {}))
            error.onClose();
        ASSERT_TRUE(WaitResult());
        EXPECT_EQ(results, (std::vector<std::string>{c.result}));
        EXPECT_EQ(Events().back(), c.event);
        StepSeconds(0.5f);
        EXPECT_FALSE(config->IsOverlay());
    }
    SendMarker();
    EXPECT_TRUE(server.Requests().empty()) << "nothing was registered";
}

TEST_F(SignInPopupTest, AppleFailureWarnsOrExplainsAndThenFails) {
    // A stand-in for the Apple error popup: closes with the index the test gives.
    eng().resources().RegisterTemplate(config->AppleErrorPopup, [](engine::GameObject& root) {
        root.SetTransform(std::make_unique<engine::RectTransform>());
        root.AddComponent<CustomPopupController>();
        root.AddComponent<CustomPopupView>();
    });

    // "UNKNOWN": a warning whose button fails the sign-in.
    SignInPopupController* first = OpenSignIn();
    first->Apple();
    host->SendError("applesignin", "UNKNOWN");
    StepSeconds(0.1f);
    ASSERT_NE(popup->Controller(), nullptr);
    EXPECT_TRUE(results.empty());
    popup->Controller()->OnButtonClick(0);
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results.back(), R"(["ERROR","APPLE"])");
    StepSeconds(0.5f);

    // Any other code: the error popup opens over the sign-in popup; its close fails the sign-in
    // and then runs the chosen action.
    int support = 0;
    SignInPopupController* second = OpenSignIn();
    auto secondObject = second->gameObject()->WeakThis();
    second->SendToSupport = [&support] { ++support; };
    second->Apple();
    host->SendError("applesignin", "INVALID");
    StepSeconds(0.1f);
    CustomPopupController* error = popup->CustomController();
    ASSERT_NE(error, second);
    EXPECT_EQ(error->Data.ToString(), R"({"error":"INVALID"})");
    EXPECT_EQ(results.size(), 1u);
    error->OnButtonClick(static_cast<int>(AppleErrorAction::SUPPORT));
    ASSERT_TRUE(WaitResult(2));
    EXPECT_EQ(results.back(), R"(["ERROR","APPLE"])");
    EXPECT_EQ(support, 1);
    StepSeconds(0.6f);
    EXPECT_FALSE(secondObject.Alive()) << "the sign-in popup under the error popup is gone too";
    EXPECT_FALSE(config->IsOverlay());

    auto events = Events();
    for (const char* expected :
         {"Sign in/Sign in with Apple fail: UNKNOWN", "Sign in/Sign in with Apple fail: INVALID",
          "Sign in/Fail Apple", "Sign in/Send to support"})
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected;
}

TEST_F(SignInPopupTest, ServerRefusalsAndUnusableRepliesGiveAnError) {
    struct Case {
        const char* name;
        std::function<void(LineServer&)> script;
        std::string result;
    };
    const Case cases[] = {
        {"refused token", [](LineServer& s) { s.ReplyError("RG", "JW"); }, R"(["ERROR","JW"])"},
        {"other refusal", [](LineServer& s) { s.ReplyError("RG", "AU", {"1"}); },
         R"(["ERROR","AU"])"},
        {"id as text",
         [](LineServer& s) {
             s.Reply("RG", {"\"5001\"", "\"secret\""});
         },
         R"(["ERROR","BAD_REPLY"])"},
        {"secret as number",
         [](LineServer& s) {
             s.Reply("RG", {"5001", "7"});
         },
         R"(["ERROR","BAD_REPLY"])"},
        {"no fields", [](LineServer& s) { s.Reply("RG"); }, R"(["ERROR","BAD_REPLY"])"},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        host->ClearCalls();
        c.script(server);
        host->AnswerData("googlesignin", "signIn", Json("google-token"));
        OpenSignIn()->Google();
        ASSERT_TRUE(WaitResult());
        EXPECT_EQ(results, (std::vector<std::string>{c.result}));
        EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "<none>");
        EXPECT_EQ(host->Count("googlesignin", "signOut"), std::string(c.name) == "refused token");
        StepSeconds(0.5f);
    }
}

TEST_F(SignInPopupTest, NoReplyInTimeGivesTheTimeOutAndClearsTheTokens) {
    server.Silence("RA");
    Store().Set(SignInPopupController::APPLE_TOKEN_KEY, "apple-token");
    // Only the request time-out runs out on the test's clock.
    config->SetPingTimeout(3600000);
    Connect();
    OpenSignIn();
    ASSERT_TRUE(StepToRequest("RA"));
    for (int second = 0; second <= config->RPCTimeout() / 1000 && results.empty(); ++second) {
        timers->Advance(std::chrono::seconds(1));
        StepSeconds(0.05f);
    }
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results, (std::vector<std::string>{R"(["ERROR","RT"])"}));
    EXPECT_EQ(Stored(SignInPopupController::APPLE_TOKEN_KEY), "<none>");
    EXPECT_EQ(Events().back(), "Sign in/Register fail/RT");
}

TEST_F(SignInPopupTest, PendingRegistrationResumesWithTheFirstStoredToken) {
    server.Reply("RG", {"1", "\"s\""});
    server.Reply("RA", {"2", "\"s\""});
    Store().Set(SignInPopupController::GOOGLE_TOKEN_KEY, "stored-google");
    Store().Set(SignInPopupController::APPLE_TOKEN_KEY, "stored-apple");
    Connect();
    OpenSignIn();
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results[0], R"([1,"s",["stored-google"]])");
    ASSERT_EQ(server.Requests().size(), 1u) << "only the Google registration goes";
    EXPECT_EQ(Stored(SignInPopupController::APPLE_TOKEN_KEY), "<none>")
        << "any reply clears every pending token";
    StepSeconds(0.5f);

    // An Apple token whose name was never stored goes as "Player".
    Store().Set(SignInPopupController::APPLE_TOKEN_KEY, "stored-apple");
    OpenSignIn();
    auto request = StepToRequest("RA");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Fields, (std::vector<std::string>{"\"Player\"", "\"stored-apple\""}));
    ASSERT_TRUE(WaitResult(2));
}

// After "UW"/"UN" the client signs the account out and opens the popup again; the sign-out's
// answer must not close the new popup as a cancelled sign-in.
TEST_F(SignInPopupTest, ASignOutAnswerWithoutASignInStartedHereChangesNothing) {
    Connect();
    OpenSignIn();
    Receive(FakeNativeHost::DataReply("googlesignin", Json("SIGN_OUT")));
    StepSeconds(0.5f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Events(), (std::vector<std::string>{"Popups/Sign in"}));
}

TEST_F(SignInPopupTest, TermsLinkHandsTosAndLaterEventsAreIgnored) {
    Connect();
    OpenSignIn();
    Click("TosButton");
    ASSERT_EQ(results, (std::vector<std::string>{R"(["TOS",null])"}));
    // A sign-out, a token and a second tap after the result change nothing.
    Receive(FakeNativeHost::DataReply("googlesignin", Json("SIGN_OUT")));
    Receive(FakeNativeHost::DataReply("googlesignin", Json("late-token")));
    Click("TosButton");
    StepSeconds(0.5f);
    SendMarker();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "<none>");
    EXPECT_EQ(Events(), (std::vector<std::string>{"Popups/Sign in", "Sign in/Open TOS"}));
}

TEST_F(SignInPopupTest, ReplyWithoutATokenLeavesThePopupOpenAndIsNotKept) {
    Connect();
    SignInPopupController* controller = OpenSignIn();
    controller->Google();
    StepSeconds(0.35f);
    Receive(FakeNativeHost::DataReply("googlesignin", Json::Null()));
    StepSeconds(0.3f);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(controller->IsHanded());
    EXPECT_TRUE(GoogleSignIn::Instance().KeptData().IsAbsent()) << "handled, not retried";
    EXPECT_TRUE(analytics->Of("error").empty());
    SendMarker();
    EXPECT_TRUE(server.Requests().empty());

    // The popup is still usable.
    server.Reply("RG", {"9", "\"s\""});
    Receive(FakeNativeHost::DataReply("googlesignin", Json("real-token")));
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results[0], R"([9,"s",["real-token"]])");
}

TEST_F(SignInPopupTest, WithoutPlayServicesAnErrorShowsAndGoogleIsNotTheMainButton) {
    host->SetBool("hardware", "checkPlayServices", false);
    OpenSignIn();
    ASSERT_NE(popup->Controller(), nullptr) << "the error dialog";
    auto* view = popup->CustomObject()->GetComponent<SignInPopupView>();
    EXPECT_TRUE(view->Button(SignInType::GOOGLE)->activeSelf());
    EXPECT_EQ(view->Button(SignInType::GOOGLE)->SiblingIndex(), 0) << "as the template has it";
    EXPECT_EQ(view->Button(SignInType::APPLE)->transform().localScale, (engine::Vector3{1, 1, 1}));
}

// The overlay flag keeps the lobby link alive while the provider's page is in front. Left set (the
// splash scene may go before the popup's exit has ended), a dead link would go unnoticed.
TEST_F(SignInPopupTest, TheOverlayFlagEndsWhenTheProviderAnswersOrThePopupGoes) {
    server.Silence("RG");
    host->AnswerData("googlesignin", "signIn", Json("google-token"));
    Connect();
    OpenSignIn()->Google();
    EXPECT_TRUE(config->IsOverlay());
    ASSERT_TRUE(StepToRequest("RG"));
    EXPECT_FALSE(config->IsOverlay()) << "the provider has answered: its page is gone";

    // A popup destroyed while the provider's page is up never gets to its exit.
    host->Forget("googlesignin", "signIn");
    OpenSignIn()->Google();
    StepSeconds(0.35f);
    ASSERT_EQ(host->Count("googlesignin", "signIn"), 2);
    ASSERT_TRUE(config->IsOverlay());
    engine::Destroy(popup->CustomObject());
    StepSeconds(0.05f);
    EXPECT_FALSE(config->IsOverlay());
}

// While the captcha prompt cannot be opened, a captcha on the registration is a refusal like any
// other: the client opens a new popup, so the player is not left with a popup that never ends.
TEST_F(SignInPopupTest, ACaptchaThatCannotBeAskedEndsThePopupWithTheError) {
    engine::Services::Get<Frontend>()->SetPort(nullptr);  // the real popup service
    // A prompt template that makes no popup.
    eng().resources().RegisterTemplate(config->CaptchaPopup(), [](engine::GameObject& root) {
        root.SetTransform(std::make_unique<engine::RectTransform>());
    });
    server.ReplyError("RG", "C", {"\"http://127.0.0.1/captcha.png\""});
    host->AnswerData("googlesignin", "signIn", Json("google-token"));
    Connect();
    OpenSignIn()->Google();
    ASSERT_TRUE(WaitResult());
    EXPECT_EQ(results, (std::vector<std::string>{R"(["ERROR","C"])"}));
    EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "<none>");
    EXPECT_EQ(Events().back(), "Sign in/Register fail/C");
    auto errors = analytics->Of("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].name.find("captcha"), std::string::npos) << errors[0].name;
}

// The captcha prompt takes the sign-in popup's place; the code it hands back goes with the
// registration again, and that reply still signs the player in.
TEST_F(SignInPopupTest, ACaptchaOverTheSignInPopupHandsItsAnswerBackAndTheRegistrationCompletes) {
    engine::Services::Get<Frontend>()->SetPort(nullptr);  // the real popup service
    server.ReplyError("RG", "C", {"\"http://127.0.0.1:9/captcha.png\""});
    int retries = 0;
    server.Respond("RG_", [&retries](const LineServer::Request& r) {
        return std::vector<std::string>{++retries == 1 ? LineServer::ErrorLine(r, "W")
                                                       : LineServer::ReplyLine(r, {"9", "\"s\""})};
    });
    server.Reply("A");
    host->AnswerData("googlesignin", "signIn", Json("google-token"));
    Connect();
    OpenSignIn()->Google();
    auto captcha = [&] {
        auto* controller = popup->CustomController();
        return controller && !dynamic_cast<SignInPopupController*>(controller) ? controller
                                                                               : nullptr;
    };
    for (const char* code : {"wrong", "right"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(StepUntil([&] { return captcha() != nullptr; }));
        StepSeconds(0.4f);
        captcha()->OnPopupResult(Json(code));
        StepSeconds(0.4f);
    }
    ASSERT_TRUE(StepToRequest("A"));
    auto retried = server.WaitForRequest("RG_", 1);
    ASSERT_TRUE(retried);
    EXPECT_EQ(retried->Fields, (std::vector<std::string>{"\"google-token\"", "\"right\""}));
    EXPECT_EQ(engine::Services::Get<User>()->ID(), 9);
    EXPECT_EQ(Stored(SignInPopupController::GOOGLE_TOKEN_KEY), "<none>");
    EXPECT_TRUE(results.empty()) << "the replaced popup hands nothing itself";
}

}  // namespace
