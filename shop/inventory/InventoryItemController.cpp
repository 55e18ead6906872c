/*
 * Drives one inventory row, which can be given a new record at any time. SetData fetches the
 * services on its first call, redraws only when the record differs from the last one, and leaves
 * two flags behind: _isCanSelect says that the player owns a piece, _isExists that there is a
 * picture to show. Select and Preview decide by these flags, so SetData has to come first; before
 * it they do nothing.
 */
#include "shop/inventory/InventoryItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "shop/inventory/InventoryScreen.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/ScreensNames.h"
#include "ui/Sounds.h"

void InventoryItemController::SetData(InventoryScreen* controller, const Json& data) {
    // An empty _view marks the first call, so later records skip the lookups.
    if (!_view.Get()) {
        _controller = engine::Weak<InventoryScreen>(controller);
        _view = engine::Weak<InventoryItemView>(GetComponent<InventoryItemView>());
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _sounds = engine::Services::Get<Sounds>();
        _navigator = engine::Services::Get<Navigator>();
        _stats = engine::Services::Get<Stats>();
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        const Config& config = _client->Config();
        _defaultIcon = _caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas());
    }
    if (Tools::IsDataMatch(_data, data))
        return;
    // The row keeps its own clone because InventoryScreen changes "sl" inside its list records. If
    // the row shared the record, the comparison above would see no difference and the old mark
    // would stay.
    _data = Tools::Clone(data);
    _isCanSelect = false;
    auto* context = _context.Get();
    if (!context)
        return;
    const Config& config = _client->Config();
    const std::string id = _data["id"].AsString();
    auto* localization = engine::Services::Get<Localization>();
    auto name = localization->TryGet(Utils::Format(Localizations::Assets::ASSET_NAME_MASK, {id}));
    context->Set("name", name ? *name : localization->Get(Localizations::Assets::UNKNOWN));
    std::shared_ptr<engine::Sprite> icon;
    if (_data["id"].AsInt() == config.DefaultFrame) {
        // The default frame has no picture of its own and is always there.
        icon = _defaultIcon;
        _isExists = true;
    } else {
        icon = _caches->GetSprite(Utils::Format(config.AssetIconMask, {id}), config.AssetsAtlas());
        // An asset without a sprite still gets a row with the default icon, but selecting or
        // previewing it leads to the update dialog.
        _isExists = icon != nullptr;
    }
    context->Set("icon", icon ? icon : _defaultIcon);
    context->Set("select-button", true);
    const std::int64_t count = _data["c"].AsInt64();
    // The buy icon stays when no piece is owned. Otherwise type 1 shows a radio mark and type 2 a
    // checkbox, both following "sl", while other types show a ticked checkbox whatever "sl" says.
    // For example, "c" 3, "t" 2 and "sl" false give checkbox-off with the counter visible.
    const char* selectIcon = BUY_ICON;
    if (count >= 1) {
        _isCanSelect = true;
        const bool selected = _data["sl"].AsBool();
        switch (_data["t"].AsInt()) {
            case 1:
                selectIcon = selected ? RADIO_ON_ICON : RADIO_OFF_ICON;
                break;
            case 2:
                selectIcon = selected ? CHECKBOX_ON_ICON : CHECKBOX_OFF_ICON;
                break;
            default:
                selectIcon = CHECKBOX_ON_ICON;
                break;
        }
    }
    context->Set("count", std::to_string(count));
    context->Set("counter", count > 1);
    context->Set("select-icon", _caches->GetSprite(selectIcon, config.RuntimeAtlas()));
}

void InventoryItemController::Select() {
    auto* controller = _controller.Get();
    if (!controller || !_data)
        return;
    if (_isCanSelect) {
        // On false the screen has already put up its own dialog, so nothing more is shown or
        // played here.
        if (!controller->CheckAssetExist(_isExists))
            return;
        controller->Select(_data["id"].AsInt());
        _sounds->PlaySound(ClientSounds::SELECT);
    } else {
        OpenProducts();
        _sounds->PlaySound(ClientSounds::TAP);
    }
}

void InventoryItemController::OpenProducts() {
    _stats->LogEvent(InventoryScreen::CATEGORY, "Open products", _data["id"].AsString(), 0);
    // The group and type go along with the id; "g" and "t" are also the keys by which
    // InventoryScreen::LoadGroups reopens a group.
    _navigator->Screen(
        ScreensNames::SHOP,
        Json::Object({{"id", _data["id"]}, {"g", _data["g"]}, {"t", _data["t"]}, {"inv", true}}),
        ScreenTransition::DEFAULT, true);
}

void InventoryItemController::Preview() {
    auto* controller = _controller.Get();
    if (!controller || !_data || !controller->CheckAssetExist(_isExists))
        return;
    controller->Preview(_data["g"].AsInt(), _data["id"].AsInt());
}
