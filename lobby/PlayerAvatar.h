#pragma once
// The avatar of another player in a lobby row: empty until the player's info arrives, then
// filled from the cached info.

class AvatarController;
class Json;

namespace lobby {
// No photo, no badge, no frame.
void ClearAvatar(AvatarController& avatar);
// The photo ("a"), badge ("r") and frame ("f") the info holds; what it lacks stays as shown.
void ShowAvatar(AvatarController& avatar, const Json& info);
}  // namespace lobby
