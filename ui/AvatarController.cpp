/*
 * Passes a player's photo, rating and frame to three child widgets held by weak references, so a
 * child that is gone is skipped. Prepare comes first: until it has run, SetPhoto drops its link
 * and does not keep it for later, while SetRating and SetFrame go through regardless.
 */
#include "ui/AvatarController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "ui/FrameController.h"
#include "ui/ImageLoadController.h"
#include "ui/LevelController.h"
#include "ui/PictureCache.h"

void AvatarController::Prepare(float size) {
    Client* client = engine::Services::Get<Client>();
    _prepared = client != nullptr;
    const Config& config = client->Config();
    // An exact comparison: a size even slightly off BigAvatar, larger or smaller, gets the
    // ordinary picture.
    const char* name = size == config.BigAvatar() ? DEFAULT_AVATAR_BIG : DEFAULT_AVATAR;
    if (auto photo = Photo.Lock())
        photo->SetDefault(engine::Services::Get<Caches>()->GetSprite(name, config.RuntimeAtlas()));
    if (auto level = Level.Lock())
        level->Prepare();
    if (auto frame = Frame.Lock())
        frame->Prepare();
}

std::string AvatarController::PhotoAddress(const std::string& link, const std::string& avatarsUrl) {
    // Only an http or https address is a full one; anything else is a path on the avatar server.
    if (link.empty() || PictureCache::IsRemote(link))
        return link;
    // Joined with no slash added: "a/" and "b.png" give "a/b.png", but "a" and "b.png" give
    // "ab.png".
    return avatarsUrl + link;
}

void AvatarController::SetPhoto(const std::string& link) {
    if (!_prepared)
        return;
    auto photo = Photo.Lock();
    if (!photo)
        return;
    photo->Set(PhotoAddress(link, engine::Services::Get<Client>()->Config().AvatarsUrl()), true);
}

void AvatarController::SetRating(long long rating) {
    if (auto level = Level.Lock())
        level->Set(static_cast<double>(rating));
}

void AvatarController::SetFrame(int id) {
    if (auto frame = Frame.Lock())
        frame->Set(id);
}
