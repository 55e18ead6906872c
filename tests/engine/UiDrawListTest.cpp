/*
 * Builds small canvases, asks UiSystem for the draw list and checks the items' order, geometry,
 * colour, clip and shadow. Boxes are placed in world pixels with y up, while the items are checked
 * in screen pixels with y down, so a box centred at y 540 and 200 high has its top at 1080 - 640 =
 * 440. The list is built right after the setup, with no frame stepped in between.
 */
#include "engine/ui/DrawList.h"

#include <gtest/gtest.h>

#include "engine/Services.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::DrawItem;

class DrawListTest : public UiTest {
protected:
    std::vector<DrawItem> Draw() {
        return engine::Services::Get<engine::UiSystem>()->BuildDrawList();
    }
};

TEST_F(DrawListTest, HoldsVisibleElementsInDrawingOrderWithTheirPlacement) {
    auto* panel = Box("panel", {960, 540}, {400, 200});
    panel->GetComponent<engine::Image>()->color = {1, 0, 0, 0.8f};
    auto* group = panel->AddComponent<engine::AlphaGroup>();
    group->alpha = 0.5f;
    auto* text = engine::CreateUIObject("text", panel);
    Rect(text).SetSizeDelta({100, 40});
    text->AddComponent<engine::Label>()->SetText("<color=#00ff00>hi</color>");
    auto* hidden = Box("hidden", {100, 100}, {10, 10});
    hidden->SetActive(false);
    auto* raw = Box("raw", {100, 1000}, {50, 50});
    // With its Image off the box yields just the RawImage item, which keeps the count below at
    // three.
    raw->GetComponent<engine::Image>()->SetEnabled(false);
    raw->AddComponent<engine::RawImage>();
    auto* hit = Box("hit", {500, 500}, {10, 10});
    hit->GetComponent<engine::Image>()->SetEnabled(false);
    hit->AddComponent<engine::HitArea>();  // draws nothing

    auto items = Draw();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].object, panel);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Image);
    EXPECT_EQ(items[0].rect, (engine::Rect{760, 440, 400, 200}));  // y from the top
    // The panel's own 0.8 times the group's 0.5.
    EXPECT_NEAR(items[0].color.a, 0.4f, 1e-5f);
    EXPECT_EQ(items[1].kind, DrawItem::Kind::Label);
    ASSERT_EQ(items[1].layout.runs.size(), 1u);
    EXPECT_NEAR(items[1].layout.runs[0].style.color.a, 0.5f, 1e-5f);
    // The green comes from the rich text tag, while the alpha above is still the group's.
    EXPECT_EQ(items[1].layout.runs[0].style.color.g, 1);
    EXPECT_EQ(items[2].kind, DrawItem::Kind::RawImage);
    // The top edge is at world y 1025, so 1080 - 1025 = 55.
    EXPECT_EQ(items[2].rect, (engine::Rect{75, 55, 50, 50}));
}

TEST_F(DrawListTest, RotationPivotMasksShadowsAndTheScreenFade) {
    auto* viewport = Box("viewport", {960, 540}, {200, 200});
    viewport->AddComponent<engine::RectMask>();
    auto* tile = Box("tile", {960, 540}, {100, 50}, viewport);
    Rect(tile).SetZRotation(90);  // counter-clockwise in world: clockwise -90 on screen
    auto* shadow = tile->AddComponent<engine::Shadow>();
    shadow->effectDistance = {12, -10};
    engine::Services::Get<engine::ScreenFade>()->SetColor({0, 0, 0, 0.25f});

    auto items = Draw();
    ASSERT_EQ(items.size(), 3u);
    const DrawItem& t = items[1];
    EXPECT_NEAR(t.rotation, -90, 1e-3f);
    // The rect stays the unturned 100x50 box; the turn is held apart in rotation and goes around
    // the pivot, which is measured from the rect's top-left corner.
    EXPECT_NEAR(t.rect.width, 100, 1e-3f);
    EXPECT_NEAR(t.pivot.x, 50, 1e-3f);
    EXPECT_NEAR(t.rect.x + t.pivot.x, 960, 1e-3f);
    EXPECT_NEAR(t.rect.y + t.pivot.y, 540, 1e-3f);
    // Turned a quarter counter-clockwise, the top-left corner ends at the bottom left.
    EXPECT_NEAR(t.corners[0].x, 935, 1e-3f);
    // From the centre the unturned corner is at (-50, 25). A quarter turn makes that (-25, -50),
    // so world (935, 490), and 1080 - 490 = 590.
    EXPECT_NEAR(t.corners[0].y, 590, 1e-3f);
    ASSERT_TRUE(t.clip.has_value());
    EXPECT_EQ(*t.clip, (engine::Rect{860, 440, 200, 200}));
    ASSERT_TRUE(t.shadowColor.has_value());
    // The shadow offset turns with the tile: (12, -10) rotated by 90 is (10, 12) in world, y
    // flipped.
    EXPECT_NEAR(t.shadowOffset.x, 10, 1e-3f);
    EXPECT_NEAR(t.shadowOffset.y, -12, 1e-3f);
    EXPECT_EQ(items[2].kind, DrawItem::Kind::Fill);
    // The fade's fill comes last, belongs to no object and covers the whole screen.
    EXPECT_EQ(items[2].object, nullptr);
    EXPECT_EQ(items[2].rect, (engine::Rect{0, 0, 1920, 1080}));
}

}  // namespace
}  // namespace enginetest
