#pragma once
// One row of a group list, shared by the shop, the inventory and the gift popup: the group's
// name and icon (and, in the inventory, how many of its items the player owns of how many).
// A tap (Open) opens the group in the owner.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "shop/store/AssetsCatalog.h"

class Caches;
class Client;
class DataBindContext;
class GiftPopupController;
class GroupItemView;
class InventoryScreen;
class ShopScreen;

class GroupItemController : public engine::Component {
public:
    static constexpr const char* ICON_MASK = "asset-group-{0}-icon";
    // The name's upper-right offset in a gift row, which keeps clear of the row's end.
    static constexpr engine::Vector2 OFFSET{-160, 0};

    // The rectangle of the name label (set in the template).
    engine::Weak<engine::GameObject> NameRect;

    void SetData(InventoryScreen* owner, const Json& data);
    void SetData(ShopScreen* owner, const Json& data);
    void SetData(GiftPopupController* owner, const Json& data);
    void Open();

    ControllerType Type() const { return _type; }

private:
    void Prepare();
    void Bind(const Json& data);

    engine::Weak<GroupItemView> _view;
    engine::Weak<InventoryScreen> _inventoryController;
    engine::Weak<ShopScreen> _shopController;
    engine::Weak<GiftPopupController> _giftController;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    engine::Weak<DataBindContext> _context;
    ControllerType _type = ControllerType::SHOP;
};
