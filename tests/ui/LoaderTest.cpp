/*
 * Checks the busy overlay's timing: the delay before it shows, the time-out that takes it away,
 * and the short hide at the end. The tests step simulated time to just before and just after each
 * of these moments. Visibility, the navigation block and the root object's active state are
 * checked apart because they change at different times: the block ends when a hide starts, the
 * root goes inactive when it is over.
 */
#include "ui/Loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/Client.h"
#include "tests/ui/PopupTestsFixture.h"
#include "ui/LoaderController.h"

namespace {

class LoaderTest : public uitest::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        loader = engine::Services::Get<Loader>();
        root = loader->LoaderObject();
        // Supplies the icon sprite whose name is checked once the overlay is up.
        LoadRuntimeAtlas({"loader-loading-icon"});
    }
    bool Shown() const { return loader->Controller()->IsShown(); }

    Loader* loader = nullptr;
    engine::GameObject* root = nullptr;
};

TEST_F(LoaderTest, AHideBeforeTheDelayMeansNothingIsEverShown) {
    loader->Loading("common.wait", false, true);
    StepSeconds(0.5f);
    loader->Hide(nullptr);
    // 25 s is past both the one-second delay and the 20 s time-out, so neither can still bring the
    // overlay up.
    StepSeconds(25);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(everBlocked);
}

TEST_F(LoaderTest, AWatchedOverlayComesAfterTheDelayAndGoesAtTheTimeout) {
    const auto& config = engine::Services::Get<Client>()->Config();
    ASSERT_EQ(config.LoaderTimeout(), 20000);
    loader->Loading("common.loading", false, true);
    // The checks at 0.9 s and 1.1 s after the call enclose the one-second delay.
    StepSeconds(0.9f);
    EXPECT_FALSE(Shown());
    StepSeconds(0.2f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Blocked());
    StepSeconds(0.3f);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(LabelText(root, "content"), "common.loading");
    EXPECT_EQ(SpriteName(root, "icon"), "loader-loading-icon");
    EXPECT_FALSE(FindIn(root, "Button")->activeSelf());

    StepSeconds(18.4f);  // 19.8 s after the call
    EXPECT_TRUE(Shown());
    // Now 20.1 s after the call. The time-out runs from the call and not from the show, which
    // would have put the end near 21 s.
    StepSeconds(0.3f);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Blocked());
    StepSeconds(0.3f);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(LoaderTest, WithoutDelayItComesAtTheNextStepAndStaysWithoutWatchdog) {
    loader->Loading("common.wait", true, false);
    EXPECT_FALSE(Shown());
    Step();
    EXPECT_TRUE(Shown());
    // Longer than the 20 s time-out, which does not apply because the last argument is false.
    StepSeconds(30);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Blocked());
    bool hidden = false;
    loader->Hide([&] { hidden = true; });
    // Navigation is free as soon as Hide is called; the callback waits for the end of the hide.
    EXPECT_FALSE(Blocked());
    StepSeconds(0.3f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(LoaderTest, ALaterRequestCancelsTheEarlierPendingShow) {
    loader->Loading("first", false, false);
    StepSeconds(0.5f);
    loader->Request(
        "second", [] {}, false);
    // 1.2 s after the first call but only 0.7 s after the second: the first show was cancelled and
    // the second is not due yet.
    StepSeconds(0.7f);  // past the first one's delay
    EXPECT_FALSE(Shown());
    loader->Hide(nullptr);
    StepSeconds(3);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(everBlocked);

    loader->Request(
        "third", [] {}, true);
    // Both requests fall in the same frame. The later one wins entirely, so the cancel button of
    // "third" is gone too.
    loader->Loading("fourth", true, false);
    Step();
    EXPECT_EQ(LabelText(root, "content"), "fourth");
    EXPECT_FALSE(FindIn(root, "Button")->activeSelf());
}

TEST_F(LoaderTest, CancelRunsTheActionOnceAndReleasesNavigation) {
    int cancels = 0;
    loader->Request(
        "common.loading",
        [&] {
            ++cancels;
            loader->Hide(nullptr);
        },
        true);
    Step(2);
    engine::GameObject* button = FindIn(root, "Button");
    ASSERT_TRUE(button->activeSelf());
    EXPECT_EQ(LabelText(root, "button"), "buttons.cancel");
    Click(button);
    StepSeconds(0.1f);
    Click(button);  // during the 0.2 s hide
    // The second click finds the hide already running and must not run the action again.
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(Blocked());
    StepSeconds(0.3f);
    EXPECT_FALSE(root->activeSelf());

    // An action that forgets to hide still leaves navigation free.
    loader->Request(
        "common.loading", [&] { ++cancels; }, true);
    Step(2);
    EXPECT_TRUE(Blocked());
    Click(button);
    // The counter goes on from the first part, so 2 means one more run.
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(Shown());
}

TEST_F(LoaderTest, ASecondShowWhileShownOnlyChangesTheTexts) {
    loader->Show("loading", "one", "", LoaderTransition::DEFAULT, nullptr);
    Step(2);
    loader->Show("loading", "two", "stop", LoaderTransition::DEFAULT, [] {});
    // Checked without a step: the texts change inside the call and no new show is started.
    EXPECT_EQ(LabelText(root, "content"), "two");
    EXPECT_TRUE(FindIn(root, "Button")->activeSelf());
    EXPECT_TRUE(Shown());
}

TEST_F(LoaderTest, HideWithNothingShownCallsBackAfterTheHide) {
    bool hidden = false;
    loader->Hide([&] { hidden = true; });
    // 0.1 s is inside the 0.2 s hide and 0.3 s is past it. The callback keeps to that time even
    // with nothing on screen.
    StepSeconds(0.1f);
    EXPECT_FALSE(hidden);
    StepSeconds(0.2f);
    EXPECT_TRUE(hidden);
}

TEST_F(LoaderTest, TheIconSpinsClockwiseWhileShown) {
    loader->Show("loading", "x", "", LoaderTransition::DEFAULT, nullptr);
    Step(2);
    engine::GameObject* icon = FindIn(root, "icon");
    const float start = icon->transform().localEulerAngles.z;
    StepSeconds(1);
    // Clockwise is a falling z angle: about 50 degrees in one second.
    EXPECT_NEAR(icon->transform().localEulerAngles.z - start, -50, 3);
    loader->Hide(nullptr);
    StepSeconds(0.3f);
    // Hiding puts the icon back upright, so the next show starts from the same angle.
    EXPECT_FLOAT_EQ(icon->transform().localEulerAngles.z, 0);
}

}  // namespace
