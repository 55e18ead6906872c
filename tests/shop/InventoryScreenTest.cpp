/*
 * Tests the inventory screen over the fixture catalogue: its groups and item rows, selecting an
 * item, the way to the shop and back, the stored show-all switch, and the payment confirmation
 * popup. The item tests launch the client, open the frames group and act on a row, then compare
 * the bound values with the requests sent and with the selection stored on the user. That
 * selection follows the AS and AD pushes of the lobby.
 */
#include "shop/inventory/InventoryScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "foundation/Settings.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "shop/inventory/InventoryItemController.h"
#include "shop/store/GroupItemController.h"
#include "shop/store/ShopScreen.h"
#include "tests/shop/ShopFixture.h"
#include "ui/CustomPopupController.h"
#include "ui/Scroller.h"

namespace shoptest {
namespace {

class InventoryScreenTest : public ShopFixture {
protected:
    InventoryScreen* Inventory() { return engine::FindObjectOfType<InventoryScreen>(true); }
    InventoryItemController* Row(int asset) {
        return ShownRow<InventoryItemController>(Inventory()->AssetsList.Get(), asset);
    }
    void OpenFrames() {
        OpenScreen("Inventory");
        // Waits for the four groups of the fixture, so that OpenGroup works on a loaded list.
        ASSERT_TRUE(StepUntil([&] { return Inventory()->ListData().Size() == 4; }));
        Inventory()->OpenGroup(1, 1);
        StepSeconds(0.1f);
    }
};

TEST_F(InventoryScreenTest, GroupsShowOwnedOfAllWithoutCurrenciesAndBundles) {
    Launch();
    OpenScreen("Inventory");
    ASSERT_TRUE(StepUntil([&] { return Inventory()->ListData().Size() > 0; }));
    EXPECT_EQ(Ids(Inventory()->ListData()), (std::vector<int>{1, 2, 30, 50}));
    std::vector<std::string> stats;
    for (auto* row :
         Inventory()->GroupsList.Get()->gameObject()->GetComponentsInChildren<GroupItemController>(
             false))
        stats.push_back(Bound(row, "stats"));
    // Owned items over all items, in the order of the groups above. Group 1 holds the frames 400,
    // 401 and 409, of which 401 is not owned, hence "2/3".
    EXPECT_EQ(stats, (std::vector<std::string>{"2/3", "1/1", "0/1", "0/1"}));
    EXPECT_EQ(Bound(Inventory(), "toggle"), "false");
}

TEST_F(InventoryScreenTest, ItemRowsShowTheirSelectionIconsAndCounts) {
    Launch();
    // Set straight on the user before the rows are built, so the selected icon has to come from
    // the stored data and not from a push.
    engine::Services::Get<User>()->SetAssetsSelected(Json::Parse(R"([{"id":400,"g":1}])"));
    OpenFrames();
    EXPECT_EQ(Bound(Inventory(), "toggle"), "true");
    struct Case {
        int asset;
        const char* icon;
        const char* counter;
        const char* name;
    };
    // Frame 400 is the selected one, 401 is not owned and 409 is owned but not selected, which
    // gives the three different icons.
    const Case cases[] = {
        {400, "radio-on", "false", "Plain frame"},
        {401, "buy-icon", "false", "Gold frame"},
        {409, "radio-off", "true", "Unknown item"},  // no text, no icon in the package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        InventoryItemController* row = Row(c.asset);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Bound(row, "select-icon"), c.icon);
        EXPECT_EQ(Bound(row, "counter"), c.counter);
        EXPECT_EQ(Bound(row, "name"), c.name);
    }
    // The default frame has no icon of its own and still counts as present.
    EXPECT_TRUE(Row(400)->IsExists());
    EXPECT_FALSE(Row(409)->IsExists());
}

TEST_F(InventoryScreenTest, SelectingSendsAsAndThePushesMarkTheRows) {
    // The lobby answers with two lines: the reply to the request itself, then an AS push that
    // names the selected item.
    lobby.Respond("AS", [](const LineServer::Request& r) {
        return std::vector<std::string>{LineServer::ReplyLine(r, {}), "AS\t400"};
    });
    Launch();
    OpenFrames();
    Row(400)->Action();
    ASSERT_TRUE(StepUntil([&] { return Sent("AS").size() == 1; }));
    EXPECT_EQ(Sent("AS")[0].ToString(), "[400]");
    ASSERT_TRUE(StepUntil([&] { return Bound(Row(400), "select-icon") == "radio-on"; }));
    Json selected = engine::Services::Get<User>()->AssetsSelected();
    ASSERT_EQ(selected.Size(), 1u);
    // The stored entry carries group 1 as well, although the push named only the id 400.
    EXPECT_EQ(selected[0].ToString(), R"({"id":400,"g":1})");

    lobby.Push("AD", {"400"});
    ASSERT_TRUE(StepUntil([&] { return Bound(Row(400), "select-icon") == "radio-off"; }));
    EXPECT_EQ(engine::Services::Get<User>()->AssetsSelected().Size(), 0u);
    // An item not on show changes nothing.
    lobby.Push("AS", {"777"});
    // A fixed wait, because a push that must change nothing offers no condition to wait for.
    StepSeconds(0.3f);
    EXPECT_EQ(engine::Services::Get<User>()->AssetsSelected().Size(), 0u);
}

TEST_F(InventoryScreenTest, ARefusedSelectShowsTheErrorAndLogsItsCode) {
    lobby.ReplyError("AS", "AA");
    Launch();
    OpenFrames();
    Row(400)->Select();
    ASSERT_TRUE(StepUntil([&] { return DialogShows("This item is already selected."); }));
    EXPECT_EQ(Events("Select asset fail"), 1);
    // The lobby sent an error and no AS push, so the row must still read as not selected.
    EXPECT_EQ(Bound(Row(400), "select-icon"), "radio-off");
}

TEST_F(InventoryScreenTest, AnItemWithoutItsIconAsksForAnUpdateInsteadOfSelecting) {
    Launch();
    OpenFrames();
    // Frame 409 is owned, but its icon is missing from the package. Action and Preview must both
    // stop at the same dialog, before a request is sent or a popup opens.
    Row(409)->Action();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("Update the game to use this item."));
    TapDialogButton(0);
    Row(409)->Preview();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("Update the game to use this item."));
    TapDialogButton(0);
    EXPECT_TRUE(Sent("AS").empty());
    EXPECT_EQ(engine::Services::Get<Popup>()->CustomObject(), nullptr);
}

TEST_F(InventoryScreenTest, AnUnownedItemLeadsToTheShopOnItsGroupAndBack) {
    Launch();
    OpenFrames();
    Row(401)->Action();
    ASSERT_TRUE(
        StepUntil([] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Shop"; }));
    StepSeconds(0.4f);
    auto* shop = engine::FindObjectOfType<ShopScreen>(true);
    // The shop opens inside the frames group, in product mode, and not on its list of groups.
    ASSERT_EQ(shop->ListMode(), AssetsListMode::PRODUCTS);
    EXPECT_EQ(Bound(shop, "header"), "Frames");
    // From here the shop's back returns to the inventory screen instead of the shop's own groups,
    // and the inventory shows group 1 again.
    shop->CustomBack();
    ASSERT_TRUE(StepUntil(
        [] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Inventory"; }));
    StepSeconds(0.4f);
    EXPECT_EQ(Inventory()->ListMode(), AssetsListMode::ASSETS);
    EXPECT_EQ(Inventory()->GroupId(), 1);
    // The hand-back opened the group once; back now shows the groups.
    Inventory()->CustomBack();
    EXPECT_EQ(Inventory()->ListMode(), AssetsListMode::GROUPS);
}

TEST_F(InventoryScreenTest, TheShowAllSwitchHidesUnownedItemsAndIsStored) {
    Launch();
    OpenFrames();
    EXPECT_EQ(Ids(Inventory()->ListData()), (std::vector<int>{400, 401, 409}));
    // Index 0 shows owned items only and index 1 shows all. The list is filtered at once, without
    // a new request to wait for.
    Inventory()->OnShowAll(0);
    EXPECT_EQ(Ids(Inventory()->ListData()), (std::vector<int>{400, 409}));
    // The default passed here is true, so false can only come from the stored setting.
    EXPECT_FALSE(Settings::Load<bool>(InventoryScreen::SHOW_ALL, true));
    Inventory()->OnShowAll(1);
    EXPECT_EQ(Ids(Inventory()->ListData()), (std::vector<int>{400, 401, 409}));
}

TEST_F(InventoryScreenTest, ThePaymentConfirmationShowsTheAmountAndReturnsTheButton) {
    Launch();
    std::vector<std::string> results;
    auto* popup = engine::Services::Get<Popup>();
    popup->Custom(ConfirmPayPopupController::TEMPLATE, Json::Object({{"id", 10}, {"count", 3}}),
                  PopupTransition::DEFAULT, true,
                  [&](Json result) { results.push_back(result.ToString()); });
    StepSeconds(0.5f);
    CustomPopupController* controller = popup->CustomController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(Bound(controller, "count"), "3");
    EXPECT_EQ(Bound(controller, "info"), "You are paying 3 pieces (Gems).");
    EXPECT_EQ(Events("Confirm pay show"), 1);
    // A tap on the shade does not close it; its buttons do, with their index.
    Click(controller->gameObject()->GetComponentInChildren<engine::Image>(true)->gameObject());
    StepSeconds(0.5f);
    EXPECT_TRUE(results.empty());
    engine::GameObject* consent = nullptr;
    // The consent button is known by its object name, Button1, and the callback then receives its
    // index as the result "1".
    for (auto* object :
         controller->gameObject()->GetComponentsInChildren<PointerClickTrigger>(true))
        if (object->gameObject()->name() == "Button1")
            consent = object->gameObject();
    ASSERT_NE(consent, nullptr);
    Click(consent);
    StepSeconds(0.5f);
    EXPECT_EQ(results, (std::vector<std::string>{"1"}));
}

}  // namespace
}  // namespace shoptest
