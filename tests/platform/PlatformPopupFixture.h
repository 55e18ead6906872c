#pragma once
// What the platform popup suites share over the account fixture: the popup service, the
// plug-ins, the native host fake, the results the popup's opener heard, and lookups and clicks in
// the custom popup's tree.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "platform/Plugins.h"
#include "platform/SignInPopupController.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/TreeSearch.h"
#include "ui/Popup.h"

namespace platformtest {

class PlatformPopupTest : public accounttest::AccountTest {
protected:
    // Opens the sign-in popup as the client service does and steps past its entry.
    SignInPopupController* OpenSignIn() {
        auto* controller = dynamic_cast<SignInPopupController*>(
            popup->Custom(config->SignInPopup(), PopupTransition::DEFAULT, true,
                          [this](Json result) { results.push_back(result.ToString()); }));
        EXPECT_NE(controller, nullptr);
        StepSeconds(0.4f);
        return controller;
    }
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            eng().Step(0.05f);
    }
    void Click(const std::string& name) {
        engine::GameObject* object = FindIn(popup->CustomObject(), name);
        ASSERT_NE(object, nullptr) << name;
        engine::Services::Get<engine::EventSystem>()->SendClick(object);
    }
    static engine::GameObject* FindIn(engine::GameObject* root, const std::string& name) {
        return testsupport::FindInTree(root, name);
    }

    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    Plugins* plugins = nullptr;
    Popup* popup = nullptr;
    std::vector<std::string> results;  // JSON texts of the popup's results
};

}  // namespace platformtest
