#pragma once
// The asset catalogue, the reply to "Ass": [assets, groups, products, webPaymentAvailable].
//   asset   {"id", "g" group, "c" pieces owned, "s" sort key}
//   group   {"id", "s" sort key, "e" selection kind}
//   product {"id", "n", "u" icon, "d", "a" [{"id", "ct", "c", "t"}], "r" [asset ids], "s", "p"}
// Every screen that lists assets reads it through these operations, so the shop, the inventory
// and the gift popup agree on what a price, an item, a bundle and a listing are. The catalogue
// cache lives in User.AssetsList; the screens work on deep copies of it.
//
// Records lacking a key the reply always carries fail the operation that reads them (JsonError).

#include <cstdint>
#include <vector>

#include "foundation/InventoryGroup.h"
#include "foundation/Json.h"

class User;

// Kinds of products listed under a service asset id instead of a visual item.
enum class ServiceAsset { POINTS = 0, GEMS = 10, ADS = 30, SPECIALS = 40 };
// What an asset list shows at the moment.
enum class AssetsListMode { GROUPS = 0, ASSETS = 1, PRODUCTS = 2 };
// The owner of a group row.
enum class ControllerType { SHOP = 0, INVENTORY = 1, GIFT = 2 };

class AssetsCatalog {
public:
    AssetsCatalog() = delete;

    static constexpr std::size_t ASSETS = 0, GROUPS = 1, PRODUCTS = 2, WEB_PAYMENT = 3;
    static constexpr int POINTS = 0, GEMS = 10;

    struct Price {
        int currency = -1;
        std::int64_t amount = -1;
        std::int64_t endTime = -1;  // Unix seconds; 0 or less: no end
    };
    // The first entry of "a" with a negative "ct"; all -1 when there is none.
    static Price GetPrice(const Json& product);
    // The asset of the first entry whose "c" is 0 or more; -1 when none.
    static int GetItem(const Json& product);
    // A bundle's contents: the entries whose "ct" and "c" are both 0 or more, in order.
    static Json GetContents(const Json& product);
    // Whether the product's "r" holds the asset id.
    static bool IsListedUnder(const Json& product, std::int64_t assetId);

    // The products listed under any asset of the group, each once, at the place of the first
    // asset that lists it, in catalogue order (not sorted). With markGroup each gets "g" = group.
    static Json GroupProducts(const Json& catalog, int group, bool markGroup);
    // The products whose "r" holds the service asset, sorted by "s".
    static Json ServiceProducts(const Json& catalog, ServiceAsset kind);
    // Removes from element 1 every group none of whose assets has a product listed under it.
    static void DropEmptyGroups(Json& catalog);
    // The groups of element 1 not in hidden, sorted by "s" (stable).
    static Json ListGroups(const Json& catalog, const std::vector<InventoryGroup>& hidden);
    // As ListGroups, each group given "exists" (owned assets) and "total" (its assets), the
    // groups without assets left out.
    static Json InventoryGroups(const Json& catalog, const std::vector<InventoryGroup>& hidden);
    // The assets of a group as inventory rows, each given "t" = type and "sl" = whether
    // selected holds {"g": group, "id": its id}; unowned ones only with showAll; sorted by "s".
    static Json GroupAssets(const Json& catalog, int group, int type, const Json& selected,
                            bool showAll);
    // The pieces of asset id the player holds ("c"); -1 when the catalogue has no such asset.
    static int AssetCount(const Json& catalog, std::int64_t id);

    // Ascending by key, equal keys keeping their order.
    static void StableSort(Json& rows, const char* key);

    // ---- the cache in User.AssetsList
    // Whether the cache holds a catalogue.
    static bool IsCached(User& user);
    // A deep copy of the cache.
    static Json CachedCopy(User& user);
    // Stores a deep copy of reply as the cache.
    static void Store(User& user, const Json& reply);
    // Empties the cache in place, so the next screen asks again.
    static void Clear(User& user);
};
