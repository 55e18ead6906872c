/*
 * Checks the catalogue queries behind the shop, the gift popup and the inventory, without
 * launching the app. Each test takes the shared fixture catalogue, runs one or more AssetsCatalog
 * functions on it and compares mostly ids, in order. Some of these functions change the catalogue
 * or tag the records they return, so tests with several cases build a fresh catalogue for each
 * such call.
 */
#include "shop/store/AssetsCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shop/FixtureCatalogue.h"

namespace {

using shoptest::FixtureCatalogue;
using shoptest::Ids;

// Gives a default Json when no product has the id, so a mistyped id shows up as failed
// expectations in the caller.
Json ProductOf(const Json& catalogue, int id) {
    for (const Json& product : catalogue[AssetsCatalog::PRODUCTS].Elements())
        if (product["id"].AsInt() == id)
            return product;
    return Json();
}

TEST(AssetsCatalogTest, PriceItemAndContentsOfEachProductKind) {
    struct Case {
        int product;
        int currency;
        long long amount, endTime;
        int item;
        std::vector<int> contents;
    };
    // The item is the first of the contents, as with 4001, which holds 401, 0 and 201 and yields
    // 401. Asset 0 is a real id, so "nothing" has to be -1. An end time of 0 belongs to a price
    // without an end, whereas -1 means there is no price.
    const Case cases[] = {
        {1002, 10, 20, 0, 409, {409}},
        {1001, 0, 500, 0, 401, {401}},
        {4001, 0, 800, 1767225600, 401, {401, 0, 201}},
        // No price entry: everything reads -1, and the one entry counts as content.
        {5001, -1, -1, -1, 501, {501}},
        {6001, -1, -1, -1, 10, {10}},
        {7001, 10, 10, 0, 0, {0}},
    };
    const Json catalogue = FixtureCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const Json product = ProductOf(catalogue, c.product);
        AssetsCatalog::Price price = AssetsCatalog::GetPrice(product);
        EXPECT_EQ(price.currency, c.currency);
        EXPECT_EQ(price.amount, c.amount);
        EXPECT_EQ(price.endTime, c.endTime);
        EXPECT_EQ(AssetsCatalog::GetItem(product), c.item);
        EXPECT_EQ(Ids(AssetsCatalog::GetContents(product)), c.contents);
    }
}

TEST(AssetsCatalogTest, GroupListingsTakeEachProductOnceAtItsFirstAsset) {
    struct Case {
        int group;
        std::vector<int> products;
    };
    const Case cases[] = {
        // 409 comes first in the assets and lists both; 401 adds nothing new.
        {1, {1002, 1001}}, {2, {2001}},  {30, {}},
        {40, {4001}},      {50, {5001}}, {0, {7001, 6001}},  // asset 0 comes before asset 10
        {99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        Json catalogue = FixtureCatalogue();
        // Passing true tags each product with the group it was listed for under "g"; the call with
        // false further down must leave that key out.
        Json products = AssetsCatalog::GroupProducts(catalogue, c.group, true);
        EXPECT_EQ(Ids(products), c.products);
        for (const Json& product : products.Elements())
            EXPECT_EQ(product["g"].AsInt(), c.group);
    }
    // Sorted by "s" afterwards, the shop shows Ruby before Gold.
    Json frames = AssetsCatalog::GroupProducts(FixtureCatalogue(), 1, false);
    AssetsCatalog::StableSort(frames, "s");
    EXPECT_EQ(Ids(frames), (std::vector<int>{1002, 1001}));
    EXPECT_FALSE(frames[0].Has("g"));
}

TEST(AssetsCatalogTest, ServiceProductsAreFoundByTheirServiceAsset) {
    const Json catalogue = FixtureCatalogue();
    // Product 7001 is priced in asset 10 and 6001 contains it, yet only 6001 is found here: what
    // counts is the content, not the price.
    EXPECT_EQ(Ids(AssetsCatalog::ServiceProducts(catalogue, ServiceAsset::GEMS)),
              (std::vector<int>{6001}));
    EXPECT_EQ(Ids(AssetsCatalog::ServiceProducts(catalogue, ServiceAsset::POINTS)),
              (std::vector<int>{7001}));
    // A service that no product offers gives an empty list, not an error.
    EXPECT_EQ(Ids(AssetsCatalog::ServiceProducts(catalogue, ServiceAsset::ADS)),
              (std::vector<int>{}));
}

TEST(AssetsCatalogTest, HiddenAndEmptyGroupsOfTheShopTheGiftPopupAndTheInventory) {
    struct Case {
        const char* owner;
        bool dropEmpty;
        bool inventory;
        std::vector<InventoryGroup> hidden;
        std::vector<int> groups;
    };
    const std::vector<InventoryGroup> shop = {InventoryGroup::CURRENCIES};
    // The inventory hides bundles as well, which is why group 40 is in the other two lists but not
    // in this one.
    const std::vector<InventoryGroup> inventory = {InventoryGroup::CURRENCIES,
                                                   InventoryGroup::BUNDLES};
    const Case cases[] = {
        // The shop and the gift popup drop groups without products (30, 60) and never list
        // currencies; bundles stay.
        {"shop", true, false, shop, {1, 2, 50, 40}},
        {"gift", true, false, shop, {1, 2, 50, 40}},
        // The inventory keeps a group without products but not one without assets (60).
        {"inventory", false, true, inventory, {1, 2, 30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        Json catalogue = FixtureCatalogue();
        // Works on the catalogue in place and has to run before the groups are listed. The
        // inventory skips it, since a group with assets but no products still belongs there.
        if (c.dropEmpty)
            AssetsCatalog::DropEmptyGroups(catalogue);
        Json groups = c.inventory ? AssetsCatalog::InventoryGroups(catalogue, c.hidden)
                                  : AssetsCatalog::ListGroups(catalogue, c.hidden);
        EXPECT_EQ(Ids(groups), c.groups);
    }
}

TEST(AssetsCatalogTest, InventoryGroupsCountOwnedAndAllAssets) {
    Json groups = AssetsCatalog::InventoryGroups(
        FixtureCatalogue(), {InventoryGroup::CURRENCIES, InventoryGroup::BUNDLES});
    struct Case {
        int group, exists, total;
    };
    // Group 1 has the assets 400, 401 and 409, of which 401 is not owned, hence 2 of 3. A group
    // with nothing owned stays in the list with 0.
    const Case cases[] = {{1, 2, 3}, {2, 1, 1}, {30, 0, 1}, {50, 0, 1}};
    // The loop indexes cases by the size of groups, so a longer result must stop the test here.
    ASSERT_EQ(groups.Size(), std::size(cases));
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        SCOPED_TRACE(cases[i].group);
        EXPECT_EQ(groups[i]["id"].AsInt(), cases[i].group);
        EXPECT_EQ(groups[i]["exists"].AsInt(), cases[i].exists);
        EXPECT_EQ(groups[i]["total"].AsInt(), cases[i].total);
    }
}

TEST(AssetsCatalogTest, GroupAssetsMarkTheSelectionAndHideUnownedOnRequest) {
    // 409 names group 1 and counts as selected. 400 is in group 1 too, but its entry names group
    // 9, so it must stay unmarked.
    const Json selected = Json::Parse(R"([{"id":409,"g":1},{"id":201,"g":2},{"id":400,"g":9}])");
    Json all = AssetsCatalog::GroupAssets(FixtureCatalogue(), 1, 1, selected, true);
    EXPECT_EQ(Ids(all), (std::vector<int>{400, 401, 409}));
    // Selected only when the entry names this group too.
    EXPECT_FALSE(all[0]["sl"].AsBool());
    EXPECT_FALSE(all[1]["sl"].AsBool());
    EXPECT_TRUE(all[2]["sl"].AsBool());
    for (const Json& row : all.Elements())
        EXPECT_EQ(row["t"].AsInt(), 1);
    // With false as the last argument, assets that are not owned drop out, which removes 401.
    Json owned = AssetsCatalog::GroupAssets(FixtureCatalogue(), 1, 1, selected, false);
    EXPECT_EQ(Ids(owned), (std::vector<int>{400, 409}));
}

TEST(AssetsCatalogTest, AssetCountsAreThePiecesHeldOrMinusOne) {
    const Json catalogue = FixtureCatalogue();
    EXPECT_EQ(AssetsCatalog::AssetCount(catalogue, 409), 2);
    // 0 means the asset is known but none is held, while -1 means the catalogue does not have it.
    // Callers must keep the two apart.
    EXPECT_EQ(AssetsCatalog::AssetCount(catalogue, 401), 0);
    EXPECT_EQ(AssetsCatalog::AssetCount(catalogue, 12345), -1);
}

TEST(AssetsCatalogTest, ARecordLackingARequiredKeyFailsTheOperation) {
    Json catalogue = FixtureCatalogue();
    // Edits this test's own catalogue. A price entry that is there but lacks "t" must throw,
    // unlike a product without any price entry, which reads as -1.
    catalogue[AssetsCatalog::PRODUCTS][0]["a"][0].Remove("t");
    EXPECT_THROW(AssetsCatalog::GetPrice(catalogue[AssetsCatalog::PRODUCTS][0]), JsonError);
}

}  // namespace
