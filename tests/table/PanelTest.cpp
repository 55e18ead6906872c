/*
 * Drives the user's panel of a table through its public calls and reads the result back from bound
 * texts, anchored positions and counters. PanelTest takes the panel, the slots and the ui clock
 * from its HUD fixture, and a table is started with StartTable or SeatEveryone before that panel
 * is used. Motions advance when ui is stepped, so a test that compares positions first steps past
 * the motion's length. The vibration test builds its own panels on a fake context, because it has
 * to count the Vibrate calls.
 */
#include "table/PanelController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "engine/ui/LabelMarkup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Settings.h"
#include "table/PanelView.h"
#include "table/SlotsManager.h"
#include "tests/table/HudFixture.h"
#include "ui/DataBindContext.h"

namespace {

using tabletest::UserData;

// Counts the device's vibrations instead of making them.
class CountingPanel : public PanelController {
public:
    int vibrations = 0;

protected:
    void Vibrate() override { ++vibrations; }
};

class PanelTest : public tabletest::HudTest {
protected:
    DataBindContext* Bind() const { return panel->GetComponent<DataBindContext>(); }
    float AnchorY(engine::GameObject* object) const {
        return object->TransformAs<engine::RectTransform>()->anchoredPosition().y;
    }
};

TEST_F(PanelTest, ScoresShowAgainstTheGamesScoreUnlessBlitz) {
    struct Case {
        int blitz;
        int score;
        std::string text;
    };
    // A negative score shows as 0 with the shortfall in brackets, so -30 of 365 reads
    // "0(+30)/365". With Blitz set the text is empty, while Score() still returns the raw value.
    const Case cases[] = {
        {0, -30, "0(+30)/365"}, {0, 120, "120/365"}, {0, 0, "0/365"}, {1, 120, ""}, {1, -30, ""},
    };
    StartTable(2);
    for (const Case& c : cases) {
        context->state.Blitz = c.blitz;
        panel->SetScore(c.score, false);
        EXPECT_EQ(Text(Bind(), "score"), c.text) << c.score << " blitz " << c.blitz;
        EXPECT_EQ(panel->Score(), c.score);
    }
}

TEST_F(PanelTest, RowsPlaceThePanelAndTheHand) {
    struct Case {
        int rows;
        float panel;
        float hand;
    };
    // Row counts outside 1 to 3 take the three-row place: 0 and 4 give -92 and -160 just as 3
    // does.
    const Case cases[] = {
        {1, -440, 192}, {2, -276, 24}, {3, -92, -160}, {0, -92, -160}, {4, -92, -160},
    };
    StartTable(2);
    auto* view = panel->GetComponent<PanelView>();
    for (const Case& c : cases) {
        panel->ShowRows(c.rows);
        // Exact equality needs the motion to have ended, hence the 0.05 s beyond DURATION.
        ui.StepSeconds(PanelController::DURATION + 0.05f);
        EXPECT_EQ(AnchorY(panel->gameObject()), c.panel) << c.rows;
        EXPECT_EQ(AnchorY(view->Hand.Get()), c.hand) << c.rows;
    }
    panel->Hide();
    ui.StepSeconds(PanelController::DURATION + 0.05f);
    EXPECT_EQ(AnchorY(panel->gameObject()), PanelController::HIDE_POSITION);
}

TEST_F(PanelTest, ThePanelParksTheUsersSeatWhileItIsUp) {
    SeatEveryone(2, 1);
    panel->Show();
    EXPECT_TRUE(panel->Status());
    EXPECT_FALSE(slots->UserSlotStatus());
    // The seat is freed while it is parked, so Hide has to bring back a seat that no longer holds
    // the user.
    slots->RemovePlayer(1);
    panel->Hide();
    EXPECT_TRUE(slots->UserSlotStatus());
    ui.StepSeconds(SlotsManager::SLOT_MOVE_DURATION + 0.1f);
    // The freed seat comes back to its place.
    EXPECT_EQ(slots->GetSlot(1)->gameObject()->transform().localPosition,
              slots->Placeholders[0].Get()->transform().localPosition);
}

TEST_F(PanelTest, TheEndOfTheTurnVibratesOnlyOnTheUsersTurnAndWhenAllowed) {
    using M = PlayerModeState;
    struct Case {
        std::string name;
        int userSlot;
        M mode;
        int vibro;  // -1: never stored
        bool late;  // EndTimer, else HalfTimer
        int vibrations;
    };
    // A stored 1 turns the vibration off, while 0 or no stored value leaves it on. WAIT_READY
    // counts as the user's turn; WAIT_STEP and WAIT_OTHERS do not.
    const std::vector<Case> cases = {
        {"user's turn", 0, M::STEP, -1, true, 1},
        {"user's turn, vibration 0", 0, M::TAKE, 0, true, 1},
        {"user's turn, vibration off", 0, M::SKIP, 1, true, 0},
        {"half time", 0, M::STEP, -1, false, 0},
        {"not ready yet", 0, M::WAIT_READY, -1, true, 1},
        {"another player's turn", 0, M::WAIT_STEP, -1, true, 0},
        {"ready, waiting", 0, M::WAIT_OTHERS, -1, true, 0},
        {"observer", -1, M::STEP, -1, true, 0},
    };
    const std::string key = engine::Services::Get<Client>()->Config().SettingsVibroKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = std::make_shared<tabletest::FakeTableContext>();
        fake->userSlot = c.userSlot;
        fake->state.SetUserMode(c.mode);
        engine::GameObject* object = engine::CreateUIObject("CountingPanel", canvas);
        auto* counting = object->AddComponent<CountingPanel>();
        counting->SetContext(fake);
        counting->SetMode(static_cast<int>(c.mode));
        if (c.vibro >= 0)
            Settings::Save(key, c.vibro);
        if (c.late)
            counting->EndTimer();
        else
            counting->HalfTimer();
        EXPECT_EQ(counting->vibrations, c.vibrations);
        // Writes 0 back so that the 1 of one case does not silence the cases after it.
        if (c.vibro >= 0)
            Settings::Save(key, 0);
        engine::Destroy(object);
        ui.Step();
    }
}

TEST_F(PanelTest, AWinOfFiveHundredAsksForARating) {
    const std::string key = engine::Services::Get<Client>()->Config().RateShowKey;
    for (int value : {499, 500, 2000}) {
        // The flag is cleared before each value, so the limit shows exactly: 499 leaves it false
        // and 500 sets it.
        Settings::Save(key, false);
        SeatEveryone(2, 0, GameState::STATE_PLAYING);
        panel->ShowWinner(value);
        EXPECT_EQ(Settings::Load(key, false), value >= 500) << value;
        EXPECT_EQ(Text(Bind(), "score"), "");
        ui.StepSeconds(4);
    }
}

TEST_F(PanelTest, TheUsersNameShowsLiterally) {
    StartTable(2);
    Json info = Json::Object();
    // The name carries markup, and the bound text must equal its escaped form, or the label would
    // draw a red Ann instead of the tags.
    info.Set("n", "<color=red>Ann</color>").Set("a", "").Set("r", 10).Set("f", 1);
    panel->AddUser(UserData());
    auto* user = engine::Services::Get<User>();
    panel->UserInfo(user->ID(), info);
    EXPECT_EQ(Text(Bind(), "name"), engine::EscapeMarkup("<color=red>Ann</color>"));
}

}  // namespace
