/*
 * Checks how notices are stacked, expired, tapped and recycled by driving the Notice service and
 * reading back the cards it put on screen. Showing a notice returns its place in the stack, which
 * leads to a controller, its card object, and the card's position, label and icon. Stepping frames
 * moves the slides, while Tick advances the manual timers that decide expiry and then runs one
 * frame. The second fixture takes the manual timers away, so there frames drive both.
 */
#include "ui/Notice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/PopupTestsFixture.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"

namespace {

class NoticeTest : public uitest::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        notice = engine::Services::Get<Notice>();
        // The runtime atlas knows the info and error icons only.
        LoadRuntimeAtlas({"notice-info-icon", "notice-error-icon"});
    }
    // The number is a place in the stack, not a lasting id: once a card above leaves, the same
    // number finds another card, so tests that follow one card keep its pointer. An empty slot
    // gives null.
    engine::GameObject* Card(int id) {
        NoticeController* controller = notice->Active(id);
        return controller ? controller->gameObject() : nullptr;
    }
    static engine::Vector2 At(engine::GameObject* card) {
        return card->TransformAs<engine::RectTransform>()->anchoredPosition();
    }
    // Positions count down from the top edge, hence the minus. Slot 0 sits at -NOTICE_OFFSET, and
    // slot 2 lies 2 * (NOTICE_HEIGHT + 8) lower, the 8 being the gap between cards.
    static float SlotY(int slot) {
        return -(NoticeView::NOTICE_OFFSET + (NoticeView::NOTICE_HEIGHT + 8) * slot);
    }

    Notice* notice = nullptr;
};

TEST_F(NoticeTest, NoticesStackDownwardsAndExpireTogether) {
    EXPECT_EQ(notice->Info("one", nullptr), 0);
    EXPECT_EQ(notice->Info("two", nullptr), 1);
    EXPECT_EQ(notice->Info("three", nullptr), 2);
    EXPECT_TRUE(notice->IsTimerRunning());
    StepSeconds(0.5f);
    std::vector<engine::GameObject*> cards = {Card(0), Card(1), Card(2)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(cards[static_cast<std::size_t>(i)], nullptr);
        EXPECT_TRUE(cards[static_cast<std::size_t>(i)]->activeSelf());
        EXPECT_FLOAT_EQ(At(cards[static_cast<std::size_t>(i)]).y, SlotY(i));
    }
    EXPECT_EQ(LabelText(cards[1], "content"), "two");
    // On the 1920x1080 screen the top card hangs 8 units below the top edge, centred.
    engine::Rect top = cards[0]->TransformAs<engine::RectTransform>()->WorldRect();
    EXPECT_NEAR(top.y + top.height, 1080 - NoticeView::NOTICE_OFFSET, 0.5);
    EXPECT_NEAR(top.x + top.width / 2, 960, 0.5);

    Tick();  // 1 s
    Tick();  // 2 s: the lifetime has not passed by 1 ms yet
    EXPECT_EQ(notice->ActiveCount(), 3);
    Tick();  // 3 s
    EXPECT_EQ(notice->ActiveCount(), 0);
    EXPECT_FALSE(notice->IsTimerRunning());
    StepSeconds(0.4f);
    for (engine::GameObject* card : cards)
        EXPECT_FALSE(card->activeSelf());
}

TEST_F(NoticeTest, ATapRunsItsActionOnceAndTheCardsBelowMoveUp) {
    int taps = 0;
    notice->Info("one", nullptr);
    notice->Info("two", [&] { ++taps; });
    notice->Info("three", nullptr);
    StepSeconds(0.5f);
    engine::GameObject* middle = Card(1);
    engine::GameObject* bottom = Card(2);
    Click(middle);
    // The second click reaches a card that is already closing. It must neither run the action
    // again nor take away the card that moved into slot 1.
    Click(middle);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(notice->ActiveCount(), 2);
    EXPECT_EQ(Card(1), bottom);
    EXPECT_EQ(notice->Active(1)->Position(), 1);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(At(bottom).y, SlotY(1));
    EXPECT_FALSE(middle->activeSelf());
}

TEST_F(NoticeTest, ACardClosedTwiceRemovesOnlyItself) {
    notice->Info("one", nullptr);
    notice->Info("two", nullptr);
    StepSeconds(0.5f);
    NoticeController* top = notice->Active(0);
    engine::GameObject* second = Card(1);
    top->Close();
    EXPECT_EQ(Card(0), second);
    top->Close();  // its old slot now holds the other card
    EXPECT_EQ(notice->ActiveCount(), 1);
    EXPECT_EQ(Card(0), second);
    // A tap on a card that expired while it slides away does not free a slot either.
    notice->Info("three", nullptr);
    // A shorter lifetime for the card in slot 0 makes the next tick expire it alone; the newer
    // notice in slot 1 stays.
    notice->UpdateTimer(0, 0.5);
    Tick();
    EXPECT_EQ(notice->ActiveCount(), 1);
    Click(second);
    EXPECT_EQ(notice->ActiveCount(), 1);
}

TEST_F(NoticeTest, ANoticeShownWhileAnotherLeavesEntersBelowItAndMovesUp) {
    notice->Info("one", nullptr);
    StepSeconds(0.5f);
    notice->Hide(0);
    StepSeconds(0.1f);
    EXPECT_EQ(notice->Info("two", nullptr), 1) << "the leaving card still counts";
    Step();
    // The new notice was numbered 1 behind the leaving card, yet one frame later it is the single
    // active one and is found in slot 0.
    EXPECT_EQ(notice->ActiveCount(), 1);
    ASSERT_NE(Card(0), nullptr);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(At(Card(0)).y, SlotY(0));
}

TEST_F(NoticeTest, LifetimesStickyNoticesAndTheLimit) {
    // A lifetime of 0 means no expiry, and SetSticky gives a notice with the usual lifetime the
    // same exemption. Five ticks are well past the point where a plain notice goes, which is the
    // third.
    const int forever =
        notice->Show("forever", "notice-info-icon", 0, NoticeTransition::DEFAULT, nullptr);
    const int sticky = notice->Info("sticky", nullptr);
    notice->SetSticky(sticky);
    notice->SetSticky(7);  // not active: ignored
    notice->UpdateTimer(7, 1);
    notice->Hide(7);
    notice->Hide(-1);
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(notice->ActiveCount(), 2);
    EXPECT_NE(notice->Active(forever), nullptr);

    for (int i = 2; i < Notice::NOTICES_MAX; ++i)
        EXPECT_EQ(notice->Info("n", nullptr), i);
    EXPECT_EQ(notice->Info("17th", nullptr), -1);
    EXPECT_EQ(notice->ActiveCount(), Notice::NOTICES_MAX);

    // No frame runs between this hide and the next request, so a card still on its way out must
    // not use up a place under the limit.
    notice->Hide(forever);
    EXPECT_EQ(notice->ActiveCount(), Notice::NOTICES_MAX - 1);
    EXPECT_NE(notice->Info("again", nullptr), -1);
}

TEST_F(NoticeTest, IconsComeFromTheRuntimeAtlasWithTheInfoIconAsFallback) {
    notice->Error("bad", nullptr);
    notice->Success("good", nullptr);
    EXPECT_EQ(SpriteName(Card(0), "icon"), "notice-error-icon");
    EXPECT_EQ(SpriteName(Card(1), "icon"), "notice-info-icon");
}

TEST_F(NoticeTest, CardsComeFromThePoolAndSurviveSceneLoads) {
    notice->Info("one", nullptr);
    engine::GameObject* first = Card(0);
    eng().scenes().Register("Other", [](engine::Scene&) {});
    eng().scenes().LoadSceneAsync("Other");
    Step(2);
    ASSERT_EQ(notice->ActiveCount(), 1);
    EXPECT_EQ(Card(0), first);
    Tick();
    Tick();
    Tick();
    StepSeconds(0.5f);
    EXPECT_EQ(notice->Info("two", nullptr), 0);
    EXPECT_EQ(Card(0), first) << "the card came back to the pool and was taken again";
}

// Without a source of its own the UI runs a pool thread; the kept services are torn down in an
// order that stops the notices' timer before the executor it hands its ticks to.
TEST_F(NoticeTest, ARunningTimerOnTheOwnPoolStopsCleanlyAtShutdown) {
    // The old engine goes first and its services with it, so the notice pointer from SetUp must
    // not be used below; the service is fetched again from the new engine.
    engine_.reset();
    engine::EngineOptions o;
    o.dataDir = (dir / "data2").string();
    o.cacheDir = (dir / "cache2").string();
    o.resourcesDir = (dir / "resources").string();
    engine_ = std::make_unique<engine::Engine>(o);
    RegisterUiTemplates(eng().resources());
    Notice* own = engine::Services::Get<Notice>();
    own->Info("x", nullptr);
    EXPECT_TRUE(own->IsTimerRunning());
    Step(2);
    engine_.reset();
}

}  // namespace

namespace {

// The UI timers' own source: lifetimes and the expiry check follow the engine's frame clock.
class EngineTimeNoticeTest : public uitest::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        // Replaces the manual source set by the base before a notice starts a timer. From here
        // StepSeconds alone moves the expiry checks.
        engine::Services::Get<UiTimers>()->Use(nullptr);
        notice = engine::Services::Get<Notice>();
        LoadRuntimeAtlas({"notice-info-icon", "notice-error-icon"});
    }
    Notice* notice = nullptr;
};

TEST_F(EngineTimeNoticeTest, ANoticeExpiresAtTheFirstCheckPastItsLifetime) {
    EXPECT_EQ(notice->Info("one", nullptr), 0);
    // The timer starts between frames, so 150 frames cover the checks at frames 60 and 120, and 30
    // more reach the one at frame 180.
    EXPECT_TRUE(notice->IsTimerRunning());
    StepSeconds(2.5f);  // checks at 1 s and 2 s: the lifetime has not passed yet
    EXPECT_EQ(notice->ActiveCount(), 1);
    StepSeconds(0.5f);  // the check at 3 s
    EXPECT_EQ(notice->ActiveCount(), 0);
    EXPECT_FALSE(notice->IsTimerRunning());
}

}  // namespace
