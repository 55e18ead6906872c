/*
 * Fills an avatar for the invitation popup and the friend rows; the photo is set on each call,
 * rating and frame only from numbers.
 */
#include "lobby/tables/InviteAvatar.h"

#include "foundation/Json.h"
#include "lobby/tables/TableRecord.h"
#include "ui/AvatarController.h"

namespace tables {

void ShowInviteAvatar(AvatarController& avatar, const Json& info) {
    avatar.SetPhoto(TableRecord::Text(info, "a"));
    if (Json rating = info.Find("r"); rating && rating.IsNumber())
        avatar.SetRating(rating.AsInt64());
    if (Json frame = info.Find("f"); frame && frame.IsNumber())
        avatar.SetFrame(frame.AsInt());
}

}  // namespace tables
