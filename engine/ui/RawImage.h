#pragma once
// An image showing a whole texture (downloaded pictures, avatars), with a texture-space window.

#include <memory>

#include "engine/Device.h"
#include "engine/image/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};  // normalized window into the texture, y from the top
};

}  // namespace engine
