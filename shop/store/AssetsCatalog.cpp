/*
 * Answers what a product costs, what it holds and which rows a list shows by walking the
 * catalogue's sections. Products reach a group indirectly: its assets are found by "g", then the
 * products whose "r" names one of their ids, and DropEmptyGroups uses that same path to find
 * groups with nothing to offer. The row builders fill a new array and, GroupProducts aside, finish
 * with StableSort. Nothing is kept here between calls; the shared state is the list in User,
 * cloned on its way in and out.
 */
#include "shop/store/AssetsCatalog.h"

#include <algorithm>
#include <set>

#include "account/User.h"
#include "foundation/Tools.h"

namespace {

bool IsHidden(const std::vector<InventoryGroup>& hidden, std::int64_t group) {
    return std::any_of(hidden.begin(), hidden.end(),
                       [group](InventoryGroup g) { return static_cast<std::int64_t>(g) == group; });
}

}  // namespace

// A cost is stored as a negative "ct" and returned as a positive amount: {"id": 10, "ct": -50}
// gives currency 10 and amount 50. Later negative entries are ignored.
AssetsCatalog::Price AssetsCatalog::GetPrice(const Json& product) {
    for (const Json& entry : product["a"].Elements())
        if (entry["ct"].AsInt64() < 0)
            return {entry["id"].AsInt(), -entry["ct"].AsInt64(), entry["t"].AsInt64()};
    return {};
}

int AssetsCatalog::GetItem(const Json& product) {
    for (const Json& entry : product["a"].Elements())
        if (entry["c"].AsInt64() >= 0)
            return entry["id"].AsInt();
    return -1;
}

Json AssetsCatalog::GetContents(const Json& product) {
    Json contents = Json::Array();
    for (const Json& entry : product["a"].Elements())
        if (entry["ct"].AsInt64() >= 0 && entry["c"].AsInt64() >= 0)
            contents.Add(entry);
    return contents;
}

bool AssetsCatalog::IsListedUnder(const Json& product, std::int64_t assetId) {
    for (const Json& id : product["r"].Elements())
        if (id.AsInt64() == assetId)
            return true;
    return false;
}

Json AssetsCatalog::GroupProducts(const Json& catalog, int group, bool markGroup) {
    Json products = Json::Array();
    std::set<std::int64_t> added;
    const Json& all = catalog[PRODUCTS];
    for (const Json& asset : catalog[ASSETS].Elements()) {
        if (asset["g"].AsInt64() != group)
            continue;
        const std::int64_t assetId = asset["id"].AsInt64();
        for (Json product : all.Elements()) {
            // The set is touched only after the listing test passes, so products of other groups
            // are not recorded. With assets 5 then 7 in the group, a product whose "r" is [7, 5]
            // is added at asset 5 and skipped at asset 7.
            if (!IsListedUnder(product, assetId) || !added.insert(product["id"].AsInt64()).second)
                continue;
            if (markGroup)
                product.Set("g", group);
            products.Add(product);
        }
    }
    return products;
}

Json AssetsCatalog::ServiceProducts(const Json& catalog, ServiceAsset kind) {
    Json products = Json::Array();
    for (const Json& product : catalog[PRODUCTS].Elements())
        if (IsListedUnder(product, static_cast<int>(kind)))
            products.Add(product);
    StableSort(products, "s");
    return products;
}

void AssetsCatalog::DropEmptyGroups(Json& catalog) {
    Json groups = catalog[GROUPS];
    // Ids are collected first and removed afterwards, so the walk over the groups does not run on
    // a shrinking array.
    std::vector<std::int64_t> empty;
    for (const Json& group : groups.Elements()) {
        const int id = group["id"].AsInt();
        if (GroupProducts(catalog, id, false).Empty())
            empty.push_back(id);
    }
    for (std::int64_t id : empty)
        for (std::size_t i = 0; i < groups.Size(); ++i)
            if (groups[i]["id"].AsInt64() == id) {
                groups.RemoveAt(i);
                break;
            }
}

Json AssetsCatalog::ListGroups(const Json& catalog, const std::vector<InventoryGroup>& hidden) {
    Json rows = Json::Array();
    for (const Json& group : catalog[GROUPS].Elements())
        if (!IsHidden(hidden, group["id"].AsInt64()))
            rows.Add(group);
    StableSort(rows, "s");
    return rows;
}

Json AssetsCatalog::InventoryGroups(const Json& catalog,
                                    const std::vector<InventoryGroup>& hidden) {
    Json rows = Json::Array();
    for (Json group : catalog[GROUPS].Elements()) {
        const std::int64_t id = group["id"].AsInt64();
        if (IsHidden(hidden, id))
            continue;
        // Both count assets, not pieces: three assets with "c" of 2, 0 and 1 give exists 2 and
        // total 3.
        int total = 0, exists = 0;
        for (const Json& asset : catalog[ASSETS].Elements()) {
            if (asset["g"].AsInt64() != id)
                continue;
            ++total;
            exists += asset["c"].AsInt64() > 0 ? 1 : 0;
        }
        group.Set("exists", exists);
        group.Set("total", total);
        if (total >= 1)
            rows.Add(group);
    }
    StableSort(rows, "s");
    return rows;
}

Json AssetsCatalog::GroupAssets(const Json& catalog, int group, int type, const Json& selected,
                                bool showAll) {
    Json rows = Json::Array();
    for (Json asset : catalog[ASSETS].Elements()) {
        if (asset["g"].AsInt64() != group)
            continue;
        const std::int64_t id = asset["id"].AsInt64();
        bool isSelected = false;
        // A selected value that is not an array, such as null, leaves the row unselected.
        if (selected.IsArray())
            for (const Json& entry : selected.Elements())
                if (entry["g"].AsInt64() == group && entry["id"].AsInt64() == id)
                    isSelected = true;
        asset.Set("t", type);
        asset.Set("sl", isSelected);
        if (showAll || asset["c"].AsInt64() > 0)
            rows.Add(asset);
    }
    StableSort(rows, "s");
    return rows;
}

int AssetsCatalog::AssetCount(const Json& catalog, std::int64_t id) {
    for (const Json& asset : catalog[ASSETS].Elements())
        if (asset["id"].AsInt64() == id)
            return asset["c"].AsInt();
    return -1;
}

void AssetsCatalog::StableSort(Json& rows, const char* key) {
    // The items get their own vector first, because Clear below empties the rows they came from.
    std::vector<Json> items = rows.Elements();
    std::stable_sort(items.begin(), items.end(), [key](const Json& a, const Json& b) {
        return a[key].AsInt64() < b[key].AsInt64();
    });
    rows.Clear();
    for (Json& item : items)
        rows.Add(std::move(item));
}

bool AssetsCatalog::IsCached(User& user) {
    // Counts the top-level sections, so a catalogue without a single asset still counts as cached,
    // while one emptied by Clear does not.
    return user.AssetsList().Size() > 0;
}

Json AssetsCatalog::CachedCopy(User& user) {
    // Screens change their catalogue, for instance through DropEmptyGroups, and those changes must
    // not reach the cache.
    return Tools::Clone(user.AssetsList());
}

void AssetsCatalog::Store(User& user, const Json& reply) {
    user.SetAssetsList(Tools::Clone(reply));
}

void AssetsCatalog::Clear(User& user) {
    user.AssetsList().Clear();
}
