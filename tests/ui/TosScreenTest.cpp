/*
 * Drives the terms overlay against a recording native host and checks the browser calls, screen
 * events, sign-in callbacks and reported errors that follow. The fixture builds the overlay from
 * its template but leaves it inactive, so each test chooses the answers, language and address
 * before it activates the overlay. Key presses take effect when the harness steps a frame, while
 * activation and taps are checked at once. A derived fixture loads the real text table to check
 * the message shown when the page opens outside the app.
 */
#include "ui/TosScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account/Client.h"
#include "app/templates/Templates.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Localization.h"
#include "foundation/StringTable.h"
#include "native/DesktopHost.h"
#include "native/NativeBridge.h"
#include "platform/Browser.h"
#include "platform/Plugins.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/UiHarness.h"
#include "ui/TosView.h"

namespace {

class TosScreenTest : public ::testing::Test {
protected:
    // The host is installed before the plugins are initialised, and the template is registered
    // before it is loaded. The default member initialisers have already run here, so ui and host
    // exist.
    TosScreenTest() {
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        auto* plugins = engine::Services::Get<Plugins>();
        plugins->Init({"Browser"});
        engine::Services::Get<Client>()->Config().SetStaticUrl("https://static.test");
        engine::Services::Get<Localization>()->SetLanguage("en");
        RegisterTosScreenTemplate(ui.Engine().resources());
        overlay = engine::Instantiate(ui.Engine().resources().LoadTemplate(TosScreen::TEMPLATE));
        screen = overlay->GetComponent<TosScreen>();
        // Stands in for the real return to sign-in, so a test can tell one return from none or
        // two.
        screen->SignInStep = [this] { ++signIns; };
        ui.Step();
    }

    // The browser calls made so far, "method(arguments)".
    std::vector<std::string> BrowserCalls() const {
        // Calls pile up from the fixture's construction on, so a test that wants only the later
        // ones clears the host first.
        std::vector<std::string> made;
        for (const auto& call : host->Calls()) {
            if (call.plugin != "browser")
                continue;
            std::string text = call.method + "(";
            // The comma goes before every argument but the first, so a call without arguments
            // reads "hide()".
            for (std::size_t i = 0; i < call.args.size(); ++i)
                text += (i ? "," : "") + call.Arg(i);
            made.push_back(text + ")");
        }
        return made;
    }
    int Screens() const {
        int count = 0;
        // Each comparison adds 0 or 1, and the parameter is looked at only for events named
        // "Screen".
        for (const auto& record : ui.analytics->Of("event"))
            count += record.name == "Screen" && record.parameters["Name"].AsString() == "Tos";
        return count;
    }
    // A press and release on the middle of the object, routed as the pointer's would be.
    void Tap(const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on to its own checks.
        ASSERT_TRUE(engine::Services::Get<engine::EventSystem>()->Tap(ui.Find(name)));
    }

    uitest::UiHarness ui;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    engine::GameObject* overlay = nullptr;
    TosScreen* screen = nullptr;
    int signIns = 0;
};

// The fixture has already stepped one frame, so the empty call list shows that loading the
// template alone opens no page and reports no screen.
TEST_F(TosScreenTest, TheTemplateIsAnInactiveOverlayWithItsViewAndContainer) {
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_NE(overlay->GetComponent<TosView>(), nullptr);
    ASSERT_NE(screen->Container.Get(), nullptr);
    EXPECT_EQ(screen->Container.Get()->name(), "Container");
    EXPECT_TRUE(BrowserCalls().empty());
    EXPECT_EQ(Screens(), 0);
}

TEST_F(TosScreenTest, EachActivationShowsTheWebViewOverTheContainerAndLoadsTheTerms) {
    overlay->SetActive(true);
    auto calls = BrowserCalls();
    ASSERT_EQ(calls.size(), 2u);
    // Searching backwards from position 0 makes this a "starts with" check; the JSON argument is
    // examined below.
    EXPECT_EQ(calls[0].rfind("show({", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "loadUrl(https://static.test/s/client/android/tos_en.html)");
    EXPECT_EQ(Screens(), 1);

    // The web view covers the container: the whole width, below the top bar.
    Json place = Json::Parse(host->Last("browser", "show")->Arg(0));
    // The rectangle is in pixels of a 1920 by 1080 screen and the call carries fractions as
    // strings, so a container starting at y 108 must be sent as 0.1.
    auto container = screen->Container.Get()->TransformAs<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(std::stod(place["x"].AsString()), container.x / 1920, 1e-4);
    EXPECT_NEAR(std::stod(place["y"].AsString()), container.y / 1080, 1e-4);
    EXPECT_NEAR(std::stod(place["width"].AsString()), 1, 1e-4);
    EXPECT_GT(std::stod(place["y"].AsString()), 0);
    // Top plus height must reach 1, the bottom edge: a y of 0.1 needs a height of 0.9.
    EXPECT_NEAR(std::stod(place["y"].AsString()) + std::stod(place["height"].AsString()), 1, 1e-4);

    // Closing first makes the next SetActive a real activation, and clearing drops the earlier
    // show, loadUrl and hide from the count.
    screen->CustomBack();
    host->ClearCalls();
    engine::Services::Get<Localization>()->SetLanguage("de");
    overlay->SetActive(true);
    calls = BrowserCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "loadUrl(https://static.test/s/client/android/tos_de.html)");
    // The analytics record is not cleared with the host's calls, so both activations are counted.
    EXPECT_EQ(Screens(), 2);
}

TEST_F(TosScreenTest, BackWhileThePageLoadsClosesTheOverlayAndReturnsToSignIn) {
    overlay->SetActive(true);
    ui.Step(3);
    EXPECT_EQ(signIns, 0);
    host->ClearCalls();

    ui.PressBack();
    ui.Step();
    // Comparing the whole list also rules out a second hide or a new load.
    EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"hide()"}));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(signIns, 1);

    // Closed: the back key is no longer the overlay's.
    ui.PressBack();
    ui.Step(2);
    // Nothing was cleared since the first press, so the one call is still that first hide.
    EXPECT_EQ(BrowserCalls().size(), 1u);
    EXPECT_EQ(signIns, 1);
}

// The key is down but not yet handled when the tap closes the overlay, so the following step
// brings a back press to an overlay that is already closed.
TEST_F(TosScreenTest, TheBackControlClosesItOnceAndABackKeyRightAfterDoesNothingMore) {
    overlay->SetActive(true);
    ui.Step();
    host->ClearCalls();
    ui.PressBack();  // goes down in the same frame as the tap
    Tap("Back");
    EXPECT_FALSE(overlay->activeSelf()) << "the tap closed it";
    ui.Step();
    EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"hide()"}));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(ui.engineErrors.empty());
}

TEST_F(TosScreenTest, ATermsAddressThatIsNoWebAddressIsNeverLoaded) {
    // The address is changed after the overlay was built, which works because it is put together
    // on activation.
    engine::Services::Get<Client>()->Config().SetStaticUrl("file:///data/local");
    overlay->SetActive(true);
    EXPECT_EQ(host->Count("browser", "loadUrl"), 0);
    // ASSERT stops the test before the index below could read an empty list.
    ASSERT_EQ(ui.engineErrors.size(), 1u);
    EXPECT_NE(ui.engineErrors[0].find("not a web address"), std::string::npos);

    // Back still closes the overlay.
    ui.PressBack();
    ui.Step();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(signIns, 1);
}

TEST_F(TosScreenTest, AFailedHideStillClosesTheOverlay) {
    overlay->SetActive(true);
    // Only hide is made to fail; show and loadUrl have already gone through.
    host->Fail("browser", "hide");
    ui.PressBack();
    ui.Step();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(ui.engineErrors.size(), 1u) << "the failure is still reported";
}

// On a desktop the page goes to the system's browser; the overlay says so and where.
class TosScreenOutsideTest : public TosScreenTest {
protected:
    // The base constructor has run by now and set the language before this table was in place, so
    // the language is set again after it. Using the project's own CSV checks the text players
    // really get.
    TosScreenOutsideTest() {
        std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/resources/Localization.csv");
        std::stringstream csv;
        csv << in.rdbuf();
        engine::Services::Get<Localization>()->SetTable(StringTable::Parse(csv.str()));
        engine::Services::Get<Localization>()->SetLanguage("en");
    }
    // Gives an empty string when there is no label or it is hidden, whatever text a hidden label
    // still holds.
    std::string Message() const {
        auto* label = screen->Message.Get();
        if (!label || !label->gameObject()->activeInHierarchy())
            return "";
        return label->text();
    }
    // Must agree with the static address and language set by the two constructors.
    const std::string page = "https://static.test/s/client/android/tos_en.html";
};

TEST_F(TosScreenOutsideTest, TheOverlaySaysThePageOpenedInTheBrowser) {
    host->AnswerData("browser", "loadUrl", Json::Object({{"action", "EXTERNAL"}, {"url", page}}));
    overlay->SetActive(true);
    // The host's answer has not been handled in the frame of the activation, so no message shows
    // yet.
    EXPECT_EQ(Message(), "");
    ui.Step(2);
    EXPECT_NE(Message().find("browser"), std::string::npos) << Message();
    EXPECT_NE(Message().find(page), std::string::npos) << Message();

    // Closed and opened again where a web view shows the page: no such message.
    screen->CustomBack();
    // Without the prepared answer the load is no longer reported as external, and the message of
    // the first opening must not linger.
    host->Forget("browser", "loadUrl");
    overlay->SetActive(true);
    ui.Step(2);
    EXPECT_EQ(Message(), "");
    EXPECT_TRUE(ui.engineErrors.empty());
}

TEST_F(TosScreenOutsideTest, WithTheDesktopHostTheTermsOpenWithoutAFailure) {
    std::vector<std::string> opened;
    native::DesktopOptions options;
    // Records the address in place of opening a browser; true reports success to the desktop host.
    options.openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // This takes the place of the recording host, so the test reads opened and not BrowserCalls.
    engine::Services::Get<native::NativeBridge>()->SetHost(
        std::make_shared<native::DesktopHost>(options));
    overlay->SetActive(true);
    ui.Step(2);
    EXPECT_EQ(opened, std::vector<std::string>{page});
    EXPECT_NE(Message().find(page), std::string::npos) << Message();
    ui.PressBack();
    ui.Step();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(ui.engineErrors.empty());
    // Failures could be reported in two places, the engine's error list and the analytics, and
    // both must stay empty.
    EXPECT_TRUE(ui.analytics->Of("error").empty());
}

}  // namespace
