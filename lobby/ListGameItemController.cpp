/*
 * Fills one row of the games list from a JSON record and opens that app's store page on request.
 * SetData looks up the components and services on its first call, then binds the icon and name and
 * keeps the store id. Install builds its link from that id, so it needs a filled row.
 */
#include "lobby/ListGameItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Localization.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/ListGameItemView.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

void ListGameItemController::SetData(const Json& data) {
    if (!_isInited) {
        _isInited = true;
        if (auto* view = GetComponent<ListGameItemView>())
            _view = engine::Weak<ListGameItemView>(view);
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        if (auto* context = GetComponentInChildren<DataBindContext>(true))
            _context = engine::Weak<DataBindContext>(context);
        if (auto* icon = GetComponentInChildren<ImageLoadController>(true)) {
            _icon = engine::Weak<ImageLoadController>(icon);
            const Config& config = _client->Config();
            // The fallback picture is set once, before the first icon is requested below.
            icon->SetDefault(_caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas()));
        }
    }
    // A refill with an equal record stops here, so the icon is not requested again.
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);

    // Store ids are keyed by the platform type written as text: type 2 reads app["2"].
    _app = data["app"][std::to_string(_client->Config().PlatformType())].AsString();
    auto context = _context.Lock();
    if (context) {
        (*context)["local"] = false;
        (*context)["remote"] = true;
    }
    if (auto icon = _icon.Lock())
        icon->Set(data["icon"].AsString(), true);
    Json names = data["name"];
    const std::string language = engine::Services::Get<Localization>()->Language();
    std::string name =
        names.Has(language) ? names[language].AsString() : names[FALLBACK_LANGUAGE].AsString();
    if (context)
        (*context)["name"] = name;
}

void ListGameItemController::Install() {
    engine::Engine::Current().device().OpenURL(Utils::MakeStoreLink(_app));
}
