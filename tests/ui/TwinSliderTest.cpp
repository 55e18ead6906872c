/*
 * Moves two sliders that share one track and checks that their values keep a minimum distance,
 * that each accepted move is reported once, and that the filler spans the gap between the handles.
 * The fixture wires the parts together while they are inactive and listens for changes only after
 * activation. Tests set a starting pair with SetValues, which reports nothing, then move one
 * slider as a player would.
 */
#include "ui/TwinSlider.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/UiFixture.h"

namespace {

using engine::GameObject;

// A 1000-unit track centred on the canvas with two sliders over it, range 0..10, Border 3,
// whole numbers (the bet filter's setup).
class TwinSliderTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* root = engine::CreateUIObject("Twin", canvas);
        // Kept inactive until the sliders, filler and range are assigned, so the component comes
        // alive with all of them in place.
        root->SetActive(false);
        Rect(root).SetSizeDelta({1000, 40});
        engine::SetWorldPosition(Rect(root), {960, 540, 0});
        GameObject* filler = engine::CreateUIObject("Filler", root);
        Rect(filler).StretchToParent();
        auto* fillerImage = filler->AddComponent<engine::Image>();
        one = MakeSlider(root, "One");
        two = MakeSlider(root, "Two");
        twin = root->AddComponent<TwinSlider>();
        twin->SliderOne = engine::Weak<engine::Slider>(one);
        twin->SliderTwo = engine::Weak<engine::Slider>(two);
        twin->Filler = engine::Weak<engine::Image>(fillerImage);
        twin->IsWholeNumbers = true;
        twin->Max = 10;
        root->SetActive(true);
        // Added after activation, so anything raised while starting up stays out of reports.
        twin->OnSliderChange.AddListener([this](float a, float b) { reports.emplace_back(a, b); });
        fillerRect = &Rect(filler);
        EXPECT_EQ(fillerImage->color, (engine::Color{1, 0, 0, 1}));
    }
    // Stretches the slider over the whole track, so both sliders share one scale. The fixture
    // gives the range to the twin alone.
    engine::Slider* MakeSlider(GameObject* parent, const char* name) {
        GameObject* o = engine::CreateUIObject(name, parent);
        Rect(o).StretchToParent();
        GameObject* handle = engine::CreateUIObject("Handle", o);
        Rect(handle).SetSizeDelta({20, 40});
        auto* slider = o->AddComponent<engine::Slider>();
        slider->SetHandleRect(handle);
        return slider;
    }
    using Reports = std::vector<std::pair<float, float>>;

    engine::Slider* one = nullptr;
    engine::Slider* two = nullptr;
    TwinSlider* twin = nullptr;
    engine::RectTransform* fillerRect = nullptr;
    Reports reports;
};

TEST_F(TwinSliderTest, ValuesKeepTheirBorderAndEveryAcceptedChangeIsReported) {
    twin->SetValues(2, 8);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(twin->Values(), (std::array<float, 2>{2, 8}));

    struct Case {
        bool upper;
        float to;
        std::array<float, 2> values;
        Reports reports;
    };
    // Each case starts from the values the one before left. With 2 and 8, moving the lower to 7
    // gives 8 - 3 = 5; with the lower at 2, moving the upper to 4 gives 2 + 3 = 5. A corrected
    // move still yields a single report, with the corrected pair.
    const Case cases[] = {
        {false, 7, {5, 8}, {{5, 8}}},  // pushed back to upper - Border
        {false, 2, {2, 8}, {{2, 8}}}, {false, 5, {5, 8}, {{5, 8}}},  // exactly Border apart is fine
        {false, 2, {2, 8}, {{2, 8}}}, {true, 4, {2, 5}, {{2, 5}}},   // pushed up to lower + Border
    };
    for (const Case& c : cases) {
        reports.clear();
        (c.upper ? two : one)->SetValue(c.to);
        EXPECT_EQ(twin->Values(), c.values) << c.to;
        EXPECT_EQ(reports, c.reports) << c.to;
    }
}

// Listeners piling up with each SetValues would show here as several reports for one move. The
// move to 5 is accepted as it is, since 5 lies below 10 - 3.
TEST_F(TwinSliderTest, RepeatedSetValuesGivesOneReportPerChange) {
    twin->SetValues(2, 8);
    twin->SetValues(0, 3);
    twin->SetValues(6, 10);
    EXPECT_EQ(twin->Values(), (std::array<float, 2>{6, 10}));
    reports.clear();
    one->SetValue(5);
    EXPECT_EQ(reports, (Reports{{5, 10}}));
}

// The range of 2 is narrower than the border of 3, so the distance cannot be kept. Moving the
// upper to 1 asks for 0 + 3, which stops at the maximum 2, and no change is reported.
TEST_F(TwinSliderTest, NarrowRangeStopsAtTheEndWithoutEndlessCorrection) {
    twin->SetMinMax(0, 2);
    twin->SetValues(0, 0);
    reports.clear();
    two->SetValue(1);
    EXPECT_EQ(twin->Values(), (std::array<float, 2>{0, 2}));
    EXPECT_TRUE(reports.empty());
}

// The 1000-unit track over 0..10 gives 100 units a step. The left inset is 2 * 100 = 200 and the
// right one is -(10 - 8) * 100 = -200; the upper handle at 10 leaves no inset.
TEST_F(TwinSliderTest, FillerRunsBetweenTheHandles) {
    twin->SetValues(2, 8);
    EXPECT_NEAR(fillerRect->offsetMin().x, 200, 0.01);
    EXPECT_NEAR(fillerRect->offsetMax().x, -200, 0.01);
    one->SetValue(4);
    EXPECT_NEAR(fillerRect->offsetMin().x, 400, 0.01);
    two->SetValue(10);
    EXPECT_NEAR(fillerRect->offsetMax().x, 0, 0.01);
}

}  // namespace
