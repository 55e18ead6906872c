/*
 * Checks what happens to a table when the gift popup opened over it sends the player to the gems
 * store. Each test seats a table through the fixture, opens the popup, calls OpenGems and then
 * reads the dialog, the current scene and the state of the table. An open table or a watched game
 * is left without a question; a running game with the player seated asks first, and only the
 * accepting button leaves.
 */
#include <gtest/gtest.h>

#include "net/Connection.h"
#include "net/Connector.h"
#include "shop/inventory/GiftPopupController.h"
#include "tests/table/GameFixture.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"

namespace gametest {
namespace {

// The gift popup opened at the table: its way to the gems store leaves the table first.
class GiftAtTableTest : public GameTest {
protected:
    GiftPopupController* OpenGift() {
        auto* popup = engine::Services::Get<Popup>();
        popup->Custom(config->GiftPopup, Json::Object({{"id", 2002}}), PopupTransition::DEFAULT,
                      true, nullptr);
        ui.StepSeconds(0.5f);
        // Null when the popup on show has another kind of controller, so callers assert the result
        // before using it.
        return dynamic_cast<GiftPopupController*>(popup->CustomController());
    }
    bool LeftForTheGems() {
        // The test's menu scene has no gems screen to open: the scene change is what shows.
        return Until([&] { return Navigator()->CurrentScene() == "Menu"; });
    }
    bool TableLeft() {
        // The scene change alone would not prove the leave: the queue, the subscription and the
        // game connection must be gone too.
        return !manager->Queue() && !manager->IsSubscribed() &&
               !connector->Use(Connector::GAME)->IsConnected();
    }
};

TEST_F(GiftAtTableTest, AtATableThatLosesNothingTheGemsStoreLeavesAtOnce) {
    struct Case {
        const char* name;
        int state;
        int userSlot;
    };
    for (const Case& c :
         {Case{"open table, seated", 0, 0}, Case{"running game, watching", 3, -1}}) {
        SCOPED_TRACE(c.name);
        Enter();
        if (c.state == 3)
            SeatTable(2, 0, 3, c.userSlot, Values({}), 6, Values({9}), 9);
        else
            SeatTable(2, 0, c.state, c.userSlot, Values({9, 10, 11, 12, 13, 14, 15}));
        GiftPopupController* gift = OpenGift();
        ASSERT_NE(gift, nullptr);
        gift->OpenGems();
        EXPECT_EQ(DialogText(), "");
        ASSERT_TRUE(LeftForTheGems());
        EXPECT_TRUE(TableLeft());
        EXPECT_FALSE(manager->IsBackHandlerRegistered());
    }
}

TEST_F(GiftAtTableTest, InAGameBeingPlayedThePlayerIsAskedAndNoKeepsTheTable) {
    Enter();
    SeatTable(2, 0, 3, 0, Values({10, 11, 12, 13, 14, 15}), 6, Values({9}), 9);
    GiftPopupController* gift = OpenGift();
    ASSERT_NE(gift, nullptr);
    gift->OpenGems();
    ui.StepSeconds(0.4f);
    EXPECT_EQ(DialogText(), Text("game.exit-confirm"));
    PressDialog(0);
    EXPECT_EQ(Navigator()->CurrentScene(), "Game");
    ASSERT_NE(manager->Queue(), nullptr);
    EXPECT_TRUE(manager->Queue()->IsRunning());

    // The refusal leaves the popup usable: the same controller asks a second time, and button 1
    // then leaves the table.
    gift->OpenGems();
    ui.StepSeconds(0.4f);
    PressDialog(1);
    ASSERT_TRUE(LeftForTheGems());
    EXPECT_TRUE(TableLeft());
}

}  // namespace
}  // namespace gametest
