#pragma once
// The avatar frame a player has chosen: an asset icon over the photo.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"

class FrameController : public engine::Component {
public:
    static constexpr engine::Color TRANSPARENT_COLOR{1, 1, 1, 0};

    void Prepare();
    // id < 0 hides the frame; else shows the icon of asset id.
    void Set(int id);

private:
    engine::Weak<engine::Image> _frameImage;
    bool _prepared = false;
};
