#pragma once
// Sprite and colour targets of the buttons: plain records filled in the view templates.

#include <memory>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Image.h"

// An image and the sprites it shows when its button is on or off. The image is held weakly:
// a template may destroy it before the button.
struct ImageTarget {
    ImageTarget() = default;
    ImageTarget(engine::Image* image, std::shared_ptr<engine::Sprite> enableSprite,
                std::shared_ptr<engine::Sprite> disableSprite)
        : Image(image),
          EnableSprite(std::move(enableSprite)),
          DisableSprite(std::move(disableSprite)) {}

    engine::Weak<engine::Image> Image;
    std::shared_ptr<engine::Sprite> EnableSprite;
    std::shared_ptr<engine::Sprite> DisableSprite;

    // Shows the sprite of the state on the image, if it still exists.
    void Show(bool on) const {
        if (auto image = Image.Lock())
            image->sprite = on ? EnableSprite : DisableSprite;
    }
};

struct SwitcherTarget : ImageTarget {
    using ImageTarget::ImageTarget;
};

struct GroupTarget : ImageTarget {
    using ImageTarget::ImageTarget;
};

struct ColorTarget {
    ColorTarget() = default;
    ColorTarget(engine::Image* image, engine::Color enableColor, engine::Color disableColor,
                float duration)
        : Image(image), EnableColor(enableColor), DisableColor(disableColor), Duration(duration) {}

    engine::Weak<engine::Image> Image;
    engine::Color EnableColor;
    engine::Color DisableColor;
    float Duration = 0;
};
