/*
 * Checks the Google, Apple and Huawei sign-in plug-ins: their native calls, and how replies turn
 * into outcomes. Outcomes fills a plug-in's handlers with lambdas that write to one list, so tests
 * compare whole sequences. Most tests feed replies from the fake host by hand, while the desktop
 * tests swap in the real desktop host and let a frame bring the answers. The providers differ on
 * failure: Google and Huawei show an error dialog and raise fail when it is closed, whereas Apple
 * raises fail at once with the code and leaves any dialog to its caller.
 */
#include "platform/GoogleSignIn.h"

#include <gtest/gtest.h>

#include "native/DesktopHost.h"
#include "platform/AppleSignIn.h"
#include "platform/Hardware.h"
#include "platform/HuaweiSignIn.h"
#include "tests/platform/PluginFixture.h"

namespace {

// What the sign-in events report, in order.
struct Outcomes {
    std::vector<std::string> seen;
    // The handlers are single slots that are assigned, not lists that are added to, so a later
    // assignment replaces the earlier one. The lambdas hold the address of this object, which must
    // stay in place while the plug-in can still call them.
    void Google(GoogleSignIn& plugin) {
        plugin.OnIn = [this](std::optional<std::string> t) {
            seen.push_back("in " + t.value_or("<none>"));
        };
        plugin.OnCancel = [this] { seen.push_back("cancel"); };
        plugin.OnOut = [this] { seen.push_back("out"); };
        plugin.OnOff = [this] { seen.push_back("off"); };
        plugin.OnFail = [this] { seen.push_back("fail"); };
    }
    // Apple also hands over the player's name, and its fail handler gets the code. It has no
    // sign-out or switch-off outcome.
    void Apple(AppleSignIn& plugin) {
        plugin.OnIn = [this](std::optional<std::string> t, std::optional<std::string> n) {
            seen.push_back("in " + t.value_or("<none>") + " " + n.value_or("<none>"));
        };
        plugin.OnCancel = [this] { seen.push_back("cancel"); };
        plugin.OnFail = [this](const std::string& code) { seen.push_back("fail " + code); };
    }
    void Huawei(HuaweiSignIn& plugin) {
        plugin.OnIn = [this](std::optional<std::string> t) {
            seen.push_back("in " + t.value_or("<none>"));
        };
        plugin.OnCancel = [this] { seen.push_back("cancel"); };
        plugin.OnOut = [this] { seen.push_back("out"); };
        plugin.OnFail = [this] { seen.push_back("fail"); };
    }
};

class SignInPluginsTest : public PluginFixture {
protected:
    SignInPluginsTest() { InitAll(); }
    // A member rather than a local, so it stays in place for the whole test body while the
    // plug-in's handlers point at it.
    Outcomes outcomes;
};

TEST_F(SignInPluginsTest, GoogleCallsTheNativeSide) {
    GoogleSignIn::Init();
    GoogleSignIn::Launch();
    GoogleSignIn::Exit();
    GoogleSignIn::SwitchOff();
    std::vector<std::string> methods;
    for (const auto& call : host->Calls())
        methods.push_back(call.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"init", "signIn", "signOut", "switchOff"}));
    // Init is the call that carries the client id from the configuration; signing in afterwards
    // passes no arguments.
    EXPECT_EQ(host->Calls()[0].args, (native::NativeArgs{Config().GoogleClientId()}));
    EXPECT_TRUE(host->Calls()[1].args.empty());
}

TEST_F(SignInPluginsTest, GoogleSuccessCancelAndSignOut) {
    outcomes.Google(GoogleSignIn::Instance());
    // Both answers are scripted up front and come with Deliver, in the order of the calls. A token
    // and the SIGN_OUT marker arrive as the same kind of plain string, so the plug-in tells them
    // apart by value.
    host->AnswerData("googlesignin", "signIn", Json("google-token"));
    host->AnswerData("googlesignin", "signOut", Json("SIGN_OUT"));
    GoogleSignIn::Launch();
    GoogleSignIn::Exit();
    Deliver();
    Receive(FakeNativeHost::DataReply("googlesignin", Json::Null()));
    Receive(FakeNativeHost::DataReply("googlesignin", Json("SWITCH_OFF")));
    Receive(FakeNativeHost::ErrorReply("googlesignin", "AUTH_CANCEL"));
    Receive(FakeNativeHost::ErrorReply("googlesignin", "SOMETHING_NEW"));
    // Six replies make five entries: a null token still raises in, without a value, while the
    // unknown code at the end raises nothing.
    EXPECT_EQ(outcomes.seen,
              (std::vector<std::string>{"in google-token", "out", "in <none>", "off", "cancel"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SignInPluginsTest, GoogleFailuresShowAnErrorWhoseClosingRaisesTheFailHandlerOfThatMoment) {
    auto& google = GoogleSignIn::Instance();
    outcomes.Google(google);
    Receive(FakeNativeHost::ErrorReply("googlesignin", "AUTH_ERROR", "network down"));
    Receive(FakeNativeHost::ErrorReply("googlesignin", "OUT_ERROR", "busy"));
    Receive(FakeNativeHost::ErrorReply("googlesignin", "NO_CODE"));
    // A missing message shows as an empty one; the reply is not left to fail again.
    Receive(FakeNativeHost::ErrorReply("googlesignin", "AUTH_ERROR"));
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].text, "<plugins.signin-fail-mask>network down");
    EXPECT_EQ(errors[1].text, "<plugins.signout-fail-mask>busy");
    EXPECT_EQ(errors[2].text, "<plugins.signin-code>{0}");
    EXPECT_EQ(errors[3].text, "<plugins.signin-fail-mask>");
    // The fail outcome waits for the player to close the dialog; up to then no handler has run.
    EXPECT_TRUE(outcomes.seen.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(google.KeptError());

    int later = 0;
    // The dialog holds on to the fail handler that was set when the error arrived. Replacing it
    // now must not redirect the earlier failure, so closing the first dialog runs the old handler
    // and later stays 0.
    google.OnFail = [&] { ++later; };
    errors[0].onClose();
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"fail"}));
    EXPECT_EQ(later, 0);
}

TEST_F(SignInPluginsTest, AppleCallsWithTheServiceIdReturnAddressAndScope) {
    AppleSignIn::Launch();
    auto* call = host->Last("applesignin", "signIn");
    ASSERT_NE(call, nullptr);
    Config config;
    // The scope is already percent-encoded, with %20 for the space between its two parts, so it
    // must not be encoded a second time.
    EXPECT_EQ(call->args,
              (native::NativeArgs{config.AppleSignInClient(), config.AppleSignInCallback(),
                                  std::string("name%20email")}));
    AppleSignIn::IsAvailable([](bool) { FAIL() << "nothing answers the availability check"; });
    // The sign-in is still the one recorded call, so the availability check does not go to the
    // native side.
    EXPECT_EQ(host->Calls().size(), 1u);
}

TEST_F(SignInPluginsTest, AppleRepliesRaiseInCancelOrFail) {
    outcomes.Apple(AppleSignIn::Instance());
    // Builds the payload field by field, because a name left out and a name that is null are
    // different replies: Json() omits the key, Json::Null() sends it with null.
    auto data = [](Json token, Json name) {
        Json payload = Json::Object();
        if (!token.IsAbsent())
            payload.Set("token", token);
        if (!name.IsAbsent())
            payload.Set("name", name);
        return FakeNativeHost::DataReply("applesignin", payload);
    };
    Receive(data("apple-token", "Ann Lee"));
    Receive(data("apple-token", Json::Null()));
    Receive(data("apple-token", Json()));  // no name at all reads as none
    // Seven codes give six outcomes: five raise fail with the code itself, AUTH_CANCEL raises
    // cancel, and the unknown one raises nothing.
    for (const char* code : {"INVALID", "NOT_HANDLED", "AUTH_FAILED", "AUTH_ERROR", "UNKNOWN",
                             "AUTH_CANCEL", "SOMETHING_NEW"})
        Receive(FakeNativeHost::ErrorReply("applesignin", code));
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{
                                 "in apple-token Ann Lee", "in apple-token <none>",
                                 "in apple-token <none>", "fail INVALID", "fail NOT_HANDLED",
                                 "fail AUTH_FAILED", "fail AUTH_ERROR", "fail UNKNOWN", "cancel"}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SignInPluginsTest, AnUnreadableAppleReplyIsKeptAndItsTokenNeverReported) {
    outcomes.Apple(AppleSignIn::Instance());
    // The outer message is valid JSON, but its data is a text cut off after "name", so the failure
    // comes from parsing that inner text.
    Receive(R"({"name":"applesignin","data":"{\"token\":\"secret-apple-token\",\"name\":"})");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description.rfind("AppleSignIn plugin OnData error: ", 0), 0u);
    // A parse error can quote its input, and here the input holds the token, so both the
    // description and the error of the report are searched for it.
    EXPECT_EQ(reports[0].description.find("secret-apple-token"), std::string::npos);
    EXPECT_EQ(reports[0].error.find("secret-apple-token"), std::string::npos);
    EXPECT_TRUE(AppleSignIn::Instance().KeptData());
    EXPECT_TRUE(outcomes.seen.empty());
}

TEST_F(SignInPluginsTest, AHandlerThatThrowsLeavesTheReplyKeptUntilANewerOneSucceeds) {
    auto& google = GoogleSignIn::Instance();
    int attempts = 0;
    google.OnIn = [&](std::optional<std::string>) {
        ++attempts;
        // An exception from the game's own handler is caught by the plug-in, reported, and treated
        // like an unreadable reply: the payload is kept.
        throw std::runtime_error("cannot store the token");
    };
    Receive(FakeNativeHost::DataReply("googlesignin", Json("t1")));
    // Returning to the foreground hands the kept reply to the handler again. It throws again,
    // which makes two attempts and two reports.
    ReturnToForeground();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(reports.size(), 2u);
    google.OnIn = [](std::optional<std::string>) {};
    // A newer reply that is handled well takes the place of the kept one, so t1 is not tried on
    // the next return.
    Receive(FakeNativeHost::DataReply("googlesignin", Json("t2")));
    ReturnToForeground();
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(google.KeptData());
}

TEST_F(SignInPluginsTest, HuaweiIsNotCreatedByTheConfiguredList) {
    // The configured list does not name Huawei, so its static methods have no instance to work on;
    // they throw before any native call is made.
    EXPECT_THROW(HuaweiSignIn::Launch(), PluginNotCreatedError);
    EXPECT_THROW(HuaweiSignIn::Exit(), PluginNotCreatedError);
    EXPECT_TRUE(host->Calls().empty());
}

class HuaweiSignInTest : public PluginFixture {
protected:
    // Names the plug-in explicitly in place of the configured list, so that its instance exists
    // here.
    HuaweiSignInTest() { plugins->Init({"HuaweiSignIn"}); }
    Outcomes outcomes;
};

TEST_F(HuaweiSignInTest, RepliesRaiseTheirEvents) {
    outcomes.Huawei(HuaweiSignIn::Instance());
    HuaweiSignIn::Launch();
    HuaweiSignIn::Exit();
    EXPECT_EQ(host->Count("huaweisignin", "signIn"), 1);
    EXPECT_EQ(host->Count("huaweisignin", "signOut"), 1);
    Receive(FakeNativeHost::DataReply("huaweisignin", Json("huawei-token")));
    Receive(FakeNativeHost::DataReply("huaweisignin", Json::Null()));
    Receive(FakeNativeHost::DataReply("huaweisignin", Json("SIGN_OUT")));
    Receive(FakeNativeHost::ErrorReply("huaweisignin", "AUTH_CANCEL"));
    Receive(FakeNativeHost::ErrorReply("huaweisignin", "AUTH_ERROR", "denied"));
    Receive(FakeNativeHost::ErrorReply("huaweisignin", "OTHER"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "<plugins.signin-fail-mask>denied");
    // The dialog is closed after the other replies, which is why fail comes last, behind the
    // cancel. The unknown code in between added neither a dialog nor an entry.
    errors[0].onClose();
    EXPECT_EQ(outcomes.seen,
              (std::vector<std::string>{"in huawei-token", "in <none>", "out", "cancel", "fail"}));
}

// The desktop's sign-in answers with the configured token, or as unavailable.
class DesktopSignInTest : public PluginFixture {
protected:
    // The host is put in place before the plug-ins are initialised, and the handlers are set
    // after, once the instances exist. An empty token makes the desktop act as a platform without
    // sign-in.
    void UseDesktop(std::optional<std::string> token) {
        native::DesktopOptions options;
        options.signInToken = std::move(token);
        options.signInName = "Desk Top";
        bridge->SetHost(std::make_shared<native::DesktopHost>(options));
        InitAll();
        outcomes.Google(GoogleSignIn::Instance());
        outcomes.Apple(AppleSignIn::Instance());
    }
    Outcomes outcomes;
};

TEST_F(DesktopSignInTest, WithATokenEveryProviderSignsIn) {
    UseDesktop("local-token");
    EXPECT_TRUE(Hardware::IsGooglePlayServices());
    GoogleSignIn::Init();
    GoogleSignIn::Launch();
    AppleSignIn::Launch();
    GoogleSignIn::Exit();
    // One frame is enough to bring the answers to all the calls above, in call order. Google hands
    // over just the token, while Apple adds the configured name.
    Engine().Step(1.0f / 60);
    EXPECT_EQ(outcomes.seen,
              (std::vector<std::string>{"in local-token", "in local-token Desk Top", "out"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(DesktopSignInTest, WithoutATokenSignInIsUnavailable) {
    UseDesktop(std::nullopt);
    EXPECT_FALSE(Hardware::IsGooglePlayServices());
    GoogleSignIn::Launch();
    AppleSignIn::Launch();
    Engine().Step(1.0f / 60);
    ASSERT_EQ(errors.size(), 1u);
    errors[0].onClose();
    // Google was launched first yet its outcome is second: Apple fails during the frame with
    // NOT_HANDLED, while Google's fail waits for its dialog to be closed.
    EXPECT_EQ(outcomes.seen, (std::vector<std::string>{"fail NOT_HANDLED", "fail"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
