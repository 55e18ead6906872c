/*
 * Fills the two preview popups from the Data they are opened with. OnInit fetches the services and
 * the context once, and each OnShowed relies on them to log the preview, set the picture and title
 * and turn on lazy closing.
 */
#include "shop/store/PreviewPopups.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"

namespace {

// The name comes from the translations by id, so the popup's Data needs to carry no title.
std::string AssetName(const std::string& id) {
    return engine::Services::Get<Localization>()->Get(
        Utils::Format(Localizations::Assets::ASSET_NAME_MASK, {id}));
}

}  // namespace

void PreviewPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
}

void PreviewAssetPopupController::OnShowed() {
    const std::string id = Data["id"].AsString();
    _stats->LogEvent("Popups", "Preview asset", id, 0);
    // Without a context the popup shows no picture or title, but the event is still logged and
    // SetLazyClose still runs.
    if (auto* context = _context.Get()) {
        const Config& config = _client->Config();
        context->Set("icon", _caches->GetSprite(Utils::Format(config.AssetIconMask, {id}),
                                                config.AssetsAtlas()));
        context->Set("title", AssetName(id));
    }
    SetLazyClose();
}

void PreviewTablePopupController::OnShowed() {
    const std::string asset = Data["asset"].AsString();
    _stats->LogEvent("Popups", "Preview table asset", asset, 0);
    if (auto* context = _context.Get()) {
        // The path is split at its last slash into sprite name and folder: asset 12 gives
        // "Tables/table-12", hence "table-12" and "Tables". TABLE_MASK itself contains a slash, so
        // rfind finds one for every asset.
        const std::string path = Utils::Format(TABLE_MASK, {asset});
        const auto slash = path.rfind('/');
        context->Set("icon",
                     _caches->GetSpriteResources(path.substr(slash + 1), path.substr(0, slash)));
        context->Set("title", AssetName(asset));
    }
    SetLazyClose();
}
