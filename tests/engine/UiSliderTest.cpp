/*
 * Drives a slider with a fixed layout, first through its setters and then through pointer events,
 * and checks the value, the reports it sends and where its handle ends up. Each test starts from a
 * fresh track, area and handle built in SetUp, where a listener appends every reported value to a
 * shared list. The tests read that list to tell a change that was announced from one that was
 * silent.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

class SliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto* track = Box("slider", {960, 540}, {1000, 40});
        slider = track->AddComponent<engine::Slider>();
        auto* area = engine::CreateUIObject("area", track);
        Rect(area).StretchToParent();
        handle = engine::CreateUIObject("handle", area);
        Rect(handle).SetSizeDelta({40, 40});
        handle->AddComponent<engine::Image>();
        // The handle is attached only after it is parented under the stretched area, so its
        // anchors are fractions of the full track.
        slider->SetHandleRect(handle);
        slider->onValueChanged.AddListener([this](float v) { reports.push_back(v); });
    }
    engine::Slider* slider = nullptr;
    engine::GameObject* handle = nullptr;
    std::vector<float> reports;
};

TEST_F(SliderTest, ValuesClampRoundAndReportOnlyChanges) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(7.4f);
    slider->SetValue(7.2f);  // same whole value: no report
    slider->SetValue(42);
    // The value becomes 3 but the list stays at 7 and 10, so this setter must skip the listeners.
    slider->SetValueWithoutNotify(3);
    EXPECT_EQ(reports, (std::vector<float>{7, 10}));
    EXPECT_FLOAT_EQ(slider->value(), 3);
    slider->SetMaxValue(2);  // narrowing the range moves the value and reports it
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_FLOAT_EQ(reports.back(), 2);
}

TEST_F(SliderTest, DraggingTheHandleFollowsThePointerAlongTheTrack) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    auto* events = engine::Services::Get<engine::EventSystem>();
    events->Drag({960, 540}, {960 + 250, 540}, 5);  // from the middle to three quarters
    EXPECT_FLOAT_EQ(slider->value(), 8);            // 7.5 rounds to 8
    // The press alone already moves the value: the track runs from 460 to 1460, so 960 is halfway
    // and reports 5.
    EXPECT_EQ(reports.front(), 5);
    // The handle sits at the value: anchors at 0.8 of the track.
    EXPECT_FLOAT_EQ(Rect(handle).anchorMin().x, 0.8f);
    // The rect's x is its left edge, so half of the 40 wide handle is added to get its centre,
    // 1260.
    EXPECT_NEAR(Rect(handle).WorldRect().x + 20, 460 + 800, 1e-3f);
}

}  // namespace
}  // namespace enginetest
