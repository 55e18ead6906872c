/*
 * Checks how a user's hand and an opponent's hand lay out, play and release their tiles. Both
 * fixtures build the table first, hang a hand on the canvas, give it the context and the table,
 * and then call Init with the table's containers. The tests deal tiles with Add and step simulated
 * time, because arrivals and layouts take a while. Results are read from tile positions, the
 * tiles' bound data, and what the context and the recorder noted. The user's hand is keyed by tile
 * values, the opponent's by placeholders counted from 0.
 */
#include "table/HandController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Resources.h"
#include "foundation/GameConsts.h"
#include "table/UserHandController.h"
#include "tests/table/TableFixture.h"

namespace {

using engine::Vector3;
using tabletest::TableTest;

int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

// Instantiates the template under the parent and returns its T component. The hand comes back
// without context, table or containers, so the caller must set these and call Init before using
// it.
template <class T>
T* MakeHand(uitest::UiHarness& ui, engine::GameObject* parent, const char* path,
            engine::Vector2 at) {
    engine::GameObject* object =
        engine::Instantiate(ui.Engine().resources().LoadTemplate(path), parent);
    object->TransformAs<engine::RectTransform>()->SetAnchoredPosition(at);
    return object->GetComponent<T>();
}

class UserHandTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table = MakeTable(900, 700);
        hand = MakeHand<UserHandController>(ui, canvas, UserHandController::TEMPLATE, {0, -400});
        hand->SetContext(context);
        hand->SetTable(engine::Weak<TableController>(table));
        hand->Init(*table->TableContainer(), *table->DeckContainer());
    }
    // Deals values into the hand; the first tile is widened so that a row holds ten.
    void Deal(const std::vector<int>& values) {
        for (int value : values) {
            auto* tile = table->GetTile();
            // The row length is the canvas width divided by half the first tile's width plus 56,
            // plus one. The width here is 426.67 - 112 = 314.67, so the divisor is 157.33 + 56 =
            // 213.33 and 1920 / 213.33 + 1 = 10.
            if (first)
                tile->Rect()->SetSizeDelta({2 * (1920.0f / 9) - 112, 240});
            first = false;
            hand->Add(*tile->gameObject(), value);
        }
        // A tile still on its way reads as null in Controllers(), so let the whole deal land
        // before a test looks at the hand.
        ui.StepSeconds(1.5f);
    }
    // Measured from the hand itself, so expected places do not depend on where SetUp puts it.
    Vector3 Offset(TileController* tile) const {
        Vector3 p = tile->Position(), h = hand->Position();
        return {p.x - h.x, p.y - h.y, 0};
    }
    TableController* table = nullptr;
    UserHandController* hand = nullptr;
    // True while the next dealt tile is the one to widen. Deal clears it after one tile, so a test
    // that empties the hand and deals again must set it back.
    bool first = true;
};

// Lists distinct pairs with y <= x: (0,0), (1,0), (1,1), (2,0) and so on. Both loops test the
// size, so the list stops at exactly n; there are 28 such pairs, and a larger n still gives 28.
std::vector<int> Values(int n) {
    std::vector<int> values;
    for (int x = 0; x <= 6 && static_cast<int>(values.size()) < n; ++x)
        for (int y = 0; y <= x && static_cast<int>(values.size()) < n; ++y)
            values.push_back(V(x, y));
    return values;
}

// With ten tiles to a row, 13 tiles make a full row from -4.5 * 112 = -504 to 504 and a second row
// of three at -112, 0 and 112, offset by 180 in y.
TEST_F(UserHandTest, RowsAreCentredOnTheHand) {
    struct Case {
        int tiles;
        std::vector<std::pair<float, float>> places;  // in steps of 112 and rows of 180
        std::vector<int> rows;                        // what the last layout showed
    };
    const Case cases[] = {
        {7, {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}, {1}},
        {8,
         {{-3.5, 0}, {-2.5, 0}, {-1.5, 0}, {-0.5, 0}, {0.5, 0}, {1.5, 0}, {2.5, 0}, {3.5, 0}},
         {1}},
        {13,
         {{-4.5, 0},
          {-3.5, 0},
          {-2.5, 0},
          {-1.5, 0},
          {-0.5, 0},
          {0.5, 0},
          {1.5, 0},
          {2.5, 0},
          {3.5, 0},
          {4.5, 0},
          {-1, 1},
          {0, 1},
          {1, 1}},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        hand->Clear();
        table->Clear();
        first = true;
        Deal(Values(c.tiles));
        EXPECT_EQ(hand->CalcMaxTilesInRow(), 10);
        // Forget what the deal reported, so that only the row count of the layout below is
        // compared.
        context->shownRows.clear();
        hand->RefreshProcess();
        ui.StepSeconds(0.5f);
        EXPECT_EQ(context->shownRows, c.rows);
        auto tiles = hand->Controllers();
        ASSERT_EQ(tiles.size(), c.places.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            Vector3 offset = Offset(tiles[i]);
            EXPECT_NEAR(offset.x, c.places[i].first * 112, 0.01) << i;
            EXPECT_NEAR(offset.y, c.places[i].second * 180, 0.01) << i;
        }
        // Take the user's marks off the tiles and put them back under the deck's container before
        // the next case clears the hand and the table.
        for (auto* tile : tiles) {
            tile->IsTaken = tile->IsUser = false;
            tile->gameObject()->SetParent(table->DeckContainer(), true);
        }
    }
}

TEST_F(UserHandTest, RowLengthRoundsHalfToEven) {
    // 1080 / (56 + 56) + 1 = 10.64 -> 11, as the hand measures its first tile.
    auto* tile = table->GetTile();
    tile->Rect()->SetSizeDelta({112, 240});
    hand->Add(*tile->gameObject(), V(1, 1));
    ui.StepSeconds(1.0f);
    // Our canvas is 1920 wide: 1920 / 112 + 1 = 18.14 -> 18.
    EXPECT_EQ(hand->CalcMaxTilesInRow(), 18);
}

// Add reserves the place at once, but the tile fills it only on arrival. Code that walks
// Controllers() in between must therefore expect a null entry.
TEST_F(UserHandTest, ArrivingTileKeepsAnEmptyPlace) {
    Deal({V(1, 0)});
    auto* tile = table->GetTile();
    hand->Add(*tile->gameObject(), V(2, 0));
    auto places = hand->Controllers();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_NE(places[0], nullptr);
    EXPECT_EQ(places[1], nullptr);
    ui.StepSeconds(1.5f);
    EXPECT_EQ(hand->Controllers()[1], tile);
    EXPECT_EQ(tile->Value(), V(2, 0));
    EXPECT_TRUE(tile->IsUser);
}

// Time alone does not finish "WH"; a layout does. The second Refresh shows that the hold is used
// up by the first one, since the count stays at 1.
TEST_F(UserHandTest, HoldIsReleasedOnlyByTheNextLayout) {
    Deal({V(1, 0), V(2, 0)});
    hand->SwitchRefreshWaiter(true);
    ui.StepSeconds(1.0f);
    EXPECT_TRUE(std::find(recorder->finished.begin(), recorder->finished.end(), "WH") ==
                recorder->finished.end());
    hand->Refresh();
    ui.StepSeconds(0.2f);
    EXPECT_EQ(std::count(recorder->finished.begin(), recorder->finished.end(), "WH"), 1);
    hand->Refresh();
    ui.StepSeconds(0.2f);
    EXPECT_EQ(std::count(recorder->finished.begin(), recorder->finished.end(), "WH"), 1);
}

// With the flash animation the layout comes later than the 0.2 seconds used above: "WH" is still
// held at 0.4 seconds and released by 0.6.
TEST_F(UserHandTest, RebuiltTableLaysTheHandOutAfterHalfASecond) {
    Deal({V(1, 0)});
    context->state.Animation = GameConsts::ANIMATION_FLASH;
    hand->SwitchRefreshWaiter(true);
    hand->Refresh();
    ui.StepSeconds(0.4f);
    EXPECT_EQ(std::count(recorder->finished.begin(), recorder->finished.end(), "WH"), 0);
    ui.StepSeconds(0.2f);
    EXPECT_EQ(std::count(recorder->finished.begin(), recorder->finished.end(), "WH"), 1);
}

// The hand holds 2:5 and is asked for 5:2. It finds the same tile, gives it the requested value
// and marks it reversed, and neither key stays behind. The value and the release are there at
// once, while IsPlayed is checked after the move. A value held in neither orientation throws.
TEST_F(UserHandTest, PlayOfTheOtherOrientationReKeysAndReverses) {
    Deal({V(2, 5), V(3, 3)});
    auto* played = hand->Play(table->CenterPosition(), GameConsts::HORIZONTAL_ANGLE, V(5, 2));
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->Value(), V(5, 2));
    EXPECT_TRUE(played->IsReversed());
    EXPECT_FALSE(hand->Contains(V(2, 5)));
    EXPECT_FALSE(hand->Contains(V(5, 2)));
    EXPECT_EQ(context->released, (std::vector<int>{V(5, 2)}));
    ui.StepSeconds(1.0f);
    EXPECT_TRUE(played->IsPlayed);
    EXPECT_THROW(hand->Play(table->CenterPosition(), GameConsts::FLIP_ANGLE, V(6, 6)),
                 std::invalid_argument);
}

// The chain is the single tile 6:3, so its open ends are 6 and 3. 6:1 fits the first, 3:2 fits the
// second and 0:0 fits neither.
TEST_F(UserHandTest, HighlightMarksTilesThatFit) {
    table->AddTileToTable(V(6, 3), 1);
    Deal({V(6, 1), V(0, 0), V(3, 2)});
    hand->HighlightAvailableTiles(true);
    auto tiles = hand->Controllers();
    // A tile that was never highlighted may lack the key, which counts as not lit.
    auto shown = [](TileController* t) {
        auto* bind = t->GetComponent<DataBindContext>();
        return bind->ContainsKey("highlight") && bind->Get("highlight").AsFlag();
    };
    EXPECT_TRUE(shown(tiles[0]));
    EXPECT_FALSE(shown(tiles[1]));
    EXPECT_TRUE(shown(tiles[2]));
    hand->HighlightAvailableTiles(false);
    EXPECT_FALSE(shown(tiles[0]));
}

class OpponentHandTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table = MakeTable(900, 700);
        hand = MakeHand<HandController>(ui, canvas, HandController::TEMPLATE, {0, 300});
        hand->SetContext(context);
        hand->SetTable(engine::Weak<TableController>(table));
        hand->Init(*table->TableContainer(), *table->DeckContainer());
    }
    // Keys run from 0 to n - 1 and stand in for values the opponent's tiles do not show yet.
    void Deal(int n) {
        for (int key = 0; key < n; ++key)
            hand->Add(*table->GetTile()->gameObject(), key);
        ui.StepSeconds(1.0f);
    }
    std::string Counter() const {
        auto* bind = hand->GetComponent<DataBindContext>();
        return bind->ContainsKey("counter") ? bind->Get("counter").AsText() : "";
    }
    TableController* table = nullptr;
    HandController* hand = nullptr;
};

// Up to 7 tiles lie 25 apart without a counter; from 8 on they close up to 8 and the counter
// appears, and 15 tiles shrink the step to 5.33. For 2 tiles the centre is -3, so they lie at
// -15.5 and 9.5.
TEST_F(OpponentHandTest, RowByHandSize) {
    struct Case {
        int tiles;
        float start;  // the row's centre relative to the hand
        float step;
        std::string counter;
    };
    const Case cases[] = {
        {1, 0, 25, ""},   {2, -3, 25, ""},    {3, -3, 25, ""},           {7, -3, 25, ""},
        {8, -15, 8, "8"}, {13, -15, 8, "13"}, {15, -15, 8 / 1.5f, "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        // Empty the hand of the previous case's tiles and let them leave before the table is
        // cleared.
        hand->Drop(table->DeckContainer()->transform().position());
        ui.StepSeconds(1.0f);
        table->Clear();
        Deal(c.tiles);
        EXPECT_EQ(Counter(), c.counter);
        const float p = hand->gameObject()->transform().position().x;
        auto tiles = hand->Controllers();
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.tiles));
        for (int i = 0; i < c.tiles; ++i) {
            float expected = p + c.start + c.step * static_cast<float>(i - c.tiles / 2);
            // An even row has no middle tile: index n / 2 lies half a step past the centre, so the
            // whole row shifts by that half. For 8 tiles the first is at -15 - 32 + 4 = -43 and
            // the last at 13.
            if (c.tiles % 2 == 0)
                expected += c.step / 2;
            EXPECT_NEAR(tiles[static_cast<std::size_t>(i)]->Position().x, expected, 0.01) << i;
        }
    }
}

// The value played need not be a key of the hand: 27 is shown on the tile that had key 0.
TEST_F(OpponentHandTest, PlayTakesTheFirstPlaceholderAndShowsTheValue) {
    Deal(3);
    auto* played = hand->Play(table->CenterPosition(), GameConsts::HORIZONTAL_ANGLE, 27);
    EXPECT_EQ(hand->Keys(), (std::vector<int>{1, 2}));
    ui.StepSeconds(1.0f);
    EXPECT_EQ(played->Value(), 27);
    EXPECT_TRUE(played->IsPlayed);
    // A tile drawn next takes the played tile's place in the row.
    hand->Add(*table->GetTile()->gameObject(), 42);
    EXPECT_EQ(hand->Keys(), (std::vector<int>{42, 1, 2}));
}

// EXPECT_THROW also accepts classes derived from std::logic_error.
TEST_F(OpponentHandTest, PlayOnAnEmptyHandIsRefused) {
    EXPECT_THROW(hand->Play(table->CenterPosition(), GameConsts::FLIP_ANGLE, 27), std::logic_error);
}

// Three values go to the first three of four tiles; the fourth keeps its placeholder, 3.
TEST_F(OpponentHandTest, SetGivesValuesInOrderAndKeepsTheRest) {
    Deal(4);
    hand->Set({V(1, 2), V(3, 4), V(5, 6)});
    auto tiles = hand->Controllers();
    EXPECT_EQ(tiles[0]->Value(), V(1, 2));
    EXPECT_EQ(tiles[2]->Value(), V(5, 6));
    EXPECT_EQ(tiles[3]->Value(), 3);
}

TEST_F(OpponentHandTest, RebuiltTableWaitsHalfASecondForTheLayout) {
    context->state.Animation = GameConsts::ANIMATION_FLASH;
    hand->Add(*table->GetTile()->gameObject(), 0);
    hand->Add(*table->GetTile()->gameObject(), 1);
    ui.StepSeconds(0.3f);
    const float p = hand->gameObject()->transform().position().x;
    EXPECT_NEAR(hand->Controllers()[0]->Position().x, p, 0.01);  // not laid out yet
    ui.StepSeconds(0.5f);
    // The row's centre is 3 left of the hand, and the first of two tiles is half of the 25 step
    // further left.
    EXPECT_NEAR(hand->Controllers()[0]->Position().x, p - 3 - 12.5f, 0.01);
}

}  // namespace
