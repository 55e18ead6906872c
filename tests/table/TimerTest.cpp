/*
 * Checks when a turn ring sends its half and end signals and how it fills. TimerTest puts a
 * TimerController on a filled image and subscribes a TimerSignals recorder, which notes the
 * arrival time of both signals. A test starts a turn through Set, steps the game clock in frames
 * of DT and compares the recorded times and the fill percentage.
 */
#include "table/TimerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "tests/table/TableFixture.h"

namespace {

// When each timer signal arrived, in game seconds since the ring was set.
class TimerSignals : public engine::Component, public ITimerAction {
public:
    void HalfTimer() override { half.push_back(Now()); }
    void EndTimer() override { end.push_back(Now()); }
    double Now() const { return engine::Engine::Current().time().time - start; }
    double start = 0;
    std::vector<double> half, end;
};

class TimerTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        engine::GameObject* object = engine::CreateUIObject("Ring", canvas);
        image = object->AddComponent<engine::Image>();
        image->type = engine::Image::Type::Filled;
        ring = object->AddComponent<TimerController>();
        signals = canvas->AddComponent<TimerSignals>();
        // The recorder has no link to the ring; signals reach it through this subscription.
        Signals::Subscribe(signals);
    }
    void Set(int value, float used, bool isNeedSignal) {
        // The start time is taken before the ring is set, so that arrival times count from the
        // beginning of the turn.
        signals->start = ui.Engine().time().time;
        ring->Set(value, used, isNeedSignal);
    }
    static constexpr float DT = 0.05f;
    engine::Image* image = nullptr;
    TimerController* ring = nullptr;
    TimerSignals* signals = nullptr;
};

TEST_F(TimerTest, SignalsComeAtHalfAndEightyPerCentOfTheTurn) {
    struct Case {
        int value;
        float used;
        float fill;                // at the start
        std::vector<double> half;  // seconds after the start
        std::vector<double> end;
    };
    // Signals fall at 50 and 80 per cent of the whole turn, less the time already used. With 12000
    // of 20000 ms gone the fill starts at 0.6, the half signal is skipped as past, and the end
    // comes after 16 - 12 = 4 s.
    const Case cases[] = {
        {20000, 0, 0, {10}, {16}},
        {20000, 12000, 0.6f, {}, {4}},
        {20000, 18000, 0.9f, {}, {DT}},  // already late: the next frame
        {20000, 30000, 1, {}, {DT}},     // more time used than the turn has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " ms, " + std::to_string(c.used) + " used");
        signals->half.clear();
        signals->end.clear();
        Set(c.value, c.used, true);
        EXPECT_TRUE(ring->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(ring->GetProcessPercent(), c.fill * 100);
        // 25 s outlasts the longest turn of 20 s, so the ring must be full afterwards.
        ui.StepSeconds(25, DT);
        ASSERT_EQ(signals->half.size(), c.half.size());
        for (std::size_t i = 0; i < c.half.size(); ++i)
            EXPECT_NEAR(signals->half[i], c.half[i], DT + 1e-3);
        ASSERT_EQ(signals->end.size(), c.end.size());
        for (std::size_t i = 0; i < c.end.size(); ++i)
            EXPECT_NEAR(signals->end[i], c.end[i], DT + 1e-3);
        EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 100);
    }
}

TEST_F(TimerTest, RingFillsFromTheUsedShareToFullOverTheTimeLeft) {
    Set(20000, 12000, false);
    ui.StepSeconds(4, DT);
    // 8 of the 20 s are left, and the fill goes from 0.6 to 1 over them: after 4 s it is 0.6 + 0.4
    // * 4 / 8 = 0.8.
    EXPECT_NEAR(ring->GetProcessPercent(), 80, 1);
    // These steps stop at 7.9 s and then 8.1 s, on either side of the end.
    ui.StepSeconds(3.9f, DT);
    EXPECT_LT(ring->GetProcessPercent(), 100);
    ui.StepSeconds(0.2f, DT);
    EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 100);
    EXPECT_TRUE(signals->half.empty());
    EXPECT_TRUE(signals->end.empty());
}

TEST_F(TimerTest, SwitchingOffOrRestartingCancelsPendingSignals) {
    Set(20000, 0, true);
    ui.StepSeconds(5, DT);
    // The signals were due 5 and 11 s from here, well within the 20 s stepped below.
    ring->Set(-1, 0, false);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 0);
    ui.StepSeconds(20, DT);
    EXPECT_TRUE(signals->half.empty());
    EXPECT_TRUE(signals->end.empty());
    EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 0);

    Set(20000, 0, true);
    ui.StepSeconds(5, DT);
    Set(20000, 0, false);  // the same turn again, now for a seat without signals
    ui.StepSeconds(20, DT);
    EXPECT_TRUE(signals->half.empty());
    EXPECT_TRUE(signals->end.empty());
}

TEST_F(TimerTest, TurnWithoutLengthIsOff) {
    // A length of 0 leaves no share to compute, so the ring goes off even though signals were
    // asked for.
    Set(0, 0, true);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 0);
    ui.StepSeconds(1, DT);
    EXPECT_TRUE(signals->half.empty());
    EXPECT_TRUE(signals->end.empty());
    EXPECT_FLOAT_EQ(ring->GetProcessPercent(), 0);
}

}  // namespace
