#pragma once
// The avatar of the other player in an invitation or an invitation row.

class AvatarController;
class Json;

namespace tables {
// The photo of the info's "a" (the default picture when it has none), its badge "r" and frame
// "f" where the info holds them.
void ShowInviteAvatar(AvatarController& avatar, const Json& info);
}  // namespace tables
