/*
 * Places overlapping boxes and checks which object a raycast at a given point returns, or that it
 * returns null. The tests vary one influence at a time: draw order, active and enabled state,
 * alpha groups, masks, canvas sorting order and rotation. Points are world pixels, like the
 * centres given to Box. No frame is stepped, so each change must already count in the next Hit.
 */
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include "engine/Services.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Vector2;

class RaycastTest : public UiTest {
protected:
    GameObject* Hit(Vector2 p) { return engine::Services::Get<engine::UiSystem>()->Raycast(p); }
};

TEST_F(RaycastTest, TopmostOfOverlappingObjectsWinsByDrawOrder) {
    auto* back = Box("back", {500, 500}, {200, 200});
    auto* front = Box("front", {550, 500}, {200, 200});
    auto* child = Box("child", {400, 500}, {40, 40}, back);  // drawn after back, before front
    // Back spans x 400 to 600 and front 450 to 650, so 580 lies in both and 430 in back alone.
    EXPECT_EQ(Hit({580, 500}), front);
    EXPECT_EQ(Hit({430, 500}), back);
    EXPECT_EQ(Hit({400, 500}), child);
    EXPECT_EQ(Hit({900, 900}), nullptr);
    front->SetAsFirstSibling();  // now drawn first
    EXPECT_EQ(Hit({580, 500}), back);
}

TEST_F(RaycastTest, SkipsInactiveDisabledAndNonTargetGraphics) {
    auto* below = Box("below", {500, 500}, {200, 200});
    auto* above = Box("above", {500, 500}, {200, 200});
    above->SetActive(false);
    EXPECT_EQ(Hit({500, 500}), below);
    above->SetActive(true);
    above->GetComponent<engine::Image>()->raycastTarget = false;
    EXPECT_EQ(Hit({500, 500}), below);
    above->GetComponent<engine::Image>()->raycastTarget = true;
    above->GetComponent<engine::Image>()->SetEnabled(false);
    EXPECT_EQ(Hit({500, 500}), below);
    // An invisible hit area takes hits.
    above->AddComponent<engine::HitArea>();
    EXPECT_EQ(Hit({500, 500}), above);
    // Inactive parent hides its subtree.
    auto* parent = engine::CreateUIObject("parent", canvas);
    auto* inner = Box("inner", {500, 500}, {50, 50}, parent);
    EXPECT_EQ(Hit({500, 500}), inner);
    parent->SetActive(false);
    // With inner gone, the hit falls to the box below it again.
    EXPECT_EQ(Hit({500, 500}), above);
}

TEST_F(RaycastTest, AlphaGroupsThatDoNotBlockRaycastsLetHitsThrough) {
    auto* below = Box("below", {500, 500}, {200, 200});
    auto* above = Box("above", {500, 500}, {200, 200});
    auto* group = above->AddComponent<engine::AlphaGroup>();
    group->alpha = 0;  // invisible still blocks
    EXPECT_EQ(Hit({500, 500}), above);
    group->blocksRaycasts = false;
    EXPECT_EQ(Hit({500, 500}), below);
    auto* inner = Box("inner", {500, 500}, {20, 20}, above);
    // Inner has no group of its own yet, so the one on its parent lets the hit through here too.
    EXPECT_EQ(Hit({500, 500}), below);
    inner->AddComponent<engine::AlphaGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(Hit({500, 500}), inner);
}

TEST_F(RaycastTest, MasksClipHitsOfTheirSubtree) {
    auto* viewport = Box("viewport", {500, 500}, {100, 100});
    // The viewport's own image takes no hits, but its mask still clips the row.
    viewport->GetComponent<engine::Image>()->raycastTarget = false;
    viewport->AddComponent<engine::RectMask>();
    auto* row = Box("row", {500, 500}, {100, 400}, viewport);
    EXPECT_EQ(Hit({500, 540}), row);
    // The row reaches from y 300 to 700, the viewport just from 450 to 550.
    EXPECT_EQ(Hit({500, 640}), nullptr);  // inside the row, outside the viewport
}

TEST_F(RaycastTest, HigherSortingCanvasIsHitFirst) {
    auto* low = Box("low", {500, 500}, {100, 100});
    GameObject* overlay = engine::CreateCanvas("Overlay", 10);
    auto* high = Box("high", {500, 500}, {100, 100}, overlay);
    EXPECT_EQ(Hit({500, 500}), high);
    // Below the default canvas now, so low is found first.
    overlay->GetComponent<engine::Canvas>()->sortingOrder = -1;
    EXPECT_EQ(Hit({500, 500}), low);
    auto hits = engine::Services::Get<engine::UiSystem>()->RaycastAll({500, 500});
    ASSERT_EQ(hits.size(), 2u);
    // The list runs from the topmost object down and keeps the covered ones.
    EXPECT_EQ(hits[1], high);
}

TEST_F(RaycastTest, RotatedRectanglesAreHitInTheirOwnShape) {
    auto* bar = Box("bar", {500, 500}, {200, 20});
    Rect(bar).SetZRotation(90);
    // Turned, the bar covers x 490 to 510 and y 400 to 600. The second point would lie inside the
    // unturned bar.
    EXPECT_EQ(Hit({500, 590}), bar);
    EXPECT_EQ(Hit({590, 500}), nullptr);
}

}  // namespace
}  // namespace enginetest
