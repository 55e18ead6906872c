// Vibration, review, share and mail.
#include "platform/Review.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "platform/Mail.h"
#include "platform/Share.h"
#include "platform/Vibro.h"
#include "tests/platform/PluginFixture.h"

namespace {

// A store page the engine can open (the built-in one is a store deep link).
class WebStoreConfig : public Config {
public:
    std::string AppMarketUrl() const override { return "https://store.example/app"; }
};

class SheetPluginsTest : public PluginFixture {
protected:
    SheetPluginsTest() { InitAll(); }
};

// DEFAULT makes no native call at all. LIGHT crosses as 0 and HEAVY as 2, numbers the native side
// relies on, so reordering the strengths must not change them.
TEST_F(SheetPluginsTest, VibrateCallsTheNativeSideOnlyForExplicitStrengths) {
    Vibro::Vibrate(VibroType::DEFAULT);
    EXPECT_TRUE(host->Calls().empty());
    Vibro::Vibrate(VibroType::LIGHT);
    Vibro::Vibrate(VibroType::HEAVY);
    auto calls = host->CallsTo("vibro", "vibrate");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (native::NativeArgs{std::int32_t{0}}));
    EXPECT_EQ(calls[1].args, (native::NativeArgs{std::int32_t{2}}));
}

TEST_F(SheetPluginsTest, AFailedReviewOpensTheStorePageAndOtherFailuresDoNothing) {
    // Set after the plug-ins were initialised, so the address must be read when the failure
    // arrives and not remembered from start-up.
    plugins->SetConfig(std::make_shared<WebStoreConfig>());
    host->SetBool("review", "isAvailable", true);
    EXPECT_TRUE(Review::IsAvailable());
    Review::Open();
    EXPECT_EQ(host->Count("review", "openReview"), 1);

    // Held by reference, so addresses opened later show up here without asking the device again.
    auto& opened = Engine().device().openedUrls;
    Receive(FakeNativeHost::ErrorReply("review", "SOMETHING_ELSE"));
    // A data reply, like an unknown error code, counts as handled: no page opens and nothing is
    // reported.
    Receive(FakeNativeHost::DataReply("review", Json("done")));
    EXPECT_TRUE(opened.empty());
    // REVIEW_FAIL is the code that falls back to the store page, so the player can still leave a
    // review there.
    Receive(FakeNativeHost::ErrorReply("review", "REVIEW_FAIL"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/app"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SheetPluginsTest, ShareHandsTheTextOverAndIgnoresFailures) {
    Share::Text("come and play");
    auto* call = host->Last("share", "share");
    // Last gives a null pointer when no such call was made, so this has to stop the test before
    // the pointer is used.
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, (native::NativeArgs{std::string("come and play")}));
    Receive(FakeNativeHost::ErrorReply("share", "NO_ACCOUNT"));
    // An error without a code is acceptable here, whereas the purchases plug-in reports one and
    // keeps it.
    Receive(R"({"name":"share","error":{}})");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(Share::Instance().KeptError());
}

TEST_F(SheetPluginsTest, MailPassesTheGameNameFourthAndShowsNothingOnFailure) {
    Mail::Send("support@example.org", "ruveve android, user: R1", "body", "");
    auto* call = host->Last("mail", "send");
    ASSERT_NE(call, nullptr);
    // Send takes four arguments but five cross over: the plug-in puts the game name between the
    // body and the last argument, which is passed on even when empty.
    EXPECT_EQ(call->args,
              (native::NativeArgs{std::string("support@example.org"),
                                  std::string("ruveve android, user: R1"), std::string("body"),
                                  std::string("ruveve"), std::string("")}));
    Receive(FakeNativeHost::ErrorReply("mail", "NO_ACCOUNT"));
    Receive(FakeNativeHost::ErrorReply("mail", "MAIL_ERROR", "composer failed"));
    // Neither a missing account nor a failed composer is shown to the player, and neither is
    // treated as a handling error.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(reports.empty());
}

}  // namespace
