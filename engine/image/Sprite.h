#pragma once
// A named rectangle of a texture (pixels, y from the top of the texture).

#include <memory>
#include <string>

#include "engine/Device.h"
#include "engine/Transform.h"
#include "engine/image/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;  // in the texture, pixels, y from the top
    Vector2 pivot{0.5f, 0.5f};
    // Nine-slice borders in pixels (left, bottom, right, top): sliced images stretch only the
    // middle.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name);
};

}  // namespace engine
