/*
 * Checks tile values, pip layout and tile animation, first on static helpers and then on a tile
 * taken from a table. The helper tests need no scene: they hold tables of cases against TileUtils
 * and TileView. TileObjectTest builds a table in SetUp, drives its tile through value changes,
 * flips and moves, and reads the outcome from the tile, its data context and its transform. Timed
 * animations advance through the fixture's ui clock, so a test has to step time before it looks at
 * callbacks.
 */
#include "table/TileController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "foundation/GameConsts.h"
#include "table/TileUtils.h"
#include "table/TileView.h"
#include "tests/table/TableFixture.h"
#include "ui/DataBindContext.h"

namespace {

using engine::Vector3;

int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

TEST(TileUtils, ValuesReversalAndText) {
    struct Case {
        int value;
        int reversed;
        std::string text;
        std::pair<int, int> real;
        bool isDouble;
    };
    // The literals fit first half * 8 + second half: 2 * 8 + 5 = 21 is 2:5, and 5 * 8 + 2 = 42 is
    // its reversal. RealValues gives the larger half first, so both yield {5, 2}.
    const Case cases[] = {
        {21, 42, "2:5", {5, 2}, false},
        {42, 21, "5:2", {5, 2}, false},
        {V(4, 4), V(4, 4), "4:4", {4, 4}, true},
        {0, 0, "0:0", {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TileUtils::Reverse(c.value), c.reversed);
        EXPECT_EQ(TileUtils::NormalizeValue(c.value), c.text);
        EXPECT_EQ(TileUtils::RealValues(c.value), c.real);
        EXPECT_EQ(TileUtils::IsDoubleValue(c.value), c.isDouble);
    }
    // -1 is the value of a tile without a face and has no halves to swap, so it must come back
    // unchanged.
    EXPECT_EQ(TileUtils::Reverse(-1), -1);
}

TEST(TileUtils, JitterStaysInItsRanges) {
    TileRandom random(1);
    for (int i = 0; i < 2000; ++i) {
        float d = TileUtils::GetDelay(random);
        EXPECT_GE(d, 0.0f);
        EXPECT_LE(d, 0.25f);
        float r = TileUtils::RandomizeRotation(random).z;
        EXPECT_GE(r, -90.0f);
        EXPECT_LE(r, 90.0f);
        Vector3 p = TileUtils::RandomizePosition({10, 20, 3}, random);
        EXPECT_LE(std::abs(p.x - 10), 192.0f);
        EXPECT_LE(std::abs(p.y - 20), 96.0f);
        // The jitter applies to x and y; the depth has to come through exactly, hence no
        // tolerance.
        EXPECT_EQ(p.z, 3.0f);
    }
}

TEST(TileView, PipsOfTheLargerHalfOnTop) {
    using Places = std::set<std::pair<int, int>>;
    struct Case {
        int value;
        Places pips;
    };
    // Places are row and column. Rows 0 to 2 hold the larger half and rows 3 to 5 the smaller: for
    // 21 the five fills the top and the two lands on (3, 2) and (5, 0). The reversal 42 gives the
    // same set.
    const Case cases[] = {
        {-1, {}},
        {0, {}},
        {21, {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}, {3, 2}, {5, 0}}},
        {42, {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}, {3, 2}, {5, 0}}},
        {54,
         {{0, 0},
          {1, 0},
          {2, 0},
          {0, 2},
          {1, 2},
          {2, 2},
          {3, 0},
          {4, 0},
          {5, 0},
          {3, 2},
          {4, 2},
          {5, 2}}},
        {V(1, 0), {{1, 1}}},
        {V(3, 4), {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {3, 2}, {4, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto pips = TileView::Pips(c.value);
        // Comparing as sets makes the order in which Pips lists the places irrelevant.
        EXPECT_EQ(Places(pips.begin(), pips.end()), c.pips);
    }
}

TEST(TileView, ShadowFollowsTheAngle) {
    struct Case {
        Vector3 angle;
        engine::Vector2 shadow;
    };
    // An angle need not be one of the constants: 37 and 270 degrees about z get the original
    // shadow.
    const Case cases[] = {
        {GameConsts::ORIGIN_ANGLE, TileView::ORIGINAL_SHADOW},
        {GameConsts::HORIZONTAL_ANGLE, TileView::HORIZONTAL_SHADOW},
        {GameConsts::FLIP_ANGLE, TileView::FLIP_SHADOW},
        {GameConsts::FLIP_HORIZONTAL_ANGLE, TileView::FLIP_HORIZONTAL_SHADOW},
        {{0, 0, 37}, TileView::ORIGINAL_SHADOW},
        {{0, 0, 270}, TileView::ORIGINAL_SHADOW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileView::ShadowFor(c.angle), c.shadow);
}

class TileObjectTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table = MakeTable(900, 700);
        tile = table->GetTile();
        context_ = tile->GetComponent<DataBindContext>();
    }
    bool Shows(const std::string& key) const {
        // The key is looked up first, so a dot the context does not hold counts as hidden and is
        // not read.
        return context_->ContainsKey(key) && context_->Get(key).AsFlag();
    }
    int PipsShown() const {
        int shown = 0;
        for (int r = 0; r < TileView::ROWS; ++r)
            for (int c = 0; c < TileView::COLUMNS; ++c)
                shown += Shows(TileView::DotKey(r, c)) ? 1 : 0;
        return shown;
    }
    TableController* table = nullptr;
    TileController* tile = nullptr;
    DataBindContext* context_ = nullptr;
};

TEST_F(TileObjectTest, ValueShowsItsPipsAndReversalIsForgotten) {
    tile->SetValue(21);
    // 21 is 2:5, which makes 2 + 5 = 7 pips; dot-1-1 is the middle one of the five.
    EXPECT_EQ(PipsShown(), 7);
    EXPECT_TRUE(tile->gameObject()->Find("dot-1-1")->activeSelf());
    tile->Reverse();
    EXPECT_EQ(tile->Value(), 42);
    EXPECT_TRUE(tile->IsReversed());
    // Setting a value also clears the reversed flag left by the Reverse above.
    tile->SetValue(10);
    EXPECT_FALSE(tile->IsReversed());
    tile->Reverse();
    tile->ReverseBack();
    EXPECT_EQ(tile->Value(), 10);
    EXPECT_FALSE(tile->IsReversed());
}

TEST_F(TileObjectTest, FaceDownForgetsTheValue) {
    tile->SetValue(21);
    tile->Reverse();
    tile->Flip(false, GameConsts::ANIMATION_FLASH);
    EXPECT_EQ(tile->Value(), -1);
    EXPECT_FALSE(tile->IsReversed());
    EXPECT_EQ(PipsShown(), 0);
}

TEST_F(TileObjectTest, FlipCallsHalfWayOnceThenTheEnd) {
    std::vector<std::string> calls;
    // With ANIMATION_FLASH both callbacks have run by the time Flip returns, so no time is stepped
    // here.
    tile->Flip(
        true, GameConsts::ANIMATION_FLASH, 0, [&] { calls.push_back("end"); },
        [&] { calls.push_back("half"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "end"}));

    calls.clear();
    tile->Flip(
        true, 0.2f, 0, [&] { calls.push_back("end"); }, [&] { calls.push_back("half"); });
    // A timed flip mirrors the tile in x at once, before any time has passed.
    EXPECT_LT(tile->gameObject()->transform().localScale.x, 0.0f);
    // Half of 0.2 s is 0.1 s. The checks fall at 0.05 s (nothing yet), 0.13 s (half way only) and
    // 0.33 s (both).
    ui.StepSeconds(0.05f);
    EXPECT_TRUE(calls.empty());
    ui.StepSeconds(0.08f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half"}));
    ui.StepSeconds(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "end"}));
}

TEST_F(TileObjectTest, SecondMoveReplacesTheFirstWithoutItsCallback) {
    std::vector<std::string> calls;
    tile->Move({100, 100, 0}, 0.5f, 0, [&] { calls.push_back("first"); });
    ui.StepSeconds(0.1f);
    tile->Move({300, 200, 0}, 0.2f, 0, [&] { calls.push_back("second"); });
    // Position reports the target of the running move at once; the transform gets there only as
    // time is stepped.
    EXPECT_EQ(tile->Position(), (Vector3{300, 200, 0}));
    // One second outlasts the first move's 0.5 s as well, so its callback would show up here had
    // it survived.
    ui.StepSeconds(1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    Vector3 at = tile->gameObject()->transform().position();
    EXPECT_NEAR(at.x, 300, 0.01);
    EXPECT_NEAR(at.y, 200, 0.01);
}

TEST_F(TileObjectTest, RotationTargetKeepsTheConstant) {
    tile->Rotate(GameConsts::FLIP_HORIZONTAL_ANGLE, 0.1f);
    ui.StepSeconds(0.3f);
    // The comparison is exact, so Rotation must give back the constant itself, without rounding
    // from the animation.
    EXPECT_EQ(tile->Rotation(), GameConsts::FLIP_HORIZONTAL_ANGLE);
}

}  // namespace
