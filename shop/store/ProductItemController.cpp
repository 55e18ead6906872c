/*
 * Fills product rows and the cells of a bundle's strip, and passes their taps to the owning list.
 * Both row fills go through Prepare, which sets the row up once and reports whether the record
 * changed, then through BindCommon for the picture, name and price. A bundle also hands its
 * contents to an inner scroller, which calls back into OnFillAsset for each cell. A cell's tap
 * travels through its row to the owner, and stops quietly if either has gone.
 */
#include "shop/store/ProductItemController.h"

#include <ctime>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/ProductIcons.h"
#include "shop/store/RowData.h"
#include "shop/store/ShopViews.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Scroller.h"

namespace {

std::string ExpiryText(std::int64_t unixTime) {
    const std::time_t time = static_cast<std::time_t>(unixTime);
    // localtime_r writes into this local struct instead of shared storage and converts to the
    // device's time zone. A date such as "05.03.2030 18:40" takes 16 characters, well within the
    // 32 of the buffer.
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, ProductItemController::EXPIRED_FORMAT, &local);
    return text;
}

}  // namespace

// ---- the row ----------------------------------------------------------------------------------

bool ProductItemController::Prepare(IProductItem* owner, const Json& data) {
    // The view handle marks the one-time setup, which keeps the scroller from getting another fill
    // listener each time the row is reused.
    if (!_view.Get()) {
        _view = engine::Weak<ProductItemView>(GetComponent<ProductItemView>());
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _icon =
            engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
        if (auto* list = GetComponentInChildren<Scroller>(true)) {
            _list = engine::Weak<Scroller>(list);
            // The listener lives in the scroller, so it holds the row weakly and does nothing
            // after the row is gone.
            auto weak = WeakThis<ProductItemController>();
            list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
                if (auto self = weak.Lock())
                    self->OnFillAsset(index, view);
            });
            list->OnWidth = [](int) { return ITEM_WIDTH; };
        }
        // This needs _icon and the services from above, and must precede BindCommon, which passes
        // _defaultIcon on as the fallback.
        _defaultIcon = producticons::DefaultIcon(*_caches, _client->Config(), _icon.Get());
    }
    // The first owner stays: a row belongs to one list.
    if (!_product && owner) {
        _product = owner;
        // The interface pointer alone cannot tell whether its object still exists, so the same
        // object is also tracked as a component. An owner that is not a component fails the cast,
        // and Owner() then returns null.
        _productOwner = engine::Weak<engine::Component>(dynamic_cast<engine::Component*>(owner));
    }
    // A matching record returns false, and both callers then leave the row's bindings and strip as
    // they are.
    if (Tools::IsDataMatch(_data, data))
        return false;
    // SetData later adds a field to _data, which goes into this clone and not into the list's
    // record.
    _data = Tools::Clone(data);
    return true;
}

// Tap handlers and SetData go through here instead of reading _product, which may point at a
// destroyed owner.
IProductItem* ProductItemController::Owner() const {
    return _productOwner.Get() ? _product : nullptr;
}

void ProductItemController::BindCommon() {
    auto* context = _context.Get();
    if (!context)
        return;
    const Config& config = _client->Config();
    const std::string icon = _data["u"].AsString();
    producticons::SetProductIcon(*context, _icon.Get(), icon, *_caches, config, _defaultIcon);
    context->Set("name", _data["n"].AsString());
    producticons::SetPrice(*context, _data, *_caches, config);
}

void ProductItemController::SetData(IProductItem* owner, const Json& data) {
    if (!Prepare(owner, data))
        return;
    // Picture, name and price are bound before the owner is checked, so they appear even when the
    // buttons cannot be decided.
    BindCommon();
    auto* context = _context.Get();
    IProductItem* product = Owner();
    if (!context || !product)
        return;
    if (product->IsGiftOwner()) {
        const int item = AssetsCatalog::GetItem(_data);
        // The item id is kept in the record so that Gift can send it without working it out again.
        _data.Set("asset", item);
        // A count of 3 shows the counter and the gift button; 1, 0 or the unknown -1 hides both
        // and offers buying. The two button conditions are exact opposites, so one of them is on
        // in every case.
        const int count = product->GetAssetCount(item);
        context->Set("count", std::to_string(count));
        context->Set("counter", count > 1);
        // A player holding more than one piece hands one over instead of buying.
        context->Set("gift-button", count > 1);
        context->Set("buy-button", count < 2);
    } else {
        context->Set("gift-button", false);
        context->Set("buy-button", true);
    }
}

void ProductItemController::SetBundleData(IProductItem* owner, const Json& data) {
    if (!Prepare(owner, data))
        return;
    BindCommon();
    auto* context = _context.Get();
    if (!context)
        return;
    context->Set("description", _data["d"].AsString());
    // A bundle is bought, never handed over piece by piece.
    context->Set("gift-button", false);
    context->Set("buy-button", true);
    const AssetsCatalog::Price price = AssetsCatalog::GetPrice(_data);
    // An end time of 0 or less means no expiry line. The text is then blanked, since a reused row
    // could still show the previous bundle's date.
    if (price.endTime > 0) {
        const std::string mask =
            engine::Services::Get<Localization>()->Get(Localizations::Shop::EXPIRED_MASK);
        context->Set("expired", Utils::Format(mask, {ExpiryText(price.endTime)}));
    } else {
        context->Set("expired", "");
    }
    // The contents must be in _listData before InitData, because OnFillAsset takes both its bounds
    // and its records from there.
    _listData = AssetsCatalog::GetContents(_data);
    if (auto* list = _list.Get(); list && _listData.Size() > 0)
        list->InitData(static_cast<int>(_listData.Size()), false);
}

void ProductItemController::OnFillAsset(int index, engine::GameObject* view) {
    // With three entries the valid indexes are 0 to 2; others are ignored, as is a missing view.
    if (index < 0 || static_cast<std::size_t>(index) >= _listData.Size() || !view)
        return;
    try {
        if (auto* cell = view->GetComponent<ProductAssetItemController>())
            cell->SetData(this, _listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // One cell that cannot be shown leaves the rest of the strip as it is.
    }
}

void ProductItemController::Buy() {
    if (auto* owner = Owner(); owner && _data)
        owner->Buy(_data["id"].AsInt());
}

void ProductItemController::Gift() {
    // SetData writes "asset" for gift owners, while SetBundleData does not, so a record without
    // that field sends nothing.
    if (auto* owner = Owner(); owner && _data && _data.Has("asset"))
        owner->Send(_data["asset"].AsInt());
}

void ProductItemController::Preview() {
    // A record without a group passes -1 in its place, so the owner must accept -1 as no group.
    if (auto* owner = Owner(); owner && _data)
        owner->Preview(_data.Has("g") ? _data["g"].AsInt() : -1, AssetsCatalog::GetItem(_data));
}

// Strip cells call this overload with their own asset, which reaches the owner without a group.
void ProductItemController::Preview(int asset) {
    if (auto* owner = Owner())
        owner->Preview(asset);
}

// ---- a strip cell -----------------------------------------------------------------------------

void ProductAssetItemController::SetData(ProductItemController* row, const Json& entry) {
    // The first fill ties the cell to its row and shows the default icon, so a picture is there
    // even if the entry cannot be taken.
    if (!_context.Get()) {
        _controller = engine::Weak<ProductItemController>(row);
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        const Config& config = _client->Config();
        _defaultIcon = _caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas());
        if (auto* context = _context.Get())
            context->Set("icon", _defaultIcon);
    }
    auto* context = rowdata::Take(_data, entry, _context);
    if (!context)
        return;
    const std::int64_t tax = _data["ct"].AsInt64();
    const std::int64_t count = _data["c"].AsInt64();
    // The plus sign is added for values above 0, so 0 stays "0". The second amount appears only
    // when it differs: "ct" 500 with "c" 500 shows "+500" alone, while "c" 600 adds "+600".
    context->Set("tax", Utils::Format(tax > 0 ? "+{0}" : "{0}", {Utils::FormatNumber(tax)}));
    context->Set("count", count != tax ? "+" + Utils::FormatNumber(count) : std::string());
    const Config& config = _client->Config();
    auto icon = _caches->GetSprite(Utils::Format(config.AssetIconMask, {_data["id"].AsString()}),
                                   config.AssetsAtlas());
    // The icon is set on every fill, falling back to the default, so a reused cell does not keep
    // the previous asset's picture.
    context->Set("icon", icon ? icon : _defaultIcon);
}

void ProductAssetItemController::Preview() {
    if (auto* row = _controller.Get(); row && _data)
        row->Preview(_data["id"].AsInt());
}
