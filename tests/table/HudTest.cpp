/*
 * Drives the table's HUD through its user modes and checks the automatic pass, the points display
 * and the way out. SetUserMode(SKIP) starts a wait and then a count-down shown in the bound data;
 * when it runs out, a "p" request goes to the scripted server. The tests therefore call Connect
 * once, seat the players anew for each case and step frames. The server keeps its requests for the
 * whole test, so pass counts add up across cases.
 */
#include "table/UIController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameConsts.h"
#include "table/SlotsManager.h"
#include "tests/table/HudFixture.h"
#include "ui/DataBindContext.h"

namespace {

// Reads the HUD through its bound data, the same values its views show.
class HudControllerTest : public tabletest::HudTest {
protected:
    DataBindContext* Bind() const { return hud->GetComponent<DataBindContext>(); }

    // The count-down's texts, one entry per change, over that many seconds.
    std::vector<std::string> CountDown(float seconds) {
        // The first entry is the text after one frame, even if it is empty. A text that comes back
        // later is listed again, which is why a full run both begins and ends with "".
        std::vector<std::string> shown;
        for (float t = 0; t < seconds; t += uitest::UiHarness::FRAME) {
            ui.Step();
            const std::string now = Text(Bind(), "skip-counter");
            if (shown.empty() || shown.back() != now)
                shown.push_back(now);
        }
        return shown;
    }
};

TEST_F(HudControllerTest, TheCountDownPassesForTheUserAtTheTablesSpeed) {
    struct Case {
        std::string name;
        float animation;
        int speed;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"normal", GameConsts::ANIMATION_NORMAL, 0, {"", "5", "4", "3", "2", "1", ""}},
        {"fast", GameConsts::ANIMATION_FAST, 1, {"", "2", "1", ""}},
    };
    Connect();
    std::size_t passes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatEveryone(2, 0, GameState::STATE_PLAYING);
        context->state.Animation = c.animation;
        context->state.GameSpeed = c.speed;
        hud->SetUserMode(static_cast<int>(PlayerModeState::SKIP));
        // The wait grows with the animation factor, while the number the count starts from follows
        // GameSpeed: 5 at speed 0 and 2 at speed 1.
        const float wait = GameConsts::TILE_MOVE_TIME * 3 * c.animation;
        // Stop just short of the wait, so the next call still catches the empty text before the
        // first number.
        EXPECT_EQ(CountDown(wait - 0.05f), std::vector<std::string>{""});
        EXPECT_EQ(CountDown(static_cast<float>(c.shown.size())), c.shown);
        EXPECT_TRUE(Bind()->Get("skip-button").AsFlag());
        // Received returns the passes of earlier cases too, so the expected total goes up by one
        // each time.
        EXPECT_EQ(Received({"p"}).size(), ++passes);
    }
}

TEST_F(HudControllerTest, AnyOtherModeOrAClearStopsTheCountDown) {
    struct Case {
        std::string name;
        float after;  // seconds after SKIP
        void (*stop)(UIController&);
    };
    const std::vector<Case> cases = {
        {"a turn before the count-down starts", 0.5f,
         [](UIController& h) { h.SetUserMode(static_cast<int>(PlayerModeState::STEP)); }},
        {"the boneyard opens while counting", 2,
         [](UIController& h) { h.SetUserMode(static_cast<int>(PlayerModeState::TAKE)); }},
        {"a wait while counting", 2,
         [](UIController& h) { h.SetUserMode(static_cast<int>(PlayerModeState::WAIT_STEP)); }},
        {"a clear before the count-down starts", 0.5f, [](UIController& h) { h.HideButtons(); }},
        {"a clear while counting", 2, [](UIController& h) { h.HideButtons(); }},
        {"the user leaves the seat", 2,
         [](UIController& h) {
             // The seat is emptied first, so OffUserMode runs with no user at the table.
             h.GetSlotsManager()->RemovePlayer(0);
             h.OffUserMode();
         }},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatEveryone(2, 0, GameState::STATE_PLAYING);
        context->state.Animation = GameConsts::ANIMATION_NORMAL;
        hud->SetUserMode(static_cast<int>(PlayerModeState::SKIP));
        ui.StepSeconds(c.after);
        c.stop(*hud);
        EXPECT_FALSE(hud->IsSkipCounting());
        // Leaves time for a count from 5 to run out, so one that was merely hidden would show up
        // as a pass in the check after the loop.
        ui.StepSeconds(8);
        EXPECT_EQ(Text(Bind(), "skip-counter"), "");
    }
    EXPECT_TRUE(Received({"p"}).empty());
}

// With the flash animation the first number is up within three frames, yet the count still starts
// from the speed's own number.
TEST_F(HudControllerTest, ARebuiltTableCountsDownAtTheTablesOwnSpeed) {
    Connect();
    for (int speed : {0, 1}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        SeatEveryone(2, 0, GameState::STATE_PLAYING);
        context->state.GameSpeed = speed;
        context->state.Animation = GameConsts::ANIMATION_FLASH;
        hud->SetUserMode(static_cast<int>(PlayerModeState::SKIP));
        ui.Step(3);
        EXPECT_EQ(Text(Bind(), "skip-counter"), speed ? "2" : "5");
        ui.StepSeconds(0.9f);
        EXPECT_TRUE(Received({"p"}).empty());
        // Stop the count here, or its pass could arrive during the next round.
        hud->HideButtons();
    }
}

TEST_F(HudControllerTest, ThePointsShowForTheSeatedModesOnly) {
    for (int mode : {-2, -1, 0, 1, 2, 3}) {
        // Reset first, so a true left by an earlier mode cannot stand in for this one.
        Bind()->Set("user-bank", false);
        hud->ShowUserBank(mode);
        EXPECT_EQ(Bind()->Get("user-bank").AsFlag(), mode >= 0) << mode;
    }
    EXPECT_EQ(Text(Bind(), "user-bank-value"), "0");
}

TEST_F(HudControllerTest, BackLeavesAtOnceWhenTheGameIsOverOrTheUserWatches) {
    // Seat -1 matches no player, so others fill both seats and the user only watches.
    SeatEveryone(2, -1, GameState::STATE_PLAYING);
    hud->Back();
    EXPECT_EQ(context->exits, 1);

    SeatEveryone(2, 0, GameState::STATE_PLAYING);
    hud->Back();
    EXPECT_EQ(context->exits, 1);  // asks first
    ui.Step();
    SeatEveryone(2, 0, GameState::STATE_OPEN);
    hud->Back();
    EXPECT_EQ(context->exits, 2);
}

}  // namespace
