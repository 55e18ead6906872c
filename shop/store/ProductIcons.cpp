/*
 * Chooses the pictures and price text of store rows and writes them to the row's bindings. Sprites
 * come from the caches, with a substitute where one is known, while a web picture is left to the
 * row's loader. The functions keep no state, so rows can call them again with each new record.
 */
#include "shop/store/ProductIcons.h"

#include "account/Caches.h"
#include "foundation/Config.h"
#include "foundation/Utils.h"
#include "shop/store/AssetsCatalog.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"

namespace producticons {

namespace {
constexpr const char* POINTS_ICON = "points-icon";
constexpr const char* GEMS_ICON = "gems-icon";
}  // namespace

void SetProductIcon(DataBindContext& context, ImageLoadController* loader, const std::string& icon,
                    Caches& caches, const Config& config,
                    const std::shared_ptr<engine::Sprite>& fallback) {
    // Both flags are cleared first because rows are reused: a row going from a web picture to an
    // atlas sprite would otherwise keep "remote" on beside "local".
    context.Set("local", false);
    context.Set("remote", false);
    // The test looks for "http" anywhere in the text, so an atlas sprite with that in its name
    // would be treated as an address.
    if (icon.find("http") != std::string::npos) {
        context.Set("remote", true);
        if (loader)
            loader->Set(icon, true);
    } else {
        context.Set("local", true);
        auto sprite = caches.GetSprite(icon, config.ProductsAtlas);
        // With no sprite and no fallback, the binding receives a null picture.
        context.Set("local-icon", sprite ? sprite : fallback);
    }
}

std::shared_ptr<engine::Sprite> DefaultIcon(Caches& caches, const Config& config,
                                            ImageLoadController* loader) {
    auto icon = caches.GetSprite(config.NoProductIcon, config.RuntimeAtlas());
    if (loader)
        loader->SetDefault(icon);
    return icon;
}

void SetPrice(DataBindContext& context, const Json& product, Caches& caches, const Config& config) {
    const AssetsCatalog::Price price = AssetsCatalog::GetPrice(product);
    context.Set("spend-value", Utils::FormatWithSpaces(price.amount));
    context.Set("spend-icon", CurrencyIcon(caches, config, price.currency));
}

std::shared_ptr<engine::Sprite> CurrencyIcon(Caches& caches, const Config& config, int currency) {
    auto icon = caches.GetSprite(Utils::Format(config.AssetIconMask, {std::to_string(currency)}),
                                 config.AssetsAtlas());
    // The second lookup covers points and gems alone. Another currency without an icon in the
    // assets atlas returns null, so callers must accept an empty picture.
    if (!icon && (currency == AssetsCatalog::POINTS || currency == AssetsCatalog::GEMS))
        icon = caches.GetSprite(currency == AssetsCatalog::POINTS ? POINTS_ICON : GEMS_ICON,
                                config.RuntimeAtlas());
    return icon;
}

}  // namespace producticons
