/*
 * Turns a frame id into a sprite by filling the configured icon mask and asking Caches for the
 * result in the configured atlas. Set calls Prepare itself, so it needs no earlier call.
 */
#include "ui/FrameController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"

namespace {
// Replaces the first "{0}" only: "icon-{0}" with 7 gives "icon-7". A mask without it comes back
// unchanged.
std::string Fill(std::string mask, const std::string& value) {
    if (auto at = mask.find("{0}"); at != std::string::npos)
        mask.replace(at, 3, value);
    return mask;
}
}  // namespace

void FrameController::Prepare() {
    if (_prepared)
        return;
    _prepared = true;
    _frameImage = engine::Weak<engine::Image>(GetComponent<engine::Image>());
}

void FrameController::Set(int id) {
    Prepare();
    if (id < 0) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    auto image = _frameImage.Lock();
    if (!image)
        return;
    const Config& config = engine::Services::Get<Client>()->Config();
    image->sprite = engine::Services::Get<Caches>()->GetSprite(
        Fill(config.AssetIconMask, std::to_string(id)), config.AssetsAtlas());
}
