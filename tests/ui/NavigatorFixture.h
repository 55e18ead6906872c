#pragma once
// The navigator and screens suites: the test menu (Main, Games, Chat), two empty scenes standing
// in for the splash and table scenes, and the navigator's events logged as "nav:<event> <name>".

#include <gtest/gtest.h>

#include "engine/Services.h"
#include "foundation/Settings.h"
#include "tests/support/UiHarness.h"
#include "ui/Navigator.h"

namespace uitest {

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.RegisterMenuScene();
        ui.RegisterEmptyScene("Splash");
        ui.RegisterEmptyScene("Game");
        nav = engine::Services::Get<Navigator>();
        nav->OnScreenStartHide.AddListener(
            [this](const std::string& n) { ui.log.push_back("nav:StartHide " + n); });
        nav->OnScreenStartShow.AddListener(
            [this](const std::string& n) { ui.log.push_back("nav:StartShow " + n); });
        nav->OnScreenShowed.AddListener([this](const std::string& n) {
            ui.log.push_back(std::string("nav:Showed ") + n +
                             (nav->IsBlocked() ? " blocked" : " unblocked"));
        });
        nav->OnAppExitRequest.AddListener([this] { ui.log.push_back("nav:AppExit"); });
        nav->OnSceneExitRequest.AddListener([this] { ui.log.push_back("nav:SceneExit"); });
    }
    void TearDown() override { EXPECT_TRUE(ui.engineErrors.empty()) << ui.engineErrors.front(); }
    // Loads the menu and lets its first screen finish sliding in.
    void OpenMenu() {
        ui.LoadScene("Menu");
        ui.StepSeconds(0.3f);
        ui.TakeLog();
    }
    void Slide() { ui.StepSeconds(0.3f); }
    using Names = std::vector<std::string>;

    UiHarness ui;
    Navigator* nav = nullptr;
};

}  // namespace uitest
