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
#include "shop/store/ProductIcons.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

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
    producticons::SetProductIcon(*context, _icon.Get(), icon, *_caches, config, _defaultIcon);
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
    return producticons::CurrencyIcon(*_caches, _client->Config(), currency);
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
