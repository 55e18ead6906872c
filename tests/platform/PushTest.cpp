/*
 * Checks the push plug-in in both directions: the native calls its static methods make, and what
 * comes of the replies. Token and notification replies go to event listeners, while a permission
 * reply goes to the callback left by IsAvailable, if one is waiting. That waiting callback also
 * decides what a NO_PERMISSIONS error does: it answers the check with false, or, when no check is
 * under way, offers the system settings in a dialog. Replies that cannot be handled are reported
 * and kept, as the fixture's reports and the Kept methods show.
 */
#include "platform/Push.h"

#include <gtest/gtest.h>

#include "engine/Storage.h"
#include "tests/platform/PluginFixture.h"

namespace {

class PushTest : public PluginFixture {
protected:
    PushTest() { InitAll(); }
    void Reply(const Json& payload) { Receive(FakeNativeHost::DataReply("push", payload)); }
    Push& Plugin() { return Push::Instance(); }
};

TEST_F(PushTest, TokenRepliesRaiseOnTokenAndANullTokenPassesAsNone) {
    std::vector<std::optional<std::string>> tokens;
    Plugin().OnToken.Add([&](std::optional<std::string> token) { tokens.push_back(token); });
    // No answer is scripted for this call, so it is merely counted and the replies below are fed
    // in by hand.
    Push::GetCurrentToken();
    EXPECT_EQ(host->Count("push", "getCurrentToken"), 1);
    Reply(Json::Object({{"type", "TOKEN"}, {"data", "device-token"}}));
    // A null token and a missing data field look the same to the listener: it is called in both
    // cases and gets an empty optional, so three replies make three entries.
    Reply(Json::Object({{"type", "TOKEN"}, {"data", nullptr}}));
    Reply(Json::Object({{"type", "TOKEN"}}));
    EXPECT_EQ(tokens, (std::vector<std::optional<std::string>>{"device-token", std::nullopt,
                                                               std::nullopt}));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(Plugin().KeptData());
}

TEST_F(PushTest, ATappedNotificationReachesOnReceiveAsAnObject) {
    std::vector<std::string> received;
    Plugin().OnReceive.Add([&](Json notification) { received.push_back(notification.ToString()); });
    Push::GetCurrentNotification();
    EXPECT_EQ(host->Count("push", "getCurrentNotification"), 1);
    Reply(Json::Object(
        {{"type", "PUSH"}, {"data", Json::Object({{"cmd", "contact_added"}, {"params", "{}"}})}}));
    EXPECT_EQ(received, (std::vector<std::string>{R"({"cmd":"contact_added","params":"{}"})"}));

    // The notification has to be an object. A plain string fails the handling, which leaves one
    // report and keeps the payload for another try.
    Reply(Json::Object({{"type", "PUSH"}, {"data", "not an object"}}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description.rfind("Push plugin OnData error: ", 0), 0u);
    EXPECT_TRUE(Plugin().KeptData());
}

TEST_F(PushTest, ThePermissionCheckIsAnsweredOnceByPermissionOrAnyError) {
    std::vector<bool> answers;
    // The callback waits in the plug-in until a reply comes and is dropped once answered, so every
    // check has to pass its own.
    Push::IsAvailable([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(host->Count("push", "checkPermissions"), 1);
    Reply(Json::Object({{"type", "PERMISSION"}}));
    Reply(Json::Object({{"type", "PERMISSION"}}));  // nobody waits any more: nothing
    EXPECT_EQ(answers, (std::vector<bool>{true}));

    Push::IsAvailable([&](bool ok) { answers.push_back(ok); });
    // The check takes this error as its answer, so no settings dialog opens, unlike in the next
    // test.
    Receive(FakeNativeHost::ErrorReply("push", "NO_PERMISSIONS"));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(dialogs.empty());
    // Coming back to the foreground is when kept replies are tried again; neither a second answer
    // nor a late dialog may come of it.
    ReturnToForeground();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(Plugin().KeptError());
}

TEST_F(PushTest, AMissingPermissionOutsideACheckOffersTheSystemSettings) {
    Receive(FakeNativeHost::ErrorReply("push", "NO_PERMISSIONS"));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "<headers.permissions>{0}");
    EXPECT_EQ(dialogs[0].content, "<plugins.push-settings>{0}");
    EXPECT_EQ(dialogs[0].buttons, "<buttons.no-yes>{0}");
    // Buttons count from 0, so with "no-yes" index 0 is the refusal and calls nothing, while index
    // 1 opens the settings.
    dialogs[0].callback(0);
    EXPECT_EQ(host->Count("push", "settings"), 0);
    dialogs[0].callback(1);
    EXPECT_EQ(host->Count("push", "settings"), 1);

    Receive(FakeNativeHost::ErrorReply("push", "REMOTE_ERROR"));
    Receive(FakeNativeHost::ErrorReply("push", "PERMISSION_ERROR"));
    // Still the one dialog from before: these two codes are taken silently, without a dialog or a
    // report.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PushTest, NotificationCallsAndTheStoredToken) {
    Push::RequestPermissions();
    // -1 stands for all notifications and goes to a native method of its own. 0 is an ordinary id
    // and is passed on, so it must not be read as "none" or "all".
    Push::ClearNotification(-1);
    Push::ClearNotification(0);
    Push::ScheduleNotification("t", "m", "p", 7, 60, "s", true, "small", "large");
    EXPECT_EQ(host->Count("push", "requestPermissions"), 1);
    EXPECT_EQ(host->Count("push", "clearAllLocalNotifications"), 1);
    // The number is compared as a 32-bit integer, the type in which it crosses to the native side.
    EXPECT_EQ(host->Last("push", "clearLocalNotification")->args,
              (native::NativeArgs{std::int32_t{0}}));
    EXPECT_EQ(host->Last("push", "scheduleLocalNotification")->args,
              (native::NativeArgs{std::string("t"), std::string("m"), std::string("p"),
                                  std::int32_t{7}, std::int32_t{60}, std::string("s"), true,
                                  std::string("small"), std::string("large")}));

    // Before a token is set the result is an empty optional, not an empty string.
    EXPECT_EQ(Push::Token(), std::nullopt);
    Push::SetToken("sent-token");
    EXPECT_EQ(Push::Token(), "sent-token");
    // Kept in the protected store, not in the plain preferences.
    EXPECT_FALSE(Engine().preferences().HasKey("push_token"));
}

}  // namespace
