/*
 * Drives a bank through stakes, restore, clear and the winner's cup, and judges it by what it
 * leaves in the bindings and on the cup object. The controller, its view and the DataBindContext
 * sit on one instantiated object, so the tests read texts and flags from the context instead of
 * from labels. Count-ups and the cup's flight run on game time: a result is checked after stepping
 * past the motion, or on purpose in the middle of it.
 */
#include "table/BankController.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Resources.h"
#include "foundation/GameConsts.h"
#include "table/BankView.h"
#include "tests/table/TableFixture.h"

namespace {

class BankTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        engine::GameObject* object = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(BankController::TEMPLATE), canvas);
        bank = object->GetComponent<BankController>();
        view = object->GetComponent<BankView>();
        bind = object->GetComponent<DataBindContext>();
        bank->SetContext(context);
        context->state.Bet = 100;
        context->state.PlayersCount = 3;
    }
    // Keeps a key that was not set yet apart from one holding empty text, which is what Clear
    // leaves.
    std::string Points() const {
        return bind->ContainsKey("points") ? bind->Get("points").AsText() : "<none>";
    }
    bool Shown() const { return bind->ContainsKey("bank-icon") && bind->Get("bank-icon").AsFlag(); }
    engine::GameObject* Cup() const { return view->Winner.Get(); }

    BankController* bank = nullptr;
    BankView* view = nullptr;
    DataBindContext* bind = nullptr;
};

TEST_F(BankTest, StakesCountUpFromThePreviousTotal) {
    EXPECT_FALSE(Shown());
    bank->Add();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Points(), "0");
    // One frame between stakes lets each count get under way before the next Add takes over. With
    // no amount given, Add stakes the Bet of 100.
    ui.Step();
    bank->Add();
    ui.Step();
    bank->Add();
    ui.Step();
    // The third count runs from 200 to 300.
    const int shown = std::stoi(Points());
    EXPECT_GE(shown, 200);
    EXPECT_LT(shown, 300);
    ui.StepSeconds(1);
    EXPECT_EQ(Points(), "300");
    EXPECT_EQ(bank->Value(), 300);
    EXPECT_EQ(view->IconName(), "bank-3-icon");
}

TEST_F(BankTest, PictureGrowsUpToTheSeatCount) {
    struct Case {
        int seats, stakes;
        const char* icon;
    };
    // The icon number is the smaller of stakes and seats: 3 stakes at 2 seats stay on bank-2-icon
    // while AddCount still says 3.
    for (const Case c : {Case{2, 1, "bank-1-icon"}, Case{2, 2, "bank-2-icon"},
                         Case{2, 3, "bank-2-icon"}, Case{4, 4, "bank-4-icon"}}) {
        SCOPED_TRACE(std::to_string(c.seats) + " seats, " + std::to_string(c.stakes) + " stakes");
        bank->Clear();
        context->state.PlayersCount = c.seats;
        for (int i = 0; i < c.stakes; ++i)
            bank->Add();
        EXPECT_EQ(view->IconName(), c.icon);
        EXPECT_EQ(bank->AddCount(), c.stakes);
    }
}

TEST_F(BankTest, CountSettlesOnTheShortForm) {
    bank->Add(1500);
    ui.StepSeconds(0.4f);
    const std::string midway = Points();
    // A running count shows plain digits, which stoi below relies on; the K form appears once the
    // count has settled.
    EXPECT_EQ(midway.find('K'), std::string::npos) << midway;
    EXPECT_GT(std::stoi(midway), 0);
    ui.StepSeconds(0.5f);
    EXPECT_EQ(Points(), "1.5K");
}

TEST_F(BankTest, RestoreAddsOneStakePerSeat) {
    context->state.PlayersCount = 4;
    // Four seats at a Bet of 100 give 400, and the picture advances as for four separate stakes.
    bank->Restore();
    ui.StepSeconds(1);
    EXPECT_EQ(Points(), "400");
    EXPECT_EQ(view->IconName(), "bank-4-icon");
}

TEST_F(BankTest, ClearDuringACountUpStopsIt) {
    bank->Add(1000);
    ui.StepSeconds(0.2f);
    // Without this check the test could pass with no count running for Clear to stop.
    ASSERT_NE(Points(), "");
    bank->Clear();
    EXPECT_EQ(Points(), "");
    EXPECT_FALSE(Shown());
    // Long enough for a count-up that survived Clear to write its text again.
    ui.StepSeconds(1);
    EXPECT_EQ(Points(), "");
    EXPECT_EQ(bank->Value(), 0);
    // The next game's first stake starts from an empty pot.
    bank->Add();
    ui.StepSeconds(1);
    EXPECT_EQ(Points(), "100");
    EXPECT_EQ(view->IconName(), "bank-1-icon");
}

TEST_F(BankTest, CupFliesToTheWinnerAndGoes) {
    auto* cupBind = bank->CupContext.Get();
    ASSERT_NE(cupBind, nullptr);
    ASSERT_FALSE(Cup()->activeSelf());
    struct Case {
        float animation;
        float seen;  // the cup is still out this long after the start
        float gone;  // and gone by then
    };
    // The second case sends the same cup out again, so ShowWinner must also work after an earlier
    // flight has hidden it.
    for (const Case c : {Case{GameConsts::ANIMATION_NORMAL, 2.4f, 3.0f},
                         Case{GameConsts::ANIMATION_FLASH, 0.1f, 0.5f}}) {
        SCOPED_TRACE(c.animation);
        context->state.Animation = c.animation;
        bank->ShowWinner({300, 200}, 1234);
        EXPECT_EQ(cupBind->Get("win-points").AsText(), "1.23K");
        EXPECT_EQ(cupBind->Get("win-points-shadow").AsText(), "1.23K");
        EXPECT_TRUE(Cup()->activeSelf());
        ui.StepSeconds(c.seen);
        EXPECT_TRUE(Cup()->activeSelf());
        engine::Vector3 at = Cup()->transform().position();
        EXPECT_NEAR(at.x, 300, 0.5);
        EXPECT_NEAR(at.y, 200, 0.5);
        ui.StepSeconds(c.gone - c.seen);
        EXPECT_FALSE(Cup()->activeSelf());
    }
}

}  // namespace
