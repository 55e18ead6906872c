#pragma once
// Fits the engine's logical screen (the device screen size, 1920x1080 by default) into an output
// of any size, keeping its aspect: uniform scale, centred, bars on the two free sides. Points on
// both sides count y from the top.

#include "engine/Device.h"
#include "engine/Transform.h"

namespace engine {

struct Letterbox {
    int logicalWidth = 1920, logicalHeight = 1080;
    int outputWidth = 1920, outputHeight = 1080;
    float scale = 1;
    // The picture's area in the output, whole pixels.
    int viewportX = 0, viewportY = 0, viewportWidth = 1920, viewportHeight = 1080;

    static Letterbox Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight);

    Vector2 ToOutput(Vector2 logical) const;
    Vector2 ToLogical(Vector2 output) const;
    Rect ToOutput(const Rect& logical) const;
    // Whether an output point lies on the picture (not on a bar).
    bool OnPicture(Vector2 output) const;
};

}  // namespace engine
