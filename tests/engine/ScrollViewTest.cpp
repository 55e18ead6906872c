/*
 * Checks a vertical scroll view by driving it the way a user would, through pointer and wheel
 * events, as well as through its own setters. The fixture builds a viewport with content three
 * times its height, and the tests read the content's anchored position after stepping frames of a
 * chosen length. They cover the mapping between position and offset, the elastic pull past an
 * edge, and the glide after a release with its slowing down and stopping.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::Vector2;

// A vertical list: a 400x1000 viewport at the screen centre, content 400x3000 hanging from the
// viewport's top edge.
class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = Box("scroll", {960, 540}, {400, 1000});
        view->AddComponent<engine::RectMask>();
        content = engine::CreateUIObject("content", view);
        auto& c = Rect(content);
        // Both anchors lie on the viewport's top edge and span its width, so a size delta of {0,
        // 3000} means as wide as the viewport and 3000 high. With the pivot at the top, position 0
        // lines up the two top edges, and 3000 - 1000 leaves 2000 units to scroll.
        c.SetAnchors({0, 1}, {1, 1});
        c.SetPivot({0.5f, 1});
        c.SetSizeDelta({0, 3000});
        c.SetAnchoredPosition({0, 0});
        scroll = view->AddComponent<engine::ScrollView>();
        scroll->horizontal = false;
        scroll->SetContent(content);
        scroll->onValueChanged.AddListener([this](Vector2 p) { values.push_back(p.y); });
        events = engine::Services::Get<engine::EventSystem>();
        Step(1, 1.0f / 60);
    }
    // Zero at the top of the list and 2000 at the bottom; negative when the content is pulled
    // below the viewport's top edge.
    float Offset() { return Rect(content).anchoredPosition().y; }

    engine::GameObject* view = nullptr;
    engine::GameObject* content = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine::EventSystem* events = nullptr;
    std::vector<float> values;
};

TEST_F(ScrollViewTest, NormalizedPositionRunsFromTopToBottom) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // The offset is (1 - position) * 2000, so 0 gives 2000 and 0.5 gives 1000.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Offset(), 2000, 1e-2f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Offset(), 1000, 1e-2f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollViewTest, PullingPastTheTopGoesBeyondOneAndSpringsBack) {
    events->PointerDown(0, {960, 500});
    for (int i = 1; i <= 10; ++i) {
        // Screen y grows upwards, so going from 500 to 200 drags the content down. The frame after
        // each move gives the view time to pass between samples.
        events->PointerMove(0, {960, 500.0f - 30 * i});  // pull the content down by 300
        Step(1, 1.0f / 60);
    }
    EXPECT_LT(Offset(), 0);
    EXPECT_GT(Offset(), -300);  // rubber band: it follows less than the finger
    EXPECT_GT(scroll->verticalNormalizedPosition(), 1);
    // Must hold before back() is called, which is undefined on an empty vector.
    ASSERT_FALSE(values.empty());
    EXPECT_GT(values.back(), 1);
    events->PointerUp(0, {960, 200});
    // The spring may carry the pull on for a moment, then brings the content back.
    float lowest = Offset();
    // 120 frames make two seconds for the spring to settle. The lowest point is tracked because
    // the content may sink further after the release, though not as far as the finger's 300.
    for (int i = 0; i < 120; ++i) {
        Step(1, 1.0f / 60);
        lowest = std::min(lowest, Offset());
    }
    EXPECT_GT(lowest, -300);
    EXPECT_NEAR(Offset(), 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

TEST_F(ScrollViewTest, ReleasedContentGlidesAndSlowsDown) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    scroll->SetVelocity({0, 1000});
    Step(1, 0.1f);
    float firstStep = Offset() - 1000;
    // Velocity decays by decelerationRate per second: 1000 * 0.135^0.1 after 0.1 s.
    EXPECT_NEAR(scroll->velocity().y, 1000 * std::pow(0.135f, 0.1f), 0.5f);
    // The speed is reduced first and then applied: about 818.5 units per second over 0.1 s moves
    // the content about 82 units, not 100.
    EXPECT_NEAR(firstStep, scroll->velocity().y * 0.1f, 0.5f);
    Step(1, 0.1f);
    float secondStep = Offset() - 1000 - firstStep;
    EXPECT_LT(secondStep, firstStep);
    // The glide would cover about 450 units in all, so it does not meet the bottom edge. Decay
    // alone only approaches zero, so the exact zero below requires that a very small speed is cut
    // off.
    Step(60, 0.1f);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollViewTest, StopMovementAndAPressEndTheGlide) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    scroll->SetVelocity({0, 500});
    Step(1, 0.1f);
    scroll->StopMovement();
    float at = Offset();
    Step(3, 0.1f);
    EXPECT_FLOAT_EQ(Offset(), at);
    scroll->SetVelocity({0, 500});
    // The press alone ends the glide: the speed is zero before any frame has run.
    events->PointerDown(0, {960, 540});
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    events->PointerUp(0, {960, 540});
}

TEST_F(ScrollViewTest, DragReleaseKeepsTheFlingVelocity) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    events->PointerDown(0, {960, 300});
    for (int i = 1; i <= 6; ++i) {
        events->PointerMove(0, {960, 300.0f + 40 * i});  // 40 px per frame upward
        Step(1, 1.0f / 60);
    }
    // Released where the last move ended, 300 + 240, so the release adds no movement. The finger
    // travelled at 40 * 60 = 2400 units per second, and the limit of 500 leaves ample room for a
    // smoothed speed.
    events->PointerUp(0, {960, 540});
    EXPECT_GT(scroll->velocity().y, 500);
    float at = Offset();
    Step(1, 1.0f / 60);
    EXPECT_GT(Offset(), at);  // moves on after the finger left
}

TEST_F(ScrollViewTest, TheMouseWheelScrollsTheList) {
    events->Scroll({960, 540}, {0, -3});  // towards the user: further down the list
    // One wheel unit moves the content 40 units, and it does so at once, without a Step: -3 gives
    // 120, then +1 brings it back to 80.
    EXPECT_FLOAT_EQ(Offset(), 120);
    events->Scroll({960, 540}, {0, 1});
    EXPECT_FLOAT_EQ(Offset(), 80);
    // The viewport covers x 760 to 1160 and y 40 to 1040, so this point misses it to the left.
    events->Scroll({100, 100}, {0, -1});  // not over the list
    EXPECT_FLOAT_EQ(Offset(), 80);
}

}  // namespace
}  // namespace enginetest
