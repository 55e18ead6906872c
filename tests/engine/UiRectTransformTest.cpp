/*
 * Checks how anchors, pivot, size delta, scale and rotation turn into world, screen and local
 * rectangles, and how those values read back after direct moves and reparenting. Most tests set up
 * a rectangle on the 1920x1080 canvas, whose centre is (960, 540), and write the expected numbers
 * as sums from that centre or from the parent's edges. No frame is stepped, so results must be up
 * to date as soon as they are read.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Takes any rectangle, so whether y counts up or down depends on the call that produced it.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, CanvasCoversTheScreenInPixels) {
    ExpectRect(Rect(canvas).WorldRect(), 0, 0, 1920, 1080);
    EXPECT_FLOAT_EQ(canvas->GetComponent<engine::Canvas>()->scaleFactor(), 1);
}

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    auto* o = engine::CreateUIObject("panel", canvas);
    auto& rt = Rect(o);
    // Anchored at the top-right corner, pivot at its own top-right, pulled in by (-10, -20).
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetSizeDelta({200, 100});
    rt.SetAnchoredPosition({-10, -20});
    // The top-right corner is at (1910, 1060), and the size goes left and down from there.
    ExpectRect(rt.WorldRect(), 1920 - 210, 1080 - 120, 200, 100);
    // Screen rectangle counts y from the top.
    ExpectRect(rt.ScreenRect(), 1710, 20, 200, 100);
    // The local rectangle is measured from the pivot, here the top-right corner, hence the
    // negative origin.
    ExpectRect(rt.rect(), -200, -100, 200, 100);
}

TEST_F(RectTransformTest, StretchedChildrenFollowTheirParentsSize) {
    auto* parent = engine::CreateUIObject("parent", canvas);
    Rect(parent).SetSizeDelta({400, 300});
    auto* child = engine::CreateUIObject("child", parent);
    auto& c = Rect(child);
    c.SetAnchors({0, 0}, {1, 0});  // along the bottom edge
    c.SetPivot({0.5f, 0});
    c.SetSizeDelta({-20, 50});  // 10 in from each side
    c.SetAnchoredPosition({0, 5});
    // The width is 400 - 20 = 380 around x 960. The parent's bottom edge is at 390, and the
    // child's pivot is 5 above it.
    ExpectRect(c.WorldRect(), 960 - 190, 540 - 150 + 5, 380, 50);

    Rect(parent).SetSizeDelta({600, 300});
    ExpectRect(c.WorldRect(), 960 - 290, 540 - 150 + 5, 580, 50);
    EXPECT_EQ(c.anchoredPosition(), (Vector2{0, 5}));
}

TEST_F(RectTransformTest, OffsetsAreTheEdgesRelativeToTheAnchors) {
    auto* parent = engine::CreateUIObject("parent", canvas);
    Rect(parent).SetSizeDelta({400, 300});
    auto& c = Rect(engine::CreateUIObject("child", parent));
    c.StretchToParent();
    c.SetOffsetMin({10, 20});
    c.SetOffsetMax({-30, -40});
    // The parent's lower-left corner is (760, 390). The size is 400 - 10 - 30 = 360 by 300 - 20 -
    // 40 = 240.
    ExpectRect(c.WorldRect(), 760 + 10, 390 + 20, 360, 240);
    EXPECT_EQ(c.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(c.offsetMax(), (Vector2{-30, -40}));
}

TEST_F(RectTransformTest, DirectMovesAreReadBackAsAnchoredPositions) {
    auto& rt = Rect(engine::CreateUIObject("box", canvas));
    rt.SetAnchors({0, 0}, {0, 0});
    rt.localPosition.x += 50;  // a plain transform write
    // Local x counts from the canvas centre and the anchor is at -960. The write moves the box
    // from -960 to -910, which is 50 from the anchor.
    EXPECT_FLOAT_EQ(rt.anchoredPosition().x, -960 + 50 + 960);
    engine::SetWorldPosition(rt, {100, 200, 0});
    // The anchor is the canvas's lower-left corner, the world origin, so both positions have the
    // same numbers.
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{100, 200}));
    EXPECT_NEAR(engine::WorldPosition(rt).x, 100, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredValuesOrTheWorldPosition) {
    auto* a = engine::CreateUIObject("a", canvas);
    Rect(a).SetSizeDelta({400, 400});
    Rect(a).SetAnchoredPosition({-300, 0});
    auto* b = engine::CreateUIObject("b", canvas);
    Rect(b).SetSizeDelta({200, 200});
    Rect(b).SetAnchoredPosition({300, 0});
    auto* child = engine::CreateUIObject("child", a);
    auto& c = Rect(child);
    c.SetAnchors({0, 0}, {0, 0});
    c.SetSizeDelta({10, 10});
    c.SetAnchoredPosition({20, 30});
    child->SetParent(b, false);  // same anchored position in the new parent
    EXPECT_EQ(c.anchoredPosition(), (Vector2{20, 30}));
    // B's lower-left corner is (1160, 440). The child's centre is (20, 30) from it, and half its
    // size of 10 comes off: (1175, 465).
    ExpectRect(c.WorldRect(), 960 + 300 - 100 + 15, 540 - 100 + 25, 10, 10);
    // Inside a test, Rect names the fixture's helper, so the type needs its namespace.
    engine::Rect before = c.WorldRect();
    child->SetParent(a, true);  // same place on screen
    ExpectRect(c.WorldRect(), before.x, before.y, 10, 10);
}

TEST_F(RectTransformTest, ScaleAndRotationReachTheWorldCorners) {
    auto& rt = Rect(engine::CreateUIObject("box", canvas));
    rt.SetSizeDelta({100, 50});
    rt.localScale = {2, 2, 1};
    rt.SetZRotation(90);
    // 100x50 doubled and turned a quarter: 100 wide, 200 high around the centre.
    ExpectRect(rt.WorldRect(), 960 - 50, 540 - 100, 100, 200);
    // 90 above the centre is inside the turned box, which reaches 100 up and down but just 50 to
    // each side.
    EXPECT_TRUE(rt.ContainsWorldPoint({960, 630}));
    EXPECT_FALSE(rt.ContainsWorldPoint({1060, 540}));
}

TEST_F(RectTransformTest, CanvasScalesWithTheScreenSize) {
    eng().device().screenWidth = 960;
    eng().device().screenHeight = 540;
    auto* c = canvas->GetComponent<engine::Canvas>();
    // No frame is stepped, so the test calls Refresh itself before it reads the scale, 960 / 1920
    // = 0.5.
    c->Refresh();
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f);
    // The canvas still spans 1920x1080 reference units, drawn on 960x540 pixels.
    EXPECT_FLOAT_EQ(Rect(canvas).rect().width, 1920);
    ExpectRect(Rect(canvas).WorldRect(), 0, 0, 960, 540);
    auto& box = Rect(engine::CreateUIObject("box", canvas));
    box.SetSizeDelta({200, 100});
    // 200x100 units become 100x50 pixels around the new screen centre (480, 270).
    ExpectRect(box.WorldRect(), 480 - 50, 270 - 25, 100, 50);
}

}  // namespace
}  // namespace enginetest

namespace enginetest {

// A read through the plain transform right after a reparent sees the new parent's anchor
// reference, not the position the rectangle held under the old parent.
TEST_F(UiTest, WorldPositionIsFreshRightAfterAReparent) {
    engine::GameObject* left = Box("Left", {400, 540}, {200, 200});
    engine::GameObject* right = Box("Right", {1400, 540}, {600, 200});
    engine::GameObject* item = engine::CreateUIObject("Item", left);
    Rect(item).SetAnchors({0, 0.5f}, {0, 0.5f});  // the parent's left edge
    Rect(item).SetAnchoredPosition({10, 0});
    // Left's edge is at 300, plus 10. Reading here also gives a position held from the old parent
    // the chance to show up below.
    EXPECT_FLOAT_EQ(item->transform().position().x, 310);

    item->SetParent(right, false);
    // Right's edge is at 1400 - 300 = 1100, plus the same 10.
    EXPECT_FLOAT_EQ(item->transform().position().x, 1110);
}

}  // namespace enginetest
