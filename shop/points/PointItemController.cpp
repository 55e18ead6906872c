/*
 * Fills one row of the points list from a product record and passes its button press back to the
 * screen. SetData looks up the services and components on its first call, then redraws when the
 * record differs from the one the row holds. Buy reads that same record, so it does nothing until
 * one has been set.
 */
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
#include "shop/store/ProductIcons.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

void PointItemController::SetData(PointsScreen* controller, const Json& data) {
    // A set _client marks the lookups as done, so a row reused for another record skips them.
    if (!_client) {
        _controller = engine::Weak<PointsScreen>(controller);
        _client = engine::Services::Get<Client>();
        _caches = engine::Services::Get<Caches>();
        _view = engine::Weak<PointItemView>(GetComponent<PointItemView>());
        _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
        _icon =
            engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
        _defaultIcon = producticons::DefaultIcon(*_caches, _client->Config(), _icon.Get());
    }
    if (Tools::IsDataMatch(_data, data))
        return;
    // The row keeps its own clone, which the next SetData compares against and Buy takes the id
    // from.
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
    // The amount comes out of the product's name: from a name like "Pack 5000" the digits 5000 are
    // kept and formatted.
    context->Set("value", Utils::FormatWithSpaces(Tools::OnlyDigits(_data["n"].AsString())));
    if (_isAds)
        return;
    producticons::SetPrice(*context, _data, *_caches, config);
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
