#include "shop/points/PointItemController.h"

#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "shop/points/PointsScreen.h"
#include "shop/store/AssetsCatalog.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

namespace {
constexpr const char* POINTS_ICON = "points-icon";
constexpr const char* GEMS_ICON = "gems-icon";
}  // namespace

void PointItemController::SetData(PointsScreen* controller, const Json& data) {
    if (!_client) {
        _controller = engine::Weak<PointsScreen>(controller);
        _client = engine::Services::Get<Client>();
        _caches = engine::Services::Get<Caches>();
        _view = engine::Weak<PointItemView>(GetComponent<PointItemView>());
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _icon =
            engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
        const Config& config = _client->Config();
        _defaultIcon = _caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas());
        if (auto* icon = _icon.Get())
            icon->SetDefault(_defaultIcon);
    }
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);
    _isAds = _data.Has("ads") && _data["ads"].AsBool();
    auto* context = _context.Get();
    if (!context)
        return;
    const Config& config = _client->Config();
    const std::string icon = _data["u"].AsString();
    context->Set("local", false);
    context->Set("remote", false);
    if (icon.find("http") != std::string::npos) {
        context->Set("remote", true);
        if (auto* widget = _icon.Get())
            widget->Set(icon, true);
    } else {
        context->Set("local", true);
        auto sprite = _caches->GetSprite(icon, config.ProductsAtlas);
        context->Set("local-icon", sprite ? sprite : _defaultIcon);
    }
    context->Set("ads-icon", _isAds);
    context->Set("buy-icon", !_isAds);
    context->Set("value", Utils::FormatWithSpaces(Tools::OnlyDigits(_data["n"].AsString())));
    if (_isAds)
        return;
    const AssetsCatalog::Price price = AssetsCatalog::GetPrice(_data);
    context->Set("spend-value", Utils::FormatWithSpaces(price.amount));
    context->Set("spend-icon", CurrencyIcon(price.currency));
}

std::shared_ptr<engine::Sprite> PointItemController::CurrencyIcon(int currency) const {
    const Config& config = _client->Config();
    auto icon = _caches->GetSprite(Utils::Format(config.AssetIconMask, {std::to_string(currency)}),
                                   config.AssetsAtlas());
    // The package draws the two currencies in the runtime atlas only.
    if (!icon && (currency == AssetsCatalog::POINTS || currency == AssetsCatalog::GEMS))
        icon = _caches->GetSprite(currency == AssetsCatalog::POINTS ? POINTS_ICON : GEMS_ICON,
                                  config.RuntimeAtlas());
    return icon;
}

void PointItemController::Buy() {
    auto controller = _controller.Lock();
    if (!controller || !_data)
        return;
    if (_isAds)
        controller->ShowAds(false);
    else
        controller->Buy(_data["id"].AsInt());
}
