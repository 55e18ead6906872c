/*
 * Checks the popup's message, its analytics and the action index it hands back, then the same
 * popup as a step of the sign-in flow. SetUp prepares templates, strings and plug-ins; after that
 * a test opens a popup, steps past its entry animation, clicks by object name and reads what the
 * opener's callback put into results. Results and analytics records are shared by the whole
 * fixture, so loops clear them before a case whose exact content they compare.
 */
#include "platform/AppleErrorPopupController.h"

// The Apple error popup from the application's templates, opened through the real popup
// service on a fresh engine with the shipped string table, alone and from the sign-in popup's
// Apple failure (the plug-in bridge on the scripted native host).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "foundation/Localization.h"
#include "foundation/StringTable.h"
#include "native/NativeBridge.h"
#include "net/Connector.h"
#include "platform/AppleErrorPopupView.h"
#include "platform/Plugins.h"
#include "platform/SignInPopupController.h"
#include "tests/platform/PlatformPopupFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"

namespace {

// Reads the file unchanged, whitespace and line ends included, because stream buffer iterators
// skip nothing. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppleErrorPopupTest : public platformtest::PlatformPopupTest {
protected:
    // The base class comes first, since the engine and services used below must exist. The
    // scripted host is set before the plug-ins are initialised, so their native calls go to it.
    void SetUp() override {
        PlatformPopupTest::SetUp();
        RegisterUiTemplates(eng().resources());
        auto* strings = engine::Services::Get<Localization>();
        strings->SetTable(StringTable::Parse(
            FileText(std::filesystem::path(RUVEVE_SOURCE_DIR) / "resources/Localization.csv")));
        strings->SetLanguage("en");
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        plugins = engine::Services::Get<Plugins>();
        plugins->Init(config->PluginsList());
        host->SetBool("hardware", "checkPlayServices", true);
        popup = engine::Services::Get<Popup>();
    }

    // Opens the popup as the sign-in popup does and steps past its entry.
    AppleErrorPopupController* OpenError(Json data) {
        // The cast gives null if the popup service put another controller on the popup. The
        // callback keeps each answer as JSON text, so an action index such as 1 is stored as "1".
        auto* controller = dynamic_cast<AppleErrorPopupController*>(
            popup->Custom(config->AppleErrorPopup, std::move(data), PopupTransition::DEFAULT, true,
                          [this](Json result) { results.push_back(result.ToString()); }));
        // EXPECT and not ASSERT, because a GoogleTest ASSERT can only return from a void function.
        // Callers that use the pointer check it themselves.
        EXPECT_NE(controller, nullptr);
        StepSeconds(0.4f);
        return controller;
    }
    // A missing label gives a text with its name, so a failed comparison says which label was not
    // found.
    std::string LabelText(const std::string& name) {
        return testsupport::LabelTextInTree(popup->CustomObject(), name, "<no label " + name + ">");
    }
    // "Category/Action" of the popups' analytics events, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& r : analytics->Of("event")) {
            std::string category = r.parameters["Category"].AsString();
            if (category == "Popups" || category == "Sign in")
                out.push_back(category + "/" + r.name);
        }
        return out;
    }
    bool IsBlocked() { return engine::Services::Get<Navigator>()->IsBlocked(); }
};

// The code may be a text or a number and is written into the message either way. A missing code,
// or no data at all, leaves its place empty but still opens the popup.
TEST_F(AppleErrorPopupTest, ShowsTheCodeInTheMessageAndLogsOnce) {
    struct Case {
        const char* name;
        Json data;
        std::string message;
    };
    const Case cases[] = {
        {"a text code", Json::Object({{"error", "INVALID"}}),
         "Sign in with Apple failed (code INVALID)."},
        {"a number code", Json::Object({{"error", 1001}}),
         "Sign in with Apple failed (code 1001)."},
        {"no code", Json::Object(), "Sign in with Apple failed (code )."},
        {"no data", Json(), "Sign in with Apple failed (code )."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the event of the previous case would still be listed, and one log entry per
        // showing could not be checked.
        analytics->records.clear();
        AppleErrorPopupController* controller = OpenError(c.data);
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->GetComponent<AppleErrorPopupView>(), nullptr);
        EXPECT_EQ(LabelText(AppleErrorPopupController::MESSAGE_KEY), c.message);
        EXPECT_EQ(Events(), (std::vector<std::string>{"Popups/Apple error"}));
        controller->OnButtonClick(static_cast<int>(AppleErrorAction::CLOSE));
        // Gives the closing popup time to go away before the next case opens its own.
        StepSeconds(0.5f);
    }
    // The buttons carry texts of the string table, not bare keys.
    OpenError(Json::Object({{"error", "X"}}));
    EXPECT_EQ(LabelText("Title"), "Sign in with Apple");
    std::vector<std::string> buttons;
    // Each caption is a child called "Text" inside its button, so the button is looked up first
    // and the caption within it.
    for (const char* name : {"HelpButton", "SupportButton", "CloseButton"})
        buttons.push_back(FindIn(FindIn(popup->CustomObject(), name), "Text")
                              ->GetComponent<engine::Label>()
                              ->text());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Help", "Write to support", "Close"}));
}

// The answer is the number of the action, sent to the opener at the press itself and not after the
// closing animation, which is why results are compared before any further step.
TEST_F(AppleErrorPopupTest, EachButtonClosesWithItsActionAndTheShadeDoesNot) {
    struct Case {
        const char* button;
        AppleErrorAction action;
    };
    const Case cases[] = {
        {"HelpButton", AppleErrorAction::HELP},
        {"SupportButton", AppleErrorAction::SUPPORT},
        {"CloseButton", AppleErrorAction::CLOSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        results.clear();
        OpenError(Json::Object({{"error", "INVALID"}}));
        // The opener waits for an index: a tap beside the panel neither closes nor answers.
        Click("Shadow");
        // As long as the wait after a real press below, so a close started by the shade would be
        // complete and visible here.
        StepSeconds(0.5f);
        ASSERT_NE(popup->CustomObject(), nullptr);
        EXPECT_TRUE(results.empty());

        Click(c.button);
        // No step lies between the two clicks, so this one arrives while the popup is still
        // closing. If it counted, results would hold a second entry.
        Click("CloseButton");  // a second press of the same showing is dropped
        EXPECT_EQ(results, (std::vector<std::string>{std::to_string(static_cast<int>(c.action))}));
        StepSeconds(0.5f);
        EXPECT_EQ(popup->CustomObject(), nullptr);
        EXPECT_FALSE(IsBlocked());
    }
}

// The sign-in popup stays open under the error popup and answers its own opener only after a
// button is pressed. That answer is the same for the three buttons; the action decides just which
// handler runs and which event is logged.
TEST_F(AppleErrorPopupTest, SignInAppleFailureOpensItAndEndsWithTheAppleErrorThenTheAction) {
    struct Case {
        const char* button;
        const char* event;  // the action's analytics, none for CLOSE
        int support, help;
    };
    const Case cases[] = {
        {"SupportButton", "Sign in/Send to support", 1, 0},
        {"HelpButton", "Sign in/Open help", 0, 1},
        {"CloseButton", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        results.clear();
        analytics->records.clear();
        int support = 0, help = 0;
        SignInPopupController* signIn = OpenSignIn();
        // A weak handle does not keep the object alive, so it can show later that the sign-in
        // popup was really destroyed.
        auto signInObject = signIn->gameObject()->WeakThis();
        signIn->SendToSupport = [&support] { ++support; };
        signIn->OpenAppleHelp = [&help] { ++help; };
        Click("AppleButton");
        StepSeconds(0.35f);
        // The native failure comes only after the click had time to start the Apple sign-in; its
        // code ends up in both the message and the analytics.
        host->SendError("applesignin", "INVALID");
        StepSeconds(0.4f);

        auto* error = dynamic_cast<AppleErrorPopupController*>(popup->CustomController());
        ASSERT_NE(error, nullptr) << "the real Apple error popup";
        EXPECT_EQ(LabelText(AppleErrorPopupController::MESSAGE_KEY),
                  "Sign in with Apple failed (code INVALID).");
        // The opener must not hear of the failure while the player is still reading the error.
        EXPECT_TRUE(results.empty());

        Click(c.button);
        ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results, (std::vector<std::string>{R"(["ERROR","APPLE"])"}));
        EXPECT_EQ(support, c.support);
        EXPECT_EQ(help, c.help);

        StepSeconds(0.6f);
        EXPECT_FALSE(signInObject.Alive());
        EXPECT_EQ(popup->CustomObject(), nullptr);
        EXPECT_FALSE(IsBlocked());
        EXPECT_FALSE(config->IsOverlay());
        // Checked again after both popups are gone, since closing them must not send the opener a
        // second answer.
        EXPECT_EQ(results.size(), 1u);

        // The order matters: the failure with its code comes before the error popup, the general
        // Apple failure after it, and the event of the chosen action last. Closing adds no event.
        std::vector<std::string> expected = {"Popups/Sign in", "Sign in/Apple",
                                             "Sign in/Sign in with Apple fail: INVALID",
                                             "Popups/Apple error", "Sign in/Fail Apple"};
        if (c.event)
            expected.push_back(c.event);
        EXPECT_EQ(Events(), expected);
    }
}

}  // namespace
