/*
 * Resets an avatar or fills it field by field from the info; a missing or wrongly typed field is
 * skipped, so a reused row needs ClearAvatar first to lose the previous player's data.
 */
#include "lobby/PlayerAvatar.h"

#include "foundation/Json.h"
#include "ui/AvatarController.h"

namespace lobby {

void ClearAvatar(AvatarController& avatar) {
    avatar.SetPhoto("");
    avatar.SetRating(0);
    avatar.SetFrame(-1);
}

void ShowAvatar(AvatarController& avatar, const Json& info) {
    if (Json photo = info.Find("a"); photo.IsString())
        avatar.SetPhoto(photo.AsString());
    if (Json rating = info.Find("r"); rating.IsNumber())
        avatar.SetRating(rating.AsInt64());
    if (Json frame = info.Find("f"); frame.IsInt())
        avatar.SetFrame(frame.AsInt());
}

}  // namespace lobby
