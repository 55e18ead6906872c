/*
 * Checks the device plug-in in both directions on a fake native host. Queries go out as native
 * calls and return at once, while slower answers come back as messages whose "msg" field picks the
 * waiting caller or the event to raise. A message that cannot be handled is reported and kept for
 * another try, so the tests watch KeptData and KeptError as well as the callbacks. Callers stay
 * registered between messages, which lets one test send several replies to the same check.
 */
#include "platform/Hardware.h"

#include <gtest/gtest.h>

#include "tests/platform/PluginFixture.h"

namespace {

class HardwareTest : public PluginFixture {
protected:
    HardwareTest() { InitAll(); }
    void Reply(const Json& payload) { Receive(FakeNativeHost::DataReply("hardware", payload)); }
    Hardware& Plugin() { return Hardware::Instance(); }
};

// The two services set to true below must answer true, while the Huawei check and the rotation
// lock are left unset and read as false.
TEST_F(HardwareTest, QueriesMakeOneNativeCallEach) {
    host->SetBool("hardware", "checkIsTablet", true);
    host->SetBool("hardware", "checkPlayServices", true);
    // Five billion does not fit into 32 bits, so the value comes back intact only if it is handled
    // as a 64-bit number throughout.
    host->SetLong("hardware", "freeSpace", 5'000'000'000LL);
    Hardware::Init();
    EXPECT_TRUE(Hardware::IsTablet());
    EXPECT_TRUE(Hardware::IsGooglePlayServices());
    EXPECT_FALSE(Hardware::IsHuaweiMobileServices());
    EXPECT_FALSE(Hardware::IsRotatationLocked());
    EXPECT_EQ(Hardware::GetFreeSpace(), 5'000'000'000LL);
    Hardware::CopyToClipboard("ID 42");
    Hardware::SaveDeviceSettings("language", "en");

    // Each call is written as method(arg,arg), so a single comparison covers the order, the number
    // and the arguments of the calls.
    std::vector<std::string> made;
    for (const auto& call : host->Calls()) {
        EXPECT_EQ(call.className, "com.quorvane.hardware.Plugin");
        std::string text = call.method + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i)
            text += (i ? "," : "") + call.Arg(i);
        made.push_back(text + ")");
    }
    EXPECT_EQ(made, (std::vector<std::string>{"init()", "checkIsTablet()", "checkPlayServices()",
                                              "checkHuaweiServices()", "checkIsRotateLocked()",
                                              "freeSpace()", "copyClipboard(ID 42)",
                                              "saveDeviceSettings(language,en)"}));
    host->ClearCalls();
    // The scale is answered without asking the native side, which the empty call list confirms.
    EXPECT_EQ(Hardware::ScreenScale(), 1.0f);
    EXPECT_TRUE(host->Calls().empty());
}

// Each kind of check has its own place for a caller. The "msg" of a reply selects the place, so an
// update answer never reaches the connection caller.
TEST_F(HardwareTest, ConnectivityAndUpdateChecksKeepSeparateCallers) {
    std::vector<std::string> answers;
    Hardware::CheckInternetConnection(
        [&](bool online) { answers.push_back(std::string("online ") + (online ? "yes" : "no")); });
    Hardware::CheckUpdate(
        [&](bool newer) { answers.push_back(std::string("update ") + (newer ? "yes" : "no")); });
    EXPECT_EQ(host->Count("hardware", "checkConnection"), 1);
    EXPECT_EQ(host->Count("hardware", "checkGoogleUpdate"), 1);

    Reply(Json::Object({{"msg", "CONNECTION_STATE"}, {"status", true}}));
    Reply(Json::Object({{"msg", "UPDATE_STATE"}, {"status", false}}));
    // The caller stays kept: a second status reply reaches it again.
    Reply(Json::Object({{"msg", "CONNECTION_STATE"}, {"status", false}}));
    EXPECT_EQ(answers, (std::vector<std::string>{"online yes", "update no", "online no"}));

    // A later check of the same kind replaces its caller only.
    int later = 0;
    Hardware::CheckInternetConnection([&](bool) { ++later; });
    Reply(Json::Object({{"msg", "CONNECTION_STATE"}, {"status", true}}));
    Reply(Json::Object({{"msg", "UPDATE_STATE"}, {"status", true}}));
    // The new caller got the one connection reply, and the old list grew only by the update
    // answer, whose caller was not replaced.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(answers.back(), "update yes");
    EXPECT_TRUE(reports.empty());
}

// A reply that finds no caller counts as done. If it were kept instead, it would be handled again
// later, perhaps for a caller that never asked for it.
TEST_F(HardwareTest, RepliesWithNoWaitingCallerAreHandledAndNotRetried) {
    Reply(Json::Object({{"msg", "CONNECTION_STATE"}, {"status", true}}));
    Reply(Json::Object({{"msg", "UPDATE_STATE"}, {"status", true}}));
    Reply(Json::Object({{"msg", "ADV_ACTION"}, {"id", "gaid"}}));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(Plugin().KeptData());
}

// A null id and a missing one both arrive as std::nullopt, so the caller has one case to handle.
// The three replies all reach the same kept caller.
TEST_F(HardwareTest, AdvertisingIdPassesNoneForANullOrMissingId) {
    std::vector<std::optional<std::string>> ids;
    Hardware::GetAdvertisingID([&](std::optional<std::string> id) { ids.push_back(id); });
    EXPECT_EQ(host->Count("hardware", "getGAID"), 1);
    Reply(Json::Object({{"msg", "ADV_ACTION"}, {"id", "gaid-1"}}));
    Reply(Json::Object({{"msg", "ADV_ACTION"}, {"id", nullptr}}));
    Reply(Json::Object({{"msg", "ADV_ACTION"}}));
    EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{"gaid-1", std::nullopt, std::nullopt}));
}

TEST_F(HardwareTest, KeyboardAndOrientationReportsRaiseTheirEvents) {
    std::vector<std::pair<bool, int>> keyboard;
    int id = Plugin().OnKeyboardAction.Add([&](bool show, int height) {
        keyboard.push_back({show, height});
    });
    Reply(Json::Object({{"msg", "KEYBOARD_ACTION"}, {"show", true}, {"height", 640}}));
    // Removed before the second report, so the list must still hold only the first one.
    Plugin().OnKeyboardAction.Remove(id);
    Reply(Json::Object({{"msg", "KEYBOARD_ACTION"}, {"show", false}, {"height", 0}}));
    EXPECT_EQ(keyboard, (std::vector<std::pair<bool, int>>{{true, 640}}));

    std::vector<DeviceOrientation> turned;
    Plugin().OnOrientationChange.Add([&](DeviceOrientation o) { turned.push_back(o); });
    // Texts without an orientation of their own, and null, become UNKNOWN and still raise the
    // event. Six reports therefore give six entries, the last three of them UNKNOWN.
    for (Json text : {Json("LANDSCAPE"), Json("PORTRAIT"), Json("PORTRAIT_DOWN"), Json("UNKNOWN"),
                      Json("FACE_UP"), Json::Null()})
        Reply(Json::Object({{"msg", "ORIENTATION_ACTION"}, {"orientation", text}}));
    EXPECT_EQ(turned, (std::vector<DeviceOrientation>{
                          DeviceOrientation::LANDSCAPE, DeviceOrientation::PORTRAIT,
                          DeviceOrientation::PORTRAIT_DOWN, DeviceOrientation::UNKNOWN,
                          DeviceOrientation::UNKNOWN, DeviceOrientation::UNKNOWN}));
    // The lock is asked for anew with every report, so a change of the setting takes effect at the
    // next one.
    EXPECT_EQ(host->Count("hardware", "checkIsRotateLocked"), 6);

    // With the rotation lock on the report is ignored, and not handled again later.
    host->SetBool("hardware", "checkIsRotateLocked", true);
    Reply(Json::Object({{"msg", "ORIENTATION_ACTION"}, {"orientation", "LANDSCAPE"}}));
    // Kept messages get another try when the app returns to the foreground. The count staying at 6
    // shows that the locked report was dropped and not put off.
    ReturnToForeground();
    EXPECT_EQ(turned.size(), 6u);
    EXPECT_FALSE(Plugin().KeptData());
}

// Covers data that is no object, a connection reply without its status and a keyboard report
// without its height. Each gives exactly one report and stays kept.
TEST_F(HardwareTest, UnreadableReportsAreReportedAndKept) {
    int calls = 0;
    Hardware::CheckInternetConnection([&](bool) { ++calls; });
    for (const auto& text : {
             std::string(R"({"name":"hardware","data":"not an object"})"),
             FakeNativeHost::DataReply("hardware", Json::Object({{"msg", "CONNECTION_STATE"}})),
             FakeNativeHost::DataReply("hardware",
                                       Json::Object({{"msg", "KEYBOARD_ACTION"}, {"show", true}})),
         }) {
        reports.clear();
        Receive(text);
        ASSERT_EQ(reports.size(), 1u) << text;
        EXPECT_EQ(reports[0].description.rfind("Hardware plugin OnData error: ", 0), 0u);
        EXPECT_TRUE(Plugin().KeptData()) << text;
    }
    // A missing status must not be turned into a yes or no for the waiting caller.
    EXPECT_EQ(calls, 0);
    // Replies without "msg", or with one the plug-in does not know, do nothing.
    reports.clear();
    Reply(Json::Object({{"status", true}}));
    Reply(Json::Object({{"msg", "SOMETHING_NEW"}}));
    EXPECT_TRUE(reports.empty());
    // The last unreadable message was still kept before these two replies, so this also shows that
    // a handled reply clears it.
    EXPECT_FALSE(Plugin().KeptData());
}

// An error reply needs no reaction here, but it must be marked as handled, or it would stay kept
// like an unreadable message.
TEST_F(HardwareTest, ErrorRepliesAreReadAndForgotten) {
    Receive(FakeNativeHost::ErrorReply("hardware", "ANY"));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(Plugin().KeptError());
}

}  // namespace
