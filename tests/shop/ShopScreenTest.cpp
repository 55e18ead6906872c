/*
 * Drives the shop screen end to end against a scripted lobby and checks what the player would see.
 * A test launches the app, opens a screen and steps frames until a condition holds, because the
 * list arrives in a reply some frames after the request. It then acts on the screen or a product
 * row and reads back bound labels, dialogs, notices, logged events and the requests the lobby
 * received. Replies and pushes are set on the fixture's lobby, so a reply has to be in place
 * before the action that triggers its request.
 */
#include "shop/store/ShopScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "foundation/Exec.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/ProductItemController.h"
#include "tests/shop/ShopFixture.h"
#include "ui/CustomPopupController.h"
#include "ui/Scroller.h"

namespace shoptest {
namespace {

class ShopScreenTest : public ShopFixture {
protected:
    // Looked up anew at each call, so a test keeps no screen pointer across closing and reopening
    // the shop.
    ShopScreen* Shop() { return engine::FindObjectOfType<ShopScreen>(true); }
    // The product row bound to the product, among the rows on show.
    ProductItemController* Row(int product) {
        return ShownRow<ProductItemController>(Shop()->ProductsList.Get(), product);
    }
    // Waits for the four listed groups before opening group 1, since a group can only be opened
    // from a list that has arrived. The short step afterwards lets the product rows appear.
    void OpenShopOnFrames() {
        OpenScreen("Shop");
        ASSERT_TRUE(StepUntil([&] { return Shop()->ListData().Size() == 4; }));
        Shop()->OpenGroup(1);
        StepSeconds(0.1f);
    }
};

TEST_F(ShopScreenTest, TheCatalogueIsAskedOnceCachedAndListedWithoutEmptyGroups) {
    Launch();
    OpenScreen("Shop");
    ASSERT_TRUE(StepUntil([&] { return Shop()->ListData().Size() > 0; }));
    // The order matters as much as the content: 50 comes before 40, so the groups are not sorted
    // by id.
    EXPECT_EQ(Ids(Shop()->ListData()), (std::vector<int>{1, 2, 50, 40}));
    EXPECT_EQ(Shop()->ListMode(), AssetsListMode::GROUPS);
    EXPECT_EQ(Bound(Shop(), "points"), "1 000");
    EXPECT_EQ(Bound(Shop(), "gems"), "100");
    EXPECT_EQ(Bound(Shop(), "header"), "Shop");
    // The cache keeps every group; only the screen's copy lost the empty ones.
    EXPECT_EQ(engine::Services::Get<User>()->AssetsList()[1].Size(), 7u);

    // Second visit: the groups must come from the cache. The number of "Ass" requests therefore
    // stays at 1 while "Load groups" rises to 2, one for each opening.
    Shop()->CustomBack();
    StepSeconds(0.4f);
    OpenScreen("Shop");
    StepSeconds(0.2f);
    EXPECT_EQ(Sent("Ass").size(), 1u);
    EXPECT_EQ(Shop()->ListData().Size(), 4u);
    EXPECT_EQ(Events("Load groups"), 2);
}

TEST_F(ShopScreenTest, AGroupListsItsProductsOnceSortedWithTheHintShownOnce) {
    Launch();
    OpenShopOnFrames();
    // An exact comparison, so it fails on a repeated product as well as on a wrong order; 1002
    // stands before 1001.
    EXPECT_EQ(Ids(Shop()->ListData()), (std::vector<int>{1002, 1001}));
    EXPECT_EQ(Bound(Shop(), "header"), "Frames");
    ProductItemController* ruby = Row(1002);
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(Bound(ruby, "name"), "Ruby");
    EXPECT_EQ(Bound(ruby, "spend-value"), "20");
    EXPECT_EQ(Bound(ruby, "buy-button"), "true");
    EXPECT_EQ(Bound(ruby, "gift-button"), "false");
    // Counts how often "Preview" occurs in the joined notice texts. Each search starts one
    // character past the last hit, otherwise it would find the same one forever.
    auto hints = [] {
        std::string texts = NoticeTexts();
        int count = 0;
        for (auto at = texts.find("Preview"); at != std::string::npos;
             at = texts.find("Preview", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(hints(), 1);
    // A second group brings the "Open group" events to 2, yet the hint count must stay at 1: the
    // hint is not repeated for each group.
    Shop()->CustomBack();
    Shop()->OpenGroup(2);
    StepSeconds(0.1f);
    EXPECT_EQ(Events("Open group"), 2);
    EXPECT_EQ(hints(), 1);
}

TEST_F(ShopScreenTest, TheInventorysDataOpensItsGroupAndBackReturnsWithIt) {
    struct Case {
        int group;
        bool bundles;
        int top, spacing, height;
    };
    // Group 40 holds bundles and gets the taller rows and wider spacing; group 1 is an ordinary
    // group. Both use the same item data, so only the group can cause the difference.
    const Case cases[] = {{40, true, 96, 128, 416}, {1, false, 64, 40, 192}};
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        OpenScreen("Inventory");
        Json data = Json::Object({{"id", 401}, {"g", c.group}, {"t", 1}, {"inv", true}});
        OpenScreen("Shop", data);
        // No OpenGroup call here: the data passed to the screen has to switch the list to products
        // by itself.
        ASSERT_TRUE(StepUntil([&] { return Shop()->ListMode() == AssetsListMode::PRODUCTS; }));
        Scroller* list = Shop()->ProductsList.Get();
        EXPECT_EQ(Shop()->IsBundlesProducts(), c.bundles);
        EXPECT_EQ(list->TopPadding, c.top);
        EXPECT_EQ(list->ItemSpacing, c.spacing);
        EXPECT_EQ(list->OnHeight(0), c.height);
        // Back must lead to the inventory the player came from, not to the shop's list of groups.
        Shop()->CustomBack();
        ASSERT_TRUE(StepUntil(
            [] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Inventory"; }));
        StepSeconds(0.4f);
        // Leaves the inventory as well, so that the next case opens it afresh.
        auto* navigator = engine::Services::Get<Navigator>();
        navigator->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.4f);
    }
}

TEST_F(ShopScreenTest, ABundleRowShowsItsEndDateAndItsContents) {
    Launch();
    OpenScreen("Shop");
    ASSERT_TRUE(StepUntil([&] { return Shop()->ListData().Size() == 4; }));
    Shop()->OpenGroup(40);
    StepSeconds(0.1f);
    ProductItemController* bundle = Row(4001);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(Bound(bundle, "description"), "Three things");
    // The date is checked only by its parts, so no fixed day is needed: a text like "Until
    // 05.03.2031" passes through "Until " and ".20".
    EXPECT_NE(Bound(bundle, "expired").find("Until "), std::string::npos);
    EXPECT_NE(Bound(bundle, "expired").find(".20"), std::string::npos);  // dd.MM.yyyy
    std::vector<std::pair<std::string, std::string>> cells;
    for (auto* cell :
         bundle->gameObject()->GetComponentsInChildren<ProductAssetItemController>(false))
        cells.push_back({Bound(cell, "tax"), Bound(cell, "count")});
    // Must hold before the cells are indexed. The first two show their amount in "tax" and leave
    // "count" empty; the third shows "+3" in "count".
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (std::pair<std::string, std::string>{"+1", ""}));
    EXPECT_EQ(cells[1], (std::pair<std::string, std::string>{"+500", ""}));
    EXPECT_EQ(cells[2], (std::pair<std::string, std::string>{"0", "+3"}));
}

TEST_F(ShopScreenTest, BuyingAsksThenSendsAndHandlesEachOutcome) {
    const std::vector<BuyCase> cases = {
        {"declined", nullptr, 0, "", "Buy product canceled"},
        {"bought", nullptr, 1, "Back to the inventory", "Buy product success"},
        {"too poor", "PNE", 1, "Not enough gems", "Buy gems attempt"},
        {"refused", "PN", 1, "This product is not available.", "Buy product fail"},
    };
    Launch();
    OpenShopOnFrames();
    // An ASSERT inside a lambda or helper only leaves that function, so this wrapper is what ends
    // the test after a fatal failure.
    ASSERT_NO_FATAL_FAILURE(ExpectBuys(
        cases,
        [&] {
            ProductItemController* ruby = Row(1002);
            ASSERT_NE(ruby, nullptr);
            ruby->Buy();
        },
        "Buy \"Ruby\"?", "[1002]",
        [&](const BuyCase& c, int) {
            ASSERT_TRUE(StepUntil([&] { return DialogShows(c.dialog); })) << DialogText();
            TapDialogButton(0);
        }));
    // Totals over all the cases. Only the refused row names "Buy product fail", but the count is
    // 2, as the purchase without enough gems logs it too.
    EXPECT_EQ(Events("Buy product fail"), 2);
    // Button 0 turned down the return offered after the successful purchase, so the shop is still
    // the current screen.
    EXPECT_EQ(Events("Return to Inventory canceled"), 1);
    EXPECT_EQ(engine::Services::Get<Navigator>()->CurrentScreen(), "Shop");
}

TEST_F(ShopScreenTest, AnAcceptedReturnAfterABuyOpensTheInventory) {
    lobby.Reply("B", {});
    Launch();
    OpenShopOnFrames();
    Row(1001)->Buy();
    StepSeconds(0.4f);
    // Button 1 accepts: first the purchase, then the offered return to the inventory.
    TapDialogButton(1);
    ASSERT_TRUE(StepUntil([&] { return DialogShows("Back to the inventory"); }));
    TapDialogButton(1);
    ASSERT_TRUE(StepUntil(
        [] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Inventory"; }));
    EXPECT_EQ(Events("Return to Inventory confirm"), 1);
}

TEST_F(ShopScreenTest, AProductMissingFromTheListIsRefusedWithANotice) {
    Launch();
    OpenShopOnFrames();
    // An id that is not listed must stop before the confirmation, hence no dialog and no "B"
    // request, just the notice.
    Shop()->Buy(9999);
    StepSeconds(0.4f);
    EXPECT_EQ(DialogText(), "");
    EXPECT_NE(NoticeTexts().find("This product is not available."), std::string::npos);
    EXPECT_TRUE(Sent("B").empty());
}

TEST_F(ShopScreenTest, ACountUpRestartedMidwayEndsAtTheNewestValue) {
    Launch();
    OpenScreen("Shop");
    ASSERT_TRUE(StepUntil([&] { return Shop()->ListData().Size() == 4; }));
    // Baseline for the leak checks below. They use "at most", because unrelated routines may end
    // in the meantime.
    const int routines = engine::Services::Get<Exec>()->Count();
    lobby.Push("A", {"10", "5000"});
    // Once the label has left "100" the count-up is running. It must not have reached "5 000" when
    // the second push arrives, or nothing would be restarted midway.
    ASSERT_TRUE(StepUntil([&] { return Bound(Shop(), "gems") != "100"; }));
    StepSeconds(0.2f);
    const std::string midway = Bound(Shop(), "gems");
    EXPECT_NE(midway, "5 000");
    lobby.Push("A", {"10", "300"});
    ASSERT_TRUE(StepUntil([&] { return Events("Asset update") == 2; }));
    StepSeconds(1.0f);
    EXPECT_EQ(Bound(Shop(), "gems"), "300");
    // Looks again later: a first count still running would by now have overwritten 300 on its way
    // to 5 000.
    StepSeconds(0.5f);
    EXPECT_EQ(Bound(Shop(), "gems"), "300");
    EXPECT_LE(engine::Services::Get<Exec>()->Count(), routines);

    // The points label counts on its own, down as well as up.
    lobby.Push("A", {"0", "900"});
    ASSERT_TRUE(StepUntil([&] { return Events("Asset update") == 3; }));
    StepSeconds(1.0f);
    // Points fall from 1 000 to 900 while gems keep their 300.
    EXPECT_EQ(Bound(Shop(), "points"), "900");
    EXPECT_EQ(Bound(Shop(), "gems"), "300");
    EXPECT_LE(engine::Services::Get<Exec>()->Count(), routines);
}

TEST_F(ShopScreenTest, AnItemUpdateEmptiesTheCacheSoTheNextScreenAsksAgain) {
    Launch();
    OpenScreen("Shop");
    ASSERT_TRUE(StepUntil([&] { return Shop()->ListData().Size() == 4; }));
    // Without this check the wait below could pass on a cache that was never filled.
    ASSERT_TRUE(AssetsCatalog::IsCached(*engine::Services::Get<User>()));
    lobby.Push("A", {"401", "1"});
    ASSERT_TRUE(StepUntil([] { return !AssetsCatalog::IsCached(*engine::Services::Get<User>()); }));
    OpenScreen("Inventory");
    // The first request came from the shop, the second from the inventory finding the cache empty.
    ASSERT_TRUE(StepUntil([&] { return Sent("Ass").size() == 2; }));
}

TEST_F(ShopScreenTest, PreviewsOpenThePopupOfTheirGroup) {
    Launch();
    OpenShopOnFrames();
    struct Case {
        int group;
        const char* popup;  // null: nothing opens
    };
    const Case cases[] = {
        {30, "Prefabs/PreviewAssetPopup"}, {50, "Prefabs/PreviewTablePopup"}, {40, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        auto* popup = engine::Services::Get<Popup>();
        // Closes the previous case's popup, which matters most for group 40: it expects none right
        // after group 50 opened one.
        popup->HideCustom();
        StepSeconds(0.5f);
        Shop()->Preview(c.group, 301);
        StepSeconds(0.5f);
        engine::GameObject* open = popup->CustomObject();
        if (!c.popup) {
            EXPECT_EQ(open, nullptr);
            continue;
        }
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(Bound(popup->CustomController(), "title"), "Marble tiles");
    }
    // Three previews were asked for but only two events logged, one of each kind; group 40 leaves
    // no trace.
    EXPECT_EQ(Events("Preview asset"), 1);
    EXPECT_EQ(Events("Preview table asset"), 1);
}

}  // namespace
}  // namespace shoptest
