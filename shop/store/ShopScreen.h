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
#include "shop/store/BalanceCounter.h"
#include "shop/store/CatalogueScreen.h"
#include "shop/store/IProductItem.h"
#include "ui/ScreenView.h"

class Scroller;

namespace engine {
class GameObject;
}

class ShopView : public ScreenView {
public:
    std::string Name() const override;
};

class ShopScreen : public CatalogueScreen, public IProductItem {
public:
    ShopScreen() : CatalogueScreen(CATEGORY) {}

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
    engine::Weak<Scroller> ProductsList;

    void OnShowed() override;
    void OnStartShow(Json data) override;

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

    bool IsBundlesProducts() const { return _isBundlesProducts; }

private:
    void UseCatalogue() override;
    Scroller* ItemsList() const override;
    void LoadGroups();
    void OnAssetUpdated(const Json& data);
    void OnBuyProduct(const Json& reply, int product);
    void ReturnToInventory();
    int RowHeight(int index) const;
    void OnFill(int index, engine::GameObject* view);
    void Attach() override;
    void Detach() override;
    engine::Weak<ShopView> _view;
    BalanceLabels _balances;
    bool _isBundlesProducts = false;
    int _pushHandler = 0;
    int _groupsFill = 0, _productsFill = 0;
};
