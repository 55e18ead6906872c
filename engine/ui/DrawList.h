#pragma once
// What a renderer needs to draw one frame of the UI: every visible element in drawing order with
// its screen placement, colour and content. Screen coordinates are pixels with y from the top.

#include <memory>
#include <optional>
#include <vector>

#include "engine/Device.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace engine {

class GameObject;

struct DrawItem {
    enum class Kind { Image, RawImage, Label, Fill };
    Kind kind = Kind::Image;
    const GameObject* object = nullptr;  // valid only while the tree is unchanged

    // Placement: the unrotated rectangle (screen pixels), its rotation in degrees clockwise on
    // the screen about the pivot point, and the four corners (top-left, top-right, bottom-right,
    // bottom-left) after rotation.
    Rect rect;
    Vector2 pivot;  // pixels within rect
    float rotation = 0;
    Vector2 corners[4];
    Vector2 scale{1, 1};                // UI units to pixels (labels lay out in UI units)
    bool flipX = false, flipY = false;  // negative scales
    std::optional<Rect> clip;           // screen pixels, from masks above

    Color color;  // alpha already multiplied by the alpha groups
    // Image (without a sprite: a plain rectangle of the colour)
    std::shared_ptr<Sprite> sprite;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
    // RawImage
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    // Label
    LabelLayout layout;
    std::shared_ptr<Font> font;
    // Shadow drawn first, when present
    std::optional<Color> shadowColor;
    Vector2 shadowOffset;  // screen pixels
};

}  // namespace engine
