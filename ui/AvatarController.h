#pragma once
// The composite widget for every player shown: the photo loaded from the avatar address, the
// chosen frame and the level badge of the rating.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"

class Client;
class FrameController;
class ImageLoadController;
class LevelController;

class AvatarController : public engine::Component {
public:
    static constexpr const char* DEFAULT_AVATAR = "default-avatar";
    static constexpr const char* DEFAULT_AVATAR_BIG = "default-avatar-big";

    engine::Weak<ImageLoadController> Photo;
    engine::Weak<LevelController> Level;
    engine::Weak<FrameController> Frame;

    // Once before use; size picks the big default picture when it equals Config.BigAvatar.
    void Prepare(float size);
    // A path on the avatar server gets the avatar base address in front; empty shows the
    // default picture. Nothing before Prepare.
    void SetPhoto(const std::string& link);
    void SetRating(long long rating);
    void SetFrame(int id);

    // The address SetPhoto hands to the photo widget.
    static std::string PhotoAddress(const std::string& link, const std::string& avatarsUrl);

private:
    bool _prepared = false;  // the client service was found
};
