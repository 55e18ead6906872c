#pragma once
// The pictures every store row draws: the product's own and the icon of the price's currency.

#include <memory>
#include <string>

#include "engine/image/Sprite.h"
#include "foundation/Json.h"

class Caches;
class Config;
class DataBindContext;
class ImageLoadController;

namespace producticons {

// Shows the picture icon names: downloaded by loader when it is an address, taken from the
// products atlas otherwise, fallback when the atlas has none of that name.
void SetProductIcon(DataBindContext& context, ImageLoadController* loader, const std::string& icon,
                    Caches& caches, const Config& config,
                    const std::shared_ptr<engine::Sprite>& fallback = nullptr);

// The picture of a product that has none ("no product" of the runtime atlas), made the default
// of loader (when there is one) until the loader's own picture comes.
std::shared_ptr<engine::Sprite> DefaultIcon(Caches& caches, const Config& config,
                                            ImageLoadController* loader);

// The price of a product record: its amount ("spend-value") and its currency's icon
// ("spend-icon").
void SetPrice(DataBindContext& context, const Json& product, Caches& caches, const Config& config);

// The icon of a currency; the two the package draws only in the runtime atlas come from there.
std::shared_ptr<engine::Sprite> CurrencyIcon(Caches& caches, const Config& config, int currency);

}  // namespace producticons
