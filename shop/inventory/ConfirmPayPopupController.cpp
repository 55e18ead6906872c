/*
 * Fills the confirm popup from its Data when it is shown: the asset id picks the sprite and the
 * localized name, and the count appears both bare and inside a plural phrase. OnInit has to run
 * first, since OnShowed works with the stats service and the view context stored there.
 */
#include "shop/inventory/ConfirmPayPopupController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"

void ConfirmPayPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
}

void ConfirmPayPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Confirm pay show", "", 0);
    const std::int64_t count = Data["count"].AsInt64();
    const std::string id = Data["id"].AsString();
    auto* context = _context.Get();
    if (!context)
        return;
    const Config& config = engine::Services::Get<Client>()->Config();
    auto* localization = engine::Services::Get<Localization>();
    context->Set("icon", engine::Services::Get<Caches>()->GetSprite(
                             Utils::Format(config.AssetIconMask, {id}), config.AssetsAtlas()));
    context->Set("count", std::to_string(count));
    // The sentence is built from the inside out. For a count of 3 this gives "3", the plural form
    // for 3 and the asset's name in brackets, and that phrase then fills the single slot of
    // INFO_MASK.
    const std::string pieces = Utils::Format(
        COUNT_MASK,
        {std::to_string(count), localization->GetPlural(count, Localizations::Assets::PIECES),
         localization->Get(Utils::Format(Localizations::Assets::ASSET_NAME_MASK, {id}))});
    context->Set("info", Utils::Format(localization->Get(Localizations::Pay::INFO_MASK), {pieces}));
}
