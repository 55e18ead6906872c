/*
 * Checks the easing curves and then the tweens that move, scale, rotate, fade and fill objects
 * while time is stepped by hand. Creating a tween leaves its target unchanged; Step(n, dt) runs n
 * frames of dt seconds, and the tween pass in a frame moves the values on. Many tests use linear
 * easing, where the share of time passed equals the share of the way covered, so the expected
 * numbers can be worked out directly. Callbacks write to counters and logs that show whether, how
 * often and in which order they ran.
 */
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/ScreenFade.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::Ease;
using engine::Tweens;
using engine::Vector2;
using engine::Vector3;

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InQuart is 0.5
    // to the fourth power = 0.0625, and OutExpo is 1 - 2^-5 = 0.96875. OutBounce first touches 1
    // at 1 / 2.75.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutSine, 0.25f, (1 - std::cos(3.14159265f / 4)) / 2},
        {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::OutBack, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease);
    // Every curve starts at 0 and ends at 1; back overshoots in between.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        // The loop counts from 0 up to InOutBounce, so a curve added to the enum after that one
        // would not be covered until the bound is moved.
        EXPECT_NEAR(engine::EaseValue(static_cast<Ease>(e), 0), 0, 1e-5f) << e;
        EXPECT_NEAR(engine::EaseValue(static_cast<Ease>(e), 1), 1, 1e-5f) << e;
    }
    EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.7f), 1.0f);
}

class TweenTest : public UiTest {
protected:
    engine::RectTransform& NewRect() {
        // The counter gives each box its own name, "box1", "box2" and so on, so one test can use
        // several.
        return Rect(Box("box" + std::to_string(++count), {960, 540}, {10, 10}));
    }
    int count = 0;
};

TEST_F(TweenTest, MovesFollowTheirEasingOnGameTime) {
    auto& rt = NewRect();
    rt.SetAnchoredPosition({0, 0});
    Tweens::AnchorMoveX(rt, 100, 1)->SetEase(Ease::Linear);
    Step(1, 0.25f);
    EXPECT_NEAR(rt.anchoredPosition().x, 25, 1e-3f);
    Step(1, 0.25f);
    EXPECT_NEAR(rt.anchoredPosition().x, 50, 1e-3f);
    eng().time().timeScale = 0.5f;  // game time runs at half speed
    // Half a second at half speed is 0.25 of game time, which takes x from 50 to 75.
    Step(1, 0.5f);
    EXPECT_NEAR(rt.anchoredPosition().x, 75, 1e-3f);
    eng().time().timeScale = 1;
    // Only 0.25 seconds are left of the move, so this step overshoots. The value stops at 100, and
    // the finished tween no longer counts as running.
    Step(1, 1);
    EXPECT_NEAR(rt.anchoredPosition().x, 100, 1e-3f);
    EXPECT_FALSE(Tweens::IsTweening(&rt));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelaysWaitFirst) {
    auto& rt = NewRect();
    rt.SetAnchoredPosition({0, 0});
    bool started = false;
    auto t = Tweens::AnchorMoveY(rt, 100, 1)->SetDelay(0.5f)->OnStart([&] { started = true; });
    Step(1, 0.25f);
    EXPECT_FALSE(started);
    EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 0);
    Step(1, 0.75f);  // 0.5 into the move
    EXPECT_TRUE(started);
    // One second has passed, 0.5 of it as delay, so the move is half done. OutQuad at 0.5 is 0.75,
    // which gives 75 where linear easing would give 50.
    EXPECT_NEAR(rt.anchoredPosition().y, 75, 1e-3f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    auto& rt = NewRect();
    rt.SetAnchoredPosition({0, 0});
    Tweens::AnchorMoveX(rt, 100, 1)->SetDelay(1)->SetEase(Ease::Linear);
    rt.SetAnchoredPosition({50, 0});  // moved while the tween waits
    Step(1, 1.5f);
    // Halfway from 50 to 100 is 75. A start value taken at creation would have given 50.
    EXPECT_NEAR(rt.anchoredPosition().x, 75, 1e-3f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    auto& rt = NewRect();
    eng().time().timeScale = 0;
    Tweens::Scale(rt, 3, 1)->SetEase(Ease::Linear)->SetUnscaledTime();
    // Game time stands still here, so the scale reaches 2, halfway from 1 to 3, only because real
    // time is used.
    Step(1, 0.5f);
    EXPECT_NEAR(rt.localScale.x, 2, 1e-3f);
}

TEST_F(TweenTest, ZeroLengthTweensCompleteOnTheNextPassInCreationOrder) {
    auto& a = NewRect();
    auto& b = NewRect();
    Log order;
    Tweens::AnchorMoveX(a, 300, 0)->OnComplete([&] { order.push_back("a"); });
    Tweens::AnchorMoveX(b, 400, 0)->OnComplete([&] {
        order.push_back("b");
        // Made inside a completion: starts with the next pass, not this one.
        Tweens::AnchorMoveX(b, 500, 0)->OnComplete([&] { order.push_back("c"); });
    });
    EXPECT_TRUE(order.empty());
    EXPECT_FLOAT_EQ(a.anchoredPosition().x, 0);  // nothing happens at creation
    // A frame of zero seconds still runs a tween pass, and that is all a tween of zero length
    // needs.
    Step(1, 0.0f);
    EXPECT_EQ(order, (Log{"a", "b"}));
    EXPECT_FLOAT_EQ(a.anchoredPosition().x, 300);
    EXPECT_FLOAT_EQ(b.anchoredPosition().x, 400);
    // The tween made in the completion of "b" was left out of the pass that created it and is
    // finished by this one.
    Step(1, 0.0f);
    EXPECT_EQ(order, (Log{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(b.anchoredPosition().x, 500);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    auto& rt = NewRect();
    rt.SetAnchoredPosition({0, 0});
    int completed = 0, killed = 0;
    // Only the move gets a kill callback, so killed ends at 1 although two tweens are stopped
    // below.
    auto move = Tweens::AnchorMoveX(rt, 100, 1)->OnComplete([&] { ++completed; })->OnKill([&] {
        ++killed;
    });
    auto scale = Tweens::Scale(rt, 2, 1)->OnComplete([&] { ++completed; });
    auto& other = NewRect();
    auto untouched = Tweens::Scale(other, 2, 1);
    Step(1, 0.25f);
    // The result is the number of tweens stopped for this target; the tween on the other box is
    // not counted.
    EXPECT_EQ(Tweens::Kill(&rt), 2);
    EXPECT_FALSE(move->IsActive());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    float x = rt.anchoredPosition().x;
    Step(1, 0.25f);
    EXPECT_FLOAT_EQ(rt.anchoredPosition().x, x);  // stays where it was stopped
    EXPECT_TRUE(untouched->IsActive());

    Tweens::AnchorMoveX(rt, 200, 1)->OnComplete([&] { ++completed; });
    // With true, the tween first jumps to its end value and runs its completion callback, although
    // no frame has passed since it was made.
    EXPECT_EQ(Tweens::Kill(&rt, true), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 200);
}

TEST_F(TweenTest, TweensOfDestroyedTargetsDieSilently) {
    auto* box = Box("box", {960, 540}, {10, 10});
    bool called = false;
    auto t = Tweens::Fade(*box->GetComponent<engine::Image>(), 0, 1)
                 ->OnComplete([&] { called = true; })
                 ->OnUpdate([&] { called = true; });
    engine::Destroy(box);
    Step(1, 0.1f);  // destroyed at the end of this frame, after the tween pass
    // The object still existed during that pass, so an update callback was allowed there; only
    // calls from now on count as wrong.
    called = false;
    // Three seconds are more than the tween's length of one, so a tween that was still alive would
    // have completed.
    Step(3, 1.0f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(t->IsActive());
    // The dead tween must also have left the manager's list and not merely be skipped.
    EXPECT_EQ(engine::Services::Get<engine::TweenManager>()->ActiveCount(), 0);
}

TEST_F(TweenTest, SequencesPlaceTweensAndCallbacksOnATimeline) {
    auto& rt = NewRect();
    rt.SetAnchoredPosition({0, 0});
    Log log2;
    auto seq = Tweens::CreateSequence();
    // The x move fills 0 to 1, and the joined y move starts with it and ends at 0.5. The interval
    // lasts until 1.5, where the callback sits, and the scale runs from 1.5 to 2.5. InsertCallback
    // takes a time on the whole line and does not lengthen it.
    seq->Append(Tweens::AnchorMoveX(rt, 100, 1)->SetEase(Ease::Linear)->OnComplete([&] {
           log2.push_back("x");
       }))
        ->Join(Tweens::AnchorMoveY(rt, 50, 0.5f)->SetEase(Ease::Linear))
        ->AppendInterval(0.5f)
        ->AppendCallback([&] { log2.push_back("cb"); })
        ->Append(Tweens::Scale(rt, 2, 1)->SetEase(Ease::Linear))
        ->InsertCallback(0.25f, [&] { log2.push_back("early"); })
        ->OnComplete([&] { log2.push_back("done"); });
    EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
    Step(1, 0.5f);
    EXPECT_NEAR(rt.anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, 50, 1e-3f);
    EXPECT_EQ(log2, (Log{"early"}));
    Step(1, 1.0f);  // 1.5: move done, interval over, callback at 1.5
    // One frame crosses both 1.0 and 1.5, and the callbacks still come in timeline order.
    EXPECT_EQ(log2, (Log{"early", "x", "cb"}));
    EXPECT_FLOAT_EQ(rt.localScale.x, 1);
    Step(1, 0.5f);
    // At 2.0 the scale has run for half of its second, so it is halfway from 1 to 2.
    EXPECT_NEAR(rt.localScale.x, 1.5f, 1e-3f);
    Step(1, 0.5f);
    EXPECT_EQ(log2, (Log{"early", "x", "cb", "done"}));
    // Tweens inside a sequence are not advanced twice.
    EXPECT_NEAR(rt.localScale.x, 2, 1e-3f);
}

TEST_F(TweenTest, KillingAnObjectsTweensStopsItsSequenceToo) {
    auto& rt = NewRect();
    bool done = false;
    auto seq = Tweens::CreateSequence();
    seq->Append(Tweens::Scale(rt, 1.2f, 0.5f)->SetEase(Ease::OutQuart))
        ->Append(Tweens::Scale(rt, 1.0f, 0.25f)->SetEase(Ease::InQuart))
        ->OnComplete([&] { done = true; });
    Step(1, 0.25f);
    // Two tweens in the sequence belong to this object, but they are stopped together as one
    // sequence, so the count is 1.
    EXPECT_EQ(Tweens::Kill(&rt), 1);
    // The sequence had 0.5 seconds left; a full second goes by to show that nothing resumes.
    Step(4, 0.25f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, ASequenceDiesSilentlyWithTheObjectItAnimates) {
    auto* box = Box("card", {960, 540}, {10, 10});
    bool done = false;
    auto seq = Tweens::CreateSequence();
    // The trailing interval animates nothing, yet it must not keep the sequence alive once the
    // animated object is gone.
    seq->Append(Tweens::Scale(Rect(box), 1.2f, 0.5f))->AppendInterval(1)->OnComplete([&] {
        done = true;
    });
    Step(1, 0.25f);
    engine::DestroyImmediate(box);
    // The whole sequence lasts 1.5 seconds and this runs 2.5, so a surviving sequence would have
    // reported its end.
    Step(10, 0.25f);
    EXPECT_FALSE(done);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenTest, AThrowingCallbackIsReportedAndOtherTweensGoOn) {
    auto& a = NewRect();
    auto& b = NewRect();
    Tweens::Scale(a, 2, 0.1f)->OnComplete([] { throw std::runtime_error("callback failed"); });
    Tweens::Scale(b, 2, 0.2f)->SetEase(Ease::Linear);
    // The first tween ends and throws in this pass, while the second is halfway through its 0.2
    // seconds.
    Step(1, 0.1f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("callback failed"), std::string::npos);
    errors.clear();
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(b.localScale.x, 2);
}

TEST_F(TweenTest, EndlessIncrementalRotationAddsUp) {
    auto& rt = NewRect();
    // Each frame of 0.1 seconds finishes one loop, and the next loop starts where the last one
    // ended. Ten loops of -5 give -50, and twenty give -100, with the angle left unwrapped.
    Tweens::LocalRotate(rt, {0, 0, -5}, 0.1f, engine::RotateMode::Add)
        ->SetLoops(-1, engine::LoopType::Incremental)
        ->SetEase(Ease::Linear);
    Step(10, 0.1f);
    EXPECT_NEAR(rt.localEulerAngles.z, -50, 1e-2f);
    Step(10, 0.1f);
    EXPECT_NEAR(rt.localEulerAngles.z, -100, 1e-2f);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    auto& rt = NewRect();
    rt.localEulerAngles = {0, 0, 170};
    // The plain difference is -340 degrees, which is the same turn as +20. The angle therefore
    // runs from 170 up to 190 and is not wrapped back to -170.
    Tweens::LocalRotate(rt, {0, 0, -170}, 1)->SetEase(Ease::Linear);
    Step(1, 0.5f);
    EXPECT_NEAR(rt.localEulerAngles.z, 180, 1e-3f);  // through 180, not through 0
    Step(1, 0.5f);
    EXPECT_NEAR(rt.localEulerAngles.z, 190, 1e-3f);  // -170 the short way
}

TEST_F(TweenTest, YoyoLoopsComeBack) {
    auto& rt = NewRect();
    int steps = 0;
    Tweens::ScaleX(rt, 3, 1)
        ->SetEase(Ease::Linear)
        ->SetLoops(2, engine::LoopType::Yoyo)
        ->OnStepComplete([&] { ++steps; });
    Step(1, 1.5f);
    // The first loop went from 1 to 3 in one second, and half of the way back gives 2.
    EXPECT_NEAR(rt.localScale.x, 2, 1e-3f);
    EXPECT_EQ(steps, 1);
    Step(1, 1.0f);
    // Two loops last two seconds and 2.5 have passed, so the value rests at its start.
    EXPECT_NEAR(rt.localScale.x, 1, 1e-3f);
    EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
    // A fixed seed makes the random shake the same on each run.
    engine::Services::Get<engine::TweenManager>()->SetSeed(7);
    auto& rt = NewRect();
    rt.SetAnchoredPosition({10, 20});
    Tweens::ShakeAnchorPos(rt, 0.5f, 10);
    float maxDistance = 0;
    bool moved = false;
    // Thirty frames of 1/60 second cover the 0.5 seconds of the shake; the longer step after the
    // loop absorbs rounding in that sum.
    for (int i = 0; i < 30; ++i) {
        Step(1, 1.0f / 60);
        Vector2 p = rt.anchoredPosition();
        float d = std::hypot(p.x - 10, p.y - 20);
        maxDistance = std::max(maxDistance, d);
        moved = moved || d > 1;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxDistance, 10.001f);
    Step(1, 0.1f);
    // Compared exactly: the end must restore the start position itself, without a rounding
    // remainder from the offsets.
    EXPECT_EQ(rt.anchoredPosition(), (Vector2{10, 20}));
}

TEST_F(TweenTest, PunchScaleSwingsAndSettles) {
    auto& rt = NewRect();
    Tweens::PunchScale(rt, {0.2f, 0.2f, 0.2f}, 0.3f, 10, 1);
    float maxScale = 1;
    // Eighteen frames of 1/60 second make up the 0.3 seconds of the punch.
    for (int i = 0; i < 18; ++i) {
        Step(1, 1.0f / 60);
        maxScale = std::max(maxScale, rt.localScale.x);
    }
    // The two bounds ask for a visible swing that stays within the punch of 0.2 above the scale of
    // 1, plus a little for rounding.
    EXPECT_GT(maxScale, 1.05f);
    EXPECT_LE(maxScale, 1.2001f);
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(rt.localScale.x, 1);
}

TEST_F(TweenTest, FadesFillsAndUpdateProgress) {
    auto* box = Box("box", {960, 540}, {10, 10});
    auto* image = box->GetComponent<engine::Image>();
    auto* group = box->AddComponent<engine::AlphaGroup>();
    Tweens::Fade(*image, 0, 1)->SetEase(Ease::Linear);
    Tweens::Fade(*group, 0.5f, 1)->SetEase(Ease::Linear);
    // The fill has to begin at 0 for the halfway value of 0.5 to hold, so the amount is set before
    // the tween is made.
    image->SetFillAmount(0);
    std::vector<float> progress;
    auto fill = Tweens::Fill(*image, 1, 1)->SetEase(Ease::Linear);
    // The callback is stored in the tween, so it takes a raw pointer; a shared handle would make
    // the tween keep itself alive.
    fill->OnUpdate([&, raw = fill.get()] { progress.push_back(raw->ElapsedPercentage()); });
    Step(1, 0.5f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-3f);
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-3f);
    // The image's own alpha of 0.5 is multiplied by the group's 0.75, which gives 0.375.
    EXPECT_NEAR(image->EffectiveAlpha(), 0.375f, 1e-3f);
    Step(1, 0.5f);
    // One update comes from each of the two frames, including the one that finishes the tween.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(TweenTest, WorldMovesGoThroughScaledParents) {
    auto* parent = Box("parent", {500, 500}, {100, 100});
    // With the parent scaled by 2, the world distance of 200 along x is 100 in the parent's units,
    // so the target has to be converted before it is applied.
    Rect(parent).localScale = {2, 2, 1};
    auto* child = Box("child", {500, 500}, {10, 10}, parent);
    Tweens::Move(Rect(child), {700, 300, 0}, 1)->SetEase(Ease::Linear);
    Step(1, 1);
    Vector3 p = engine::WorldPosition(Rect(child));
    EXPECT_NEAR(p.x, 700, 1e-2f);
    EXPECT_NEAR(p.y, 300, 1e-2f);
    EXPECT_NEAR(Rect(child).anchoredPosition().x, 100, 1e-2f);  // half the distance in parent units
}

TEST_F(TweenTest, ScreenFadeRunsOnRealTimeAndCallsBack) {
    auto* fade = engine::Services::Get<engine::ScreenFade>();
    int called = 0;
    eng().time().timeScale = 0;
    fade->Fade({0, 0, 0, 0}, {0, 0, 0, 1}, 0.35f, [&] { ++called; });
    Step(1, 0.175f);
    // Half of the 0.35 seconds has passed although the time scale is 0, so the fade runs on real
    // time.
    EXPECT_NEAR(fade->color().a, 0.5f, 1e-3f);
    Step(1, 0.2f);
    // The total of 0.375 seconds is just past the end, and the callback has run exactly once.
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(fade->color().a, 1);
    // A new fade replaces a running one; the old callback is dropped.
    fade->Fade({0, 0, 0, 1}, {0, 0, 0, 0}, 1, [&] { called += 10; });
    fade->Fade({0, 0, 0, 1}, {0, 0, 0, 0}, 1, [&] { called += 100; });
    Step(1, 1.0f);
    // The 1 from the finished fade plus 100 from the last one; the 10 is missing because the fade
    // in between was replaced before it ended.
    EXPECT_EQ(called, 101);
}

}  // namespace
}  // namespace enginetest
