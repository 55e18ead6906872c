/*
 * Checks the modal dialog from request to answer: its buttons and labels, its slides, the
 * navigation block it holds, and the countdown that can press a button by itself. A request fills
 * one shared dialog object and takes the block; a click or a hide releases it, and the panel
 * slides out to the left. Frames move the slides, while Tick advances the manual timers behind the
 * countdown and then runs one frame. The last fixture lets frames drive both.
 */
#include "ui/Popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/Client.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/PopupTestsFixture.h"
#include "ui/Loader.h"
#include "ui/PopupController.h"
#include "ui/PopupView.h"

namespace {

class PopupTest : public uitest::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        popup = engine::Services::Get<Popup>();
        root = popup->DialogObject();
    }
    engine::GameObject* Button(int i) { return FindIn(root, "Button" + std::to_string(i)); }
    std::string ButtonText(int i) { return LabelText(Button(i), "Text"); }
    float PanelX() {
        return FindIn(root, "Panel")->TransformAs<engine::RectTransform>()->anchoredPosition().x;
    }

    Popup* popup = nullptr;
    engine::GameObject* root = nullptr;
};

TEST_F(PopupTest, DialogSplitsButtonsAtBars) {
    struct Case {
        std::string buttons;
        std::vector<std::string> shown;  // labels of the active buttons, left to right
    };
    // A fourth label is dropped because the dialog has three buttons; an empty label between bars
    // still gets its button, but an empty text gives none. The cases replace one another without a
    // hide, so a button left over from the previous case would fail the comparison too.
    const std::vector<Case> cases = {
        {"no|yes", {"no", "yes"}}, {"ok", {"ok"}}, {"a|b|c|d", {"a", "b", "c"}},
        {"a||c", {"a", "", "c"}},  {"", {}},
    };
    for (const Case& c : cases) {
        popup->Dialog("title", "text", c.buttons, [](int) {});
        Step();
        std::vector<std::string> shown;
        for (int i = 0; i < PopupView::BUTTONS_COUNT; ++i)
            if (Button(i)->activeSelf())
                shown.push_back(ButtonText(i));
        EXPECT_EQ(shown, c.shown) << "buttons \"" << c.buttons << "\"";
    }
    EXPECT_EQ(LabelText(root, "header"), "title");
    EXPECT_EQ(LabelText(root, "content"), "text");
}

TEST_F(PopupTest, PressBlocksUntilReleasedAndCallsBackWithTheIndexOnce) {
    std::vector<int> pressed;
    popup->Dialog("headers.confirm", "sure?", "no|yes", [&](int i) {
        EXPECT_FALSE(Blocked()) << "the block is released before the callback";
        pressed.push_back(i);
    });
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(signals->shows, 1);
    StepSeconds(0.1f);
    EXPECT_TRUE(root->activeSelf());
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(PanelX(), 0);

    Click(Button(1));
    Click(Button(1));  // a double tap
    // The first press has used up the answer, so the repeated tap and the other button add nothing
    // to the list, and no second hide is announced.
    Click(Button(0));
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(signals->hides, 1);
    StepSeconds(0.4f);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FLOAT_EQ(PanelX(), -engine::Services::Get<Client>()->Config().ReferenceScreenWidth());

    // The next showing takes a press again.
    popup->Dialog("t", "c", "a|b", [&](int i) { pressed.push_back(i); });
    Step();
    Click(Button(0));
    EXPECT_EQ(pressed, (std::vector<int>{1, 0}));
}

TEST_F(PopupTest, ANewRequestReplacesTheDialogAndDropsItsCallback) {
    int questionCalls = 0, errorCalls = 0;
    popup->Dialog("headers.confirm", "quit?", "no|yes", [&](int) { ++questionCalls; });
    StepSeconds(0.1f);
    // Comes 6 frames after the question, whose callback is dropped rather than called with some
    // index. Error brings its own header and a single button, so the question's second button has
    // to go.
    popup->Error("broken", [&] { ++errorCalls; });
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(signals->shows, 2);
    StepSeconds(1);
    EXPECT_EQ(LabelText(root, "header"), "headers.error");
    EXPECT_EQ(LabelText(root, "content"), "broken");
    EXPECT_TRUE(Button(0)->activeSelf());
    EXPECT_FALSE(Button(1)->activeSelf());
    EXPECT_EQ(ButtonText(0), "buttons.ok");

    Click(Button(0));
    EXPECT_EQ(errorCalls, 1);
    EXPECT_EQ(questionCalls, 0);
    EXPECT_FALSE(Blocked());
}

TEST_F(PopupTest, ARequestDuringTheExitStopsItAndReentersFromTheRight) {
    bool exitEnded = false;
    popup->Info("info", "one", nullptr);
    StepSeconds(0.5f);
    popup->Hide([&] { exitEnded = true; });
    // This is 6 frames into an exit that the next test shows to last more than 12. The new request
    // cancels the rest, end callback included, and takes the block again.
    StepSeconds(0.1f);
    popup->Info("info", "two", nullptr);
    StepSeconds(1);
    EXPECT_FALSE(exitEnded);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FLOAT_EQ(PanelX(), 0);
    EXPECT_TRUE(Blocked());
}

TEST_F(PopupTest, HideWithoutADialogSlidesOutAndCallsBackAfterTheExit) {
    bool ended = false;
    popup->Hide([&] { ended = true; });
    // The hide is announced and the exit runs even though nothing was shown. The two waits below
    // place its end after frame 12 and no later than frame 24.
    EXPECT_EQ(signals->hides, 1);
    EXPECT_FALSE(Blocked());
    StepSeconds(0.2f);
    EXPECT_FALSE(ended);
    StepSeconds(0.2f);
    EXPECT_TRUE(ended);
}

TEST_F(PopupTest, CountdownLabelsTheButtonAndPressesItWithTheMinusOneTick) {
    std::vector<int> pressed;
    // Button 1 carries the count. Starting from 5, the first tick shows 4 and the fifth shows 0;
    // the press comes with the sixth, when the count reaches -1.
    popup->Dialog("headers.warning", "reconnect?", "quit|reconnect", 5, 1, PopupTransition::WARNING,
                  [&](int i) { pressed.push_back(i); });
    Step();
    EXPECT_TRUE(popup->Controller()->IsCountingDown());
    for (int expected : {4, 3, 2, 1, 0}) {
        Tick();
        EXPECT_EQ(ButtonText(1), "reconnect (" + std::to_string(expected) + ")");
        EXPECT_TRUE(pressed.empty());
    }
    EXPECT_EQ(ButtonText(0), "quit");
    Tick();
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_FALSE(popup->Controller()->IsCountingDown());
    EXPECT_FALSE(Blocked());
    Tick();
    Tick();
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(PopupTest, AReplacingCountdownLabelsItsOwnButton) {
    std::vector<int> pressed;
    // The offsets 10 and 20 tell which dialog called back. The second countdown starts from 2 and
    // goes 1, 0, press, which gives 20 + 1 = 21; an 11 would mean that the first one was still
    // running.
    popup->Dialog("t", "first", "quit|retry", 5, 1, PopupTransition::DEFAULT,
                  [&](int i) { pressed.push_back(10 + i); });
    Step();
    Tick();
    Tick();
    EXPECT_EQ(ButtonText(1), "retry (3)");
    popup->Dialog("t", "second", "later|now", 2, 1, PopupTransition::DEFAULT,
                  [&](int i) { pressed.push_back(20 + i); });
    Step();
    Tick();
    EXPECT_EQ(ButtonText(1), "now (1)");
    Tick();
    Tick();
    EXPECT_EQ(pressed, std::vector<int>{21});
}

TEST_F(PopupTest, HideStopsTheCountdownEvenWithATickAlreadyHandedOver) {
    int presses = 0;
    popup->Dialog("t", "c", "ok", 0, 0, PopupTransition::DEFAULT, [&](int) { ++presses; });
    Step();
    EXPECT_FALSE(popup->Controller()->IsCountingDown()) << "no countdown without a timer";

    // With a count of 1 the first tick shows 0 and the second would press, so the hide below falls
    // right before the press.
    popup->Dialog("t", "c", "ok", 1, 0, PopupTransition::DEFAULT, [&](int) { ++presses; });
    Step();
    Tick();  // 0
    // The next tick is queued on the main thread, then the dialog is hidden before it runs.
    timers.Advance(std::chrono::milliseconds(1000));
    popup->Hide(nullptr);
    Step();
    Tick();
    EXPECT_EQ(presses, 0);
}

TEST_F(PopupTest, DialogWithoutACallbackIsRefusedAndChangesNothing) {
    // The refusal has to come before any side effect: a block taken first would stay, with no
    // dialog to release it.
    EXPECT_THROW(popup->Dialog("t", "c", "ok", nullptr), std::invalid_argument);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(signals->shows, 0);
    // The informational kinds accept none.
    popup->Warning("careful", nullptr);
    StepSeconds(1);
    Click(Button(0));
    EXPECT_FALSE(Blocked());
}

// The busy overlay may still be up when an answer brings bad news: the dialog comes over it and
// takes the tap at once, while the overlay keeps covering what lies below.
TEST_F(PopupTest, ADialogOpenedOverTheBusyOverlayTakesTheTap) {
    auto* loader = engine::Services::Get<Loader>();
    auto* events = engine::Services::Get<engine::EventSystem>();
    loader->Loading("common.wait", true, true);
    StepSeconds(0.5f);
    ASSERT_TRUE(loader->LoaderObject()->activeSelf());

    std::vector<int> pressed;
    popup->Dialog("headers.error", "sign-in failed", "ok|retry",
                  [&](int i) { pressed.push_back(i); });
    StepSeconds(0.5f);
    ASSERT_TRUE(events->Tap(Button(1)));
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_TRUE(loader->LoaderObject()->activeSelf()) << "the overlay stays until it is hidden";

    // The next dialog over the same overlay is answered too.
    StepSeconds(0.5f);
    // By now the first dialog has finished its exit. This callback takes no index, so 7 marks the
    // second answer.
    popup->Error("again", [&] { pressed.push_back(7); });
    StepSeconds(1);
    ASSERT_TRUE(events->Tap(Button(0)));
    EXPECT_EQ(pressed, (std::vector<int>{1, 7}));
}

}  // namespace

namespace {

// The UI timers' own source: the countdown follows the engine's frame clock.
class EngineTimePopupTest : public PopupTest {
protected:
    void SetUp() override {
        // Calls the base set-up directly, past PopupTest's, so that the timer source is switched
        // before the popup service is fetched.
        uitest::UiServicesTest::SetUp();
        engine::Services::Get<UiTimers>()->Use(nullptr);
        popup = engine::Services::Get<Popup>();
        root = popup->DialogObject();
    }
};

TEST_F(EngineTimePopupTest, TheCountdownTicksOnWholeSecondsOfEngineTime) {
    std::vector<int> pressed;
    popup->Dialog("t", "c", "quit|reconnect", 2, 1, PopupTransition::DEFAULT,
                  [&](int i) { pressed.push_back(i); });
    ASSERT_TRUE(popup->Controller()->IsCountingDown());  // from now, between frames
    const std::string before = ButtonText(1);
    // The first tick falls on frame 60, so 59 frames leave the label as it was and one more
    // changes it. Zero shows at frame 120 and the press comes at frame 180.
    Step(59);  // 1 s since the start, less one frame
    EXPECT_EQ(ButtonText(1), before);
    Step();
    EXPECT_EQ(ButtonText(1), "reconnect (1)");
    StepSeconds(1);
    EXPECT_EQ(ButtonText(1), "reconnect (0)");
    EXPECT_TRUE(pressed.empty());
    StepSeconds(1);
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_FALSE(popup->Controller()->IsCountingDown());
    StepSeconds(3);
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(EngineTimePopupTest, HidingStopsTheCountdownForGood) {
    int presses = 0;
    popup->Dialog("t", "c", "ok", 1, 0, PopupTransition::DEFAULT, [&](int) { ++presses; });
    Step();
    StepSeconds(1);
    // After 61 frames the count stands at 0, and the tick at frame 120 would press. The countdown
    // ends with the hide itself, without waiting for a frame.
    popup->Hide(nullptr);
    EXPECT_FALSE(popup->Controller()->IsCountingDown());
    StepSeconds(5);
    EXPECT_EQ(presses, 0);
}

}  // namespace
