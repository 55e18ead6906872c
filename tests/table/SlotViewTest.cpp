/*
 * Plays the seat view's animations directly on an instance of the seat template, without going
 * through SlotController, and steps the ui clock to points just before and after a phase ends. The
 * checks read positions, angles, scale and alpha, and the callbacks handed to the view tell when a
 * motion is over.
 */
#include "table/SlotView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "table/SlotController.h"
#include "tests/table/TableFixture.h"

namespace {

// The seat template's view, driven directly.
class SlotViewTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        engine::GameObject* object = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(SlotController::TEMPLATE), canvas);
        view = object->GetComponent<SlotView>();
    }
    static engine::RectTransform& Rect(engine::GameObject* object) {
        return *object->TransformAs<engine::RectTransform>();
    }
    // z angle in -180..180.
    static float Angle(engine::GameObject* object) {
        // fmod keeps the sign, so z lies between -360 and 360 and one correction is enough: 345
        // becomes -15, and -270 becomes 90.
        float z = std::fmod(object->transform().localEulerAngles.z, 360.0f);
        if (z > 180)
            z -= 360;
        if (z < -180)
            z += 360;
        return z;
    }
    SlotView* view = nullptr;
};

TEST_F(SlotViewTest, LoserBadgeRisesByPlaceAndEndsAfterItsFade) {
    for (const auto& [bottom, rise] :
         {std::pair{true, SlotView::BOTTOM_OFFSET}, std::pair{false, SlotView::TOP_OFFSET}}) {
        SCOPED_TRACE(bottom ? "bottom seat" : "other seat");
        int done = 0;
        view->ShowLoser(bottom, [&] { ++done; });
        EXPECT_FLOAT_EQ(Rect(view->Loser.Get()).anchoredPosition().y, 0);
        ui.StepSeconds(0.6f);
        EXPECT_FLOAT_EQ(Rect(view->Loser.Get()).anchoredPosition().y, rise);
        // The motion ends between the two points below, so its action must not have run at the
        // first and must have run once at the second.
        ui.StepSeconds(2.1f);  // 2.7 s
        EXPECT_EQ(done, 0);
        ui.StepSeconds(0.1f);  // 2.8 s
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(view->LoserText.Get()->color.a, 0, 1e-4);
    }
}

TEST_F(SlotViewTest, GoatAndFishComeFromTheSeatsSide) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right seat" : "other seat");
        bool done = false;
        view->ShowGoat(right, [&] { done = true; });
        auto& goat = Rect(view->Goat.Get());
        // The right seat's goat is drawn unmirrored and travels from -128 to about -232, the other
        // one mirrored and from -256 to about -64. Both end back at their start.
        EXPECT_FLOAT_EQ(goat.localScale.x, right ? 1 : -1);
        EXPECT_NEAR(Angle(view->Goat.Get()), right ? 15 : -15, 1e-3);
        EXPECT_FLOAT_EQ(goat.anchoredPosition().x, right ? -128 : -256);
        ui.StepSeconds(0.35f);
        // Arrived, and shaking by up to its strength.
        EXPECT_NEAR(goat.anchoredPosition().x, right ? -232 : -64, 5.01);
        ui.StepSeconds(2.5f);
        EXPECT_TRUE(done);
        EXPECT_FLOAT_EQ(goat.anchoredPosition().x, right ? -128 : -256);
    }
    for (bool bottom : {true, false}) {
        SCOPED_TRACE(bottom ? "bottom seat" : "other seat");
        // The landing angle can differ from throw to throw, within 30 degrees of the 90 it starts
        // with, so several throws are checked. The sign stays that of the start.
        for (int i = 0; i < 5; ++i) {
            bool done = false;
            view->ShowFish(bottom, [&] { done = true; });
            EXPECT_NEAR(Angle(view->Fish.Get()), bottom ? -90 : 90, 1e-3);
            ui.StepSeconds(0.35f);
            const float angle = Angle(view->Fish.Get());
            EXPECT_GE(std::abs(angle), 60 - 1e-3);
            EXPECT_LE(std::abs(angle), 120 + 1e-3);
            EXPECT_EQ(angle < 0, bottom);
            ui.StepSeconds(2);
            EXPECT_TRUE(done);
        }
    }
}

TEST_F(SlotViewTest, StakeRunsItsHalfWayActionOnceAndLands) {
    int half = 0, landed = 0;
    // The landing action is passed first and the half-way action second. Half of 0.4 s is 0.2 s,
    // so the checks at 0.15, 0.25 and 0.55 s fall before it, after it and after the landing.
    view->MovePoints(
        {100, 100, 0}, {500, 300, 0}, 0.4f, [&] { ++landed; }, [&] { ++half; });
    EXPECT_TRUE(view->Points.Get()->activeSelf());
    ui.StepSeconds(0.15f);
    EXPECT_EQ(half, 0);
    ui.StepSeconds(0.1f);
    EXPECT_EQ(half, 1);
    ui.StepSeconds(0.3f);
    EXPECT_EQ(half, 1);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(view->Points.Get()->activeSelf());
}

TEST_F(SlotViewTest, NewSmileyCutsThePreviousOneOff) {
    auto* smile = view->SmileImage.Get();
    view->ShowSmile(nullptr);
    ui.StepSeconds(1);
    EXPECT_GT(smile->color.a, 0.5f);
    view->ShowSmile(nullptr);
    EXPECT_FLOAT_EQ(smile->color.a, 0);
    EXPECT_FLOAT_EQ(smile->gameObject()->transform().localScale.x, 0.5f);
    // This reaches 2.5 s after the first call and 1.5 s after the second; a hide left over from
    // the first would have lowered the alpha.
    ui.StepSeconds(1.5f);
    EXPECT_NEAR(smile->color.a, 1, 1e-3);  // the first one's hide never came
}

}  // namespace
