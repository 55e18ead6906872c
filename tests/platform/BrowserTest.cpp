/*
 * Exercises the in-app browser through a fake native host. Static calls such as Show and LoadUrl
 * become native calls whose arguments are read back from the host, while Reply feeds native
 * messages in, and their "action" field decides whether a load callback, an outside-page event or
 * a page command follows. The plug-in has to be created before either direction works, and
 * handling errors are collected in reports. Handlers added to the shared instance are removed by
 * the tests that add them.
 */
#include "platform/Browser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/platform/PluginFixture.h"

namespace {

class BrowserTest : public PluginFixture {
protected:
    // Creates the plug-in before the test body runs, because calls made without it throw.
    BrowserTest() { plugins->Init({"Browser"}); }
    void Reply(const Json& payload) { Receive(FakeNativeHost::DataReply("browser", payload)); }
};

TEST_F(BrowserTest, ShowPlacesTheWebViewOverTheRectangleInFractionsOfTheScreen) {
    // A screen of another size than the reference canvas: the parts stay the same.
    Engine().device().screenWidth = 1280;
    Engine().device().screenHeight = 720;
    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    engine::GameObject* area = engine::CreateUIObject("Area", canvas);
    auto& rect = *area->TransformAs<engine::RectTransform>();
    // Anchors and pivot are all at the top left and y points up, so a position of -108 lies 108
    // units below the top edge.
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({192, -108});  // a tenth of the width and height from the top left
    // On a 1920 by 1080 canvas 960 is half the width and 270 a quarter of the height, which gives
    // the 0.5 and 0.25 expected below.
    rect.SetSizeDelta({960, 270});
    // One frame lets the canvas take up the changed screen size before the rectangle is measured.
    Engine().Step(1.0f / 60);

    Browser::Show(rect);

    auto calls = host->CallsTo("browser", "show");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(calls[0].className, "com.quorvane.browser.Plugin");
    Json place = Json::Parse(calls[0].Arg(0));
    EXPECT_EQ(place.Keys(), (std::vector<std::string>{"x", "y", "width", "height"}));
    const std::pair<const char*, double> expected[] = {
        {"x", 0.1}, {"y", 0.1}, {"width", 0.5}, {"height", 0.25}};
    for (const auto& [key, value] : expected) {
        // The fractions travel as text, so the decimal sign matters: a locale that writes 0,1
        // would give the native side another format.
        ASSERT_TRUE(place[key].IsString()) << key << " is written as a text";
        const std::string text = place[key].AsString();
        EXPECT_EQ(text.find(','), std::string::npos) << "invariant culture: " << text;
        EXPECT_NEAR(std::stod(text), value, 1e-4) << key;
    }
}

// The callback is kept after it runs and belongs to the latest LoadUrl. Of the first four replies
// only two carry LOADED under "action", hence the count of 2.
TEST_F(BrowserTest, LoadUrlRunsItsCallbackOnEveryLoadedReplyUntilReplaced) {
    int first = 0, second = 0;
    Browser::LoadUrl("https://static.test/s/client/android/tos_en.html", [&] { ++first; });
    ASSERT_EQ(host->Count("browser", "loadUrl"), 1);
    EXPECT_EQ(host->Last("browser", "loadUrl")->Arg(0),
              "https://static.test/s/client/android/tos_en.html");

    Reply(Json::Object({{"action", "LOADED"}}));
    Reply(Json::Object({{"action", "STARTED"}}));
    Reply(Json::Object({{"other", "LOADED"}}));
    Reply(Json::Object({{"action", "LOADED"}}));
    EXPECT_EQ(first, 2);

    Browser::LoadUrl("http://static.test/b.html", [&] { ++second; });
    Reply(Json::Object({{"action", "LOADED"}}));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    // No callback: a loaded page calls nobody.
    Browser::LoadUrl("http://static.test/c.html", {});
    Reply(Json::Object({{"action", "LOADED"}}));
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(reports.empty());
}

// An address without http or https in front is refused with an exception before anything changes:
// no native call is made and the earlier callback stays in place. The empty text and the address
// without a scheme are refused too.
TEST_F(BrowserTest, LoadUrlRefusesAnythingButWebAddresses) {
    int loaded = 0;
    Browser::LoadUrl("https://static.test/a.html", [&] { ++loaded; });
    for (const char* url : {"file:///data/data/app/prefs.xml", "javascript:alert(1)",
                            "intent://scan#Intent;end", "", "static.test/a.html"}) {
        EXPECT_THROW(Browser::LoadUrl(url, {}), std::invalid_argument) << url;
    }
    EXPECT_EQ(host->Count("browser", "loadUrl"), 1);
    // The page that was loaded keeps its callback.
    Reply(Json::Object({{"action", "LOADED"}}));
    EXPECT_EQ(loaded, 1);
}

TEST_F(BrowserTest, APageOpenedOutsideTheAppIsAnnouncedWithItsAddress) {
    std::vector<std::string> opened;
    // The id is needed to take the handler off again, as it refers to a local list that ends with
    // the test.
    int id = Browser::Instance().OnOpenedOutside.Add(
        [&](const std::string& url) { opened.push_back(url); });
    int loaded = 0;
    Browser::LoadUrl("https://static.test/a.html", [&] { ++loaded; });
    Reply(Json::Object({{"action", "EXTERNAL"}, {"url", "https://static.test/a.html"}}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://static.test/a.html"});
    EXPECT_EQ(loaded, 0) << "no page loaded in the app";
    Browser::Instance().OnOpenedOutside.Remove(id);
    // With nobody listening the same message is still handled without a report.
    Reply(Json::Object({{"action", "EXTERNAL"}, {"url", "https://static.test/a.html"}}));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

TEST_F(BrowserTest, HideCallsTheNativeHideWithoutArguments) {
    Browser::Hide();
    auto calls = host->CallsTo("browser", "hide");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].args.empty());
}

// The query is split at "&" and percent-decoded. A repeated key keeps its last value, "+" stays a
// plus, and a value ends at a second "=", so "b=x=y" gives "x".
TEST_F(BrowserTest, PageCommandsArriveAsObjectsOfTheirQueryString) {
    std::vector<std::string> commands;
    int id = Browser::Instance().OnCommand.Add(
        [&](Json command) { commands.push_back(command.ToString()); });
    struct Case {
        const char* query;
        // One bad piece drops the whole command: "cmd=share&broken" raises nothing although its
        // first half is well formed. An incomplete or non-hex percent escape does the same.
        const char* command;  // null: the handling fails and nothing is raised
    };
    const Case cases[] = {
        {"cmd=external&link=https%3A%2F%2Fexample.org%2Fa%20b",
         R"({"cmd":"external","link":"https://example.org/a b"})"},
        {"cmd=share&cmd=update", R"({"cmd":"update"})"},
        {"a=1+2&b=x=y", R"({"a":"1+2","b":"x"})"},
        {"cmd=", R"({"cmd":""})"},
        {"cmd=share&broken", nullptr},
        {"link=%zz", nullptr},
        {"link=%4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        commands.clear();
        reports.clear();
        Reply(Json::Object({{"action", "INAPP"}, {"data", c.query}}));
        if (c.command) {
            EXPECT_EQ(commands, std::vector<std::string>{c.command});
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_TRUE(commands.empty());
            ASSERT_EQ(reports.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the rest of the text open.
            EXPECT_EQ(reports[0].description.rfind("Browser plugin OnData error", 0), 0u);
        }
    }
    Browser::Instance().OnCommand.Remove(id);
}

// Separate from BrowserTest, whose constructor would already create the plug-in.
class BrowserWithoutPluginTest : public PluginFixture {};

TEST_F(BrowserWithoutPluginTest, CallsFailWhenThePluginWasNeverCreated) {
    plugins->Init({"Mail"});
    EXPECT_THROW(Browser::Hide(), PluginNotCreatedError);
    EXPECT_THROW(Browser::LoadUrl("https://static.test", {}), PluginNotCreatedError);
    // The exception comes before the host is reached, so no native call is recorded.
    EXPECT_TRUE(host->CallsTo("browser", "hide").empty());
}

}  // namespace
