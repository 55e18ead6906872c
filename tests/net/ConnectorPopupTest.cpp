/*
 * Runs the connector against the real popup service, from a server error to the popup and back. A
 * captcha error on "CM" opens the popup, the test answers through its controller, and the request
 * goes out again as "CM_". The second test presses a button of the reconnect dialog. SetUp must
 * register the templates before either popup can open.
 */
#include "net/Connector.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/LineServer.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"
#include "ui/UiTimers.h"

namespace {

using accounttest::AccountTest;

// Stands in for the captcha popup: the test types the answer through OnPopupResult.
class TestCaptchaPopup : public CustomPopupController {};

// The connector with the real popup service and a captcha popup template of the test.
class ConnectorPopupTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        engine::Services::Get<Frontend>()->SetPort(nullptr);
        RegisterUiTemplates(eng().resources());
        // The popups' timers run on a clock that no test here advances.
        engine::Services::Get<UiTimers>()->Use(&uiTimers);
        eng().resources().RegisterTemplate("Prefabs/CaptchaPopup", [](engine::GameObject& root) {
            root.SetTransform(std::make_unique<engine::RectTransform>());
            root.AddComponent<TestCaptchaPopup>();
            auto* view = root.AddComponent<CustomPopupView>();
            engine::GameObject* shade = engine::CreateUIObject("Shade", &root);
            // The view gets its shade and panel here because this template is built in code, with
            // no prefab to fill the fields.
            view->ShadowImage = engine::Weak<engine::Image>(shade->AddComponent<engine::Image>());
            view->Panel = engine::CreateUIObject("Panel", &root)->WeakThis();
        });
        connector = engine::Services::Get<Connector>();
        connector->SetTimers(std::make_shared<engine::ManualTimers>());
    }

    // Handed over as a raw pointer, so it is a member and not a local of SetUp.
    engine::ManualTimers uiTimers;
    Connector* connector = nullptr;
};

TEST_F(ConnectorPopupTest, CaptchaAnswerFromThePopupIsSentAsTheRetriedRequest) {
    LineServer server;
    server.Respond("CM", [](const LineServer::Request& r) {
        // The extra field is raw JSON text, which is why the link carries its own quotes.
        return std::vector<std::string>{LineServer::ErrorLine(r, "C", {"\"http://127.0.0.1/c\""})};
    });
    server.Reply("CM_", {"true"});
    Connection* user = connector->Use(Connector::USER);
    auto up = std::make_shared<bool>(false);
    user->Connect(
        server.Host(), server.Port(), [up] { *up = true; }, {}, false);
    ASSERT_TRUE(StepUntil([&] { return *up; }));

    int successes = 0;
    // The callback passes itself on as the receiver of the retried reply. It holds itself weakly,
    // since a shared pointer to itself would be a cycle that is never freed.
    auto callback = std::make_shared<Connection::Callback>();
    *callback = [&, weak = std::weak_ptr<Connection::Callback>(callback)](Json data) {
        auto self = weak.lock();
        if (!self)
            return;  // a late delivery after the test body ended
        if (connector->IsRequestValidated(data, *self, false) == RequestCheck::SUCCESS)
            ++successes;
    };
    user->SendRequest("CM", Json::Array({12, "hi"}), *callback, true);

    Popup* popup = nullptr;
    // The popup and its custom controller appear some frames after the error reply, so both are
    // looked up again on each step.
    ASSERT_TRUE(StepUntil([&] {
        popup = engine::Services::Find<Popup>();
        return popup && popup->CustomController();
    }));
    // The cast proves that the popup was built from the template registered in SetUp.
    auto* captcha = dynamic_cast<TestCaptchaPopup*>(popup->CustomController());
    ASSERT_NE(captcha, nullptr);
    EXPECT_EQ(captcha->Data.ToString(), R"({"link":"http://127.0.0.1/c"})");
    captcha->OnPopupResult(Json("abc"));

    auto retried = server.WaitForRequest("CM_");
    ASSERT_TRUE(retried);
    // The answer is appended to the original parameters: 12, "hi" becomes 12, "hi", "abc".
    EXPECT_EQ(retried->Fields, (std::vector<std::string>{"12", "\"hi\"", "\"abc\""}));
    ASSERT_TRUE(StepUntil([&] { return successes == 1; }));
}

TEST_F(ConnectorPopupTest, QuitButtonOfTheReconnectDialogQuits) {
    connector->OnReconnectNeeded("user");
    auto* popup = engine::Services::Find<Popup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Controller(), nullptr);
    // Button 0 is quit. The dialog is already there without a step, as OnReconnectNeeded opens it
    // directly.
    popup->Controller()->OnButtonClick(0);
    EXPECT_TRUE(eng().QuitRequested());
}

}  // namespace
