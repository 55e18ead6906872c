#pragma once
// The shop ("Shop"): the asset groups of the catalogue, the products of one group, previews,
// and buying a product for points or gems ("B"). The two balance labels count up when the
// lobby announces a new amount (push "A").
//
// Opened by the inventory with {"id", "g", "t", "inv": true}, it opens group "g" at once and
// hands that data back when the player returns.

#include <cstdint>
#include <string>

#include "engine/Resources.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/BalanceCounter.h"
#include "shop/store/IProductItem.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"

class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class Popup;
class Scroller;
class Sounds;
class Stats;
class User;

namespace engine {
class GameObject;
}

class ShopView : public ScreenView {
public:
    std::string Name() const override;
};

class ShopScreen : public ScreenController, public IAuthAction, public IProductItem {
public:
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr int PRODUCT_HEIGHT = 192;
    static constexpr int PRODUCT_BUNDLE_HEIGHT = 416;
    static constexpr int BUNDLES_TOP = 96;
    static constexpr int PRODUCTS_TOP = 64;
    static constexpr int BUNDLES_SPACING = 128;
    static constexpr int PRODUCTS_SPACING = 40;
    static constexpr const char* CATEGORY = "Shop";

    // Set in the screen's template.
    std::shared_ptr<const engine::Prefab> PrefabProduct;
    std::shared_ptr<const engine::Prefab> PrefabProductBundle;
    engine::Weak<Scroller> GroupsList;
    engine::Weak<Scroller> ProductsList;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void OnHide() override;

    void AuthComplete() override;

    void OpenGroup(int id);
    void OpenProducts(int id, Json products);
    void CustomBack();

    // ---- IProductItem
    void Send(int asset) override;
    void Buy(int product) override;
    void Preview(int asset) override;
    void Preview(int group, int asset) override;
    int GetAssetCount(int id) override;

    AssetsListMode ListMode() const { return _listMode; }
    const Json& ListData() const { return _listData; }
    bool IsBundlesProducts() const { return _isBundlesProducts; }

private:
    void RequestAssets();
    void OnLoadList(const Json& reply);
    void LoadGroups();
    void OnAssetUpdated(const Json& data);
    void OnBuyProduct(const Json& reply, int product);
    void ReturnToInventory();
    int RowHeight(int index) const;
    void OnFill(int index, engine::GameObject* view);
    void Attach();
    void Detach();
    void LogEvent(const std::string& action, const std::string& label = "", std::int64_t value = 0);
    std::string Text(const std::string& key) const;

    DataBindContext* Context() const { return _context.Get(); }

    engine::Weak<ShopView> _view;
    Json _listData = Json::Array();
    Json _dataCache = Json::Array();
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Stats* _stats = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    User* _user = nullptr;
    Exec* _exec = nullptr;
    Popup* _popup = nullptr;
    Sounds* _sounds = nullptr;
    engine::Weak<DataBindContext> _context;
    AssetsListMode _listMode = AssetsListMode::GROUPS;
    int _requestId = -1;
    BalanceCounter _gemsCounter{"gems"};
    BalanceCounter _pointsCounter{"points"};
    std::int64_t _previousPoints = 0;
    std::int64_t _previousGems = 0;
    Json _data;
    bool _isBundlesProducts = false;
    bool _isInformed = false;
    bool _isPrepared = false;
    int _pushHandler = 0;
    int _groupsFill = 0, _productsFill = 0;
};
