/*
 * Fills a group row for one of three owners and sends its tap back to that owner. Each SetData
 * overload records the owner's kind, stores its handle on first use and then runs Prepare and
 * Bind. Open later uses the recorded kind to pick the handle, so a tap does nothing once that
 * owner is gone.
 */
#include "shop/store/GroupItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Utils.h"
#include "shop/inventory/GiftPopupController.h"
#include "shop/inventory/InventoryScreen.h"
#include "shop/store/RowData.h"
#include "shop/store/ShopScreen.h"
#include "shop/store/ShopViews.h"
#include "ui/DataBindContext.h"

void GroupItemController::SetData(InventoryScreen* owner, const Json& data) {
    _type = ControllerType::INVENTORY;
    // An empty _view marks a row not yet prepared. The owner must be stored before Prepare, which
    // fills _view and so closes this branch for later fills.
    if (!_view.Get())
        _inventoryController = engine::Weak<InventoryScreen>(owner);
    Prepare();
    Bind(data);
}

void GroupItemController::SetData(ShopScreen* owner, const Json& data) {
    _type = ControllerType::SHOP;
    if (!_view.Get())
        _shopController = engine::Weak<ShopScreen>(owner);
    Prepare();
    Bind(data);
}

void GroupItemController::SetData(GiftPopupController* owner, const Json& data) {
    _type = ControllerType::GIFT;
    // The name's offset is set together with the first owner, so refilling a prepared gift row
    // does not touch its layout again.
    if (!_view.Get()) {
        _giftController = engine::Weak<GiftPopupController>(owner);
        if (auto* name = NameRect.Get())
            name->TransformAs<engine::RectTransform>()->SetOffsetMax(OFFSET);
    }
    Prepare();
    Bind(data);
}

// Later fills return at once while the view lives. If the view component cannot be found, _view
// stays empty and the lookups run again on the next fill.
void GroupItemController::Prepare() {
    if (_view.Get())
        return;
    _view = engine::Weak<GroupItemView>(GetComponent<GroupItemView>());
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
}

void GroupItemController::Bind(const Json& data) {
    // The rest of the method reads the row's own _data, and nothing is bound when Take gives no
    // context.
    auto* context = rowdata::Take(_data, data, _context);
    if (!context)
        return;
    const std::string id = _data["id"].AsString();
    // With "exists" 3 and "total" 12 the label reads "3/12"; shop and gift rows leave "stats"
    // unset.
    if (_type == ControllerType::INVENTORY)
        context->Set("stats", Utils::Format("{0}/{1}", {_data["exists"].AsString(),
                                                        _data["total"].AsString()}));
    auto* localization = engine::Services::Get<Localization>();
    // A group without a translated name gets the general unknown text. Its icon is looked up
    // separately by id, so group 7 asks for "asset-group-7-icon".
    auto name =
        localization->TryGet(Utils::Format(Localizations::Assets::ASSET_GROUP_NAME_MASK, {id}));
    context->Set("name", name ? *name : localization->Get(Localizations::Assets::UNKNOWN));
    context->Set("icon", _caches->GetSprite(Utils::Format(ICON_MASK, {id}),
                                            _client->Config().AssetsAtlas()));
}

void GroupItemController::Open() {
    // A tap on a row that holds no record yet is ignored. For the inventory, Open also passes the
    // record's "e" value along with the group id.
    if (!_data)
        return;
    const int id = _data["id"].AsInt();
    switch (_type) {
        case ControllerType::SHOP:
            if (auto* shop = _shopController.Get())
                shop->OpenGroup(id);
            break;
        case ControllerType::INVENTORY:
            if (auto* inventory = _inventoryController.Get())
                inventory->OpenGroup(id, _data["e"].AsInt());
            break;
        case ControllerType::GIFT:
            if (auto* gift = _giftController.Get())
                gift->OpenGroup(id);
            break;
    }
}
