/*
 * Checks the support mail and the offer to watch a video, two helpers that work from the profile,
 * the device data and the stored preferences. The mail is caught by a fake native host, and
 * dialogs and screens by the recorded front end. Time stands still unless a test calls Advance, so
 * the waiting period can be measured to the second.
 */
#include "account/UserTools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "account/User.h"
#include "engine/Device.h"
#include "engine/Storage.h"
#include "foundation/Localization.h"
#include "foundation/StringTable.h"
#include "foundation/Utils.h"
#include "native/NativeBridge.h"
#include "platform/Plugins.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/FakeNativeHost.h"

namespace {

using namespace std::chrono_literals;

// 2026-03-14 09:26:40 UTC: a whole second, so the stored times are exact.
const std::chrono::system_clock::time_point START{std::chrono::seconds(1773480400)};

class UserToolsTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        eng().time().SetWallClockStart(START);
        auto* texts = engine::Services::Get<Localization>();
        texts->SetTable(StringTable::Parse(
            "KEY,ru,en\n"
            "settings.support-mask,,Name: {0} ID: {1} Device: {2} Platform: {3} System: {4} "
            "Version: {5} Language: {6}\n"
            "headers.confirm,,Confirm\n"
            "client.ask-for-ad,,Watch a video?\n"
            "buttons.no-yes,,No|Yes\n"));
        texts->SetLanguage("en");
        user = engine::Services::Get<User>();
    }
    // Moves the manual clock on in one frame.
    void Advance(std::chrono::milliseconds by) {
        // The whole span passes as one frame. The largest one used, 59 minutes, is 3540000 ms,
        // which a float still holds exactly.
        Step(1, static_cast<float>(by.count()) / 1000.0f);
    }
    // Writes into the live profile directly, with no push involved.
    void SetPoints(std::int64_t points) { user->Data().Set("p", points); }

    User* user = nullptr;
};

TEST_F(UserToolsTest, SendToSupportOpensTheMailComposerWithThePlayersDetails) {
    auto host = std::make_shared<FakeNativeHost>();
    // The host is set before the plugin is created, so that the plugin's calls end up in the fake.
    engine::Services::Get<native::NativeBridge>()->SetHost(host);
    engine::Services::Get<Plugins>()->Init({"Mail"});
    // A name that looks like a placeholder stays as typed.
    user->SetData(Json::Object({{"id", 5}, {"n", "Ann {1}"}, {"ri", "R-77"}}));
    engine::Device& device = eng().device();
    device.model = "Phone 9";
    device.operatingSystem = "Linux 6";
    device.appVersion = "1.2.3";

    UserTools::SendToSupport();

    auto calls = host->CallsTo("mail", "send");
    ASSERT_EQ(calls.size(), 1u);
    const auto& call = calls[0];
    ASSERT_EQ(call.args.size(), 5u);
    EXPECT_EQ(call.Arg(0), config->SupportMail());
    EXPECT_EQ(call.Arg(1), "ruveve android, user: R-77");
    // The ID shown is the "ri" value R-77, not the numeric id 5. Filling the mask repeatedly would
    // turn the {1} in the name into R-77 as well.
    EXPECT_EQ(call.Arg(2),
              "Name: Ann {1} ID: R-77 Device: Phone 9 Platform: android System: Linux 6 "
              "Version: 1.2.3 Language: en");
    EXPECT_EQ(call.Arg(3), "ruveve");
    EXPECT_EQ(call.Arg(4), "");
}

// No plugin is created in this test, and the call must throw rather than silently do nothing.
TEST_F(UserToolsTest, SendToSupportWithoutTheMailPluginFails) {
    EXPECT_THROW(UserTools::SendToSupport(), PluginNotCreatedError);
}

TEST_F(UserToolsTest, AdOfferIsMadeOncePerPeriodAndOnlyWithFewPoints) {
    SetPoints(1450);
    UserTools::CheckPointsForAd();
    EXPECT_TRUE(frontend->dialogs.empty()) << "enough points";
    // A check that makes no offer stores no time, so it does not start the waiting period.
    EXPECT_EQ(eng().preferences().GetInt(UserTools::AD_TIME_KEY, 0), 0);

    SetPoints(1449);
    UserTools::CheckPointsForAd();
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    EXPECT_EQ(frontend->dialogs[0].title, "Confirm");
    EXPECT_EQ(frontend->dialogs[0].content, "Watch a video?");
    EXPECT_EQ(frontend->dialogs[0].buttons, "No|Yes");
    // The clock has not moved since the offer, so the current time must equal the stored one
    // exactly.
    EXPECT_EQ(eng().preferences().GetInt(UserTools::AD_TIME_KEY, 0),
              static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())));

    Advance(30s);
    UserTools::CheckPointsForAd();
    Advance(59min);
    UserTools::CheckPointsForAd();
    EXPECT_EQ(frontend->dialogs.size(), 1u) << "not within the hour";

    // 30 s, 59 min and 30 s add up to 3600 s: at 3570 s the offer was still held back, and at
    // exactly one hour it is made again.
    Advance(30s);
    UserTools::CheckPointsForAd();
    EXPECT_EQ(frontend->dialogs.size(), 2u);
}

TEST_F(UserToolsTest, AdOfferOpensThePointsScreenOnYesOnly) {
    SetPoints(0);
    UserTools::CheckPointsForAd();
    ASSERT_EQ(frontend->dialogs.size(), 1u);
    // The callback gets the index of the button in "No|Yes", so 0 declines and 1 accepts.
    frontend->dialogs[0].callback(0);
    EXPECT_TRUE(frontend->screens.empty());
    frontend->dialogs[0].callback(1);
    ASSERT_EQ(frontend->screens.size(), 1u);
    EXPECT_EQ(frontend->screens[0].first, "Points");
    EXPECT_FALSE(frontend->screens[0].second) << "no data";
}

}  // namespace
