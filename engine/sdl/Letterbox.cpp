/*
 * Computes the scale and centred picture area that fit one screen into another, and converts
 * points and rectangles with them. Both directions rely on the scale and viewport offset that Fit
 * fills in.
 */
#include "engine/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// For 1920x1080 into 960x600, sx is 0.5 and sy about 0.56, so the scale is 0.5, the picture
// 960x540 and viewportY (600 - 540) / 2 = 30.
Letterbox Letterbox::Fit(int logicalWidth, int logicalHeight, int outputWidth, int outputHeight) {
    Letterbox box;
    // At least 1, since both logical sides are divisors below; an output side may be 0 and then
    // gives scale 0.
    box.logicalWidth = std::max(1, logicalWidth);
    box.logicalHeight = std::max(1, logicalHeight);
    box.outputWidth = std::max(0, outputWidth);
    box.outputHeight = std::max(0, outputHeight);
    float sx = static_cast<float>(box.outputWidth) / static_cast<float>(box.logicalWidth);
    float sy = static_cast<float>(box.outputHeight) / static_cast<float>(box.logicalHeight);
    box.scale = std::min(sx, sy);
    // The side that fills the output is exact; the other is rounded and centred.
    box.viewportWidth =
        sx <= sy ? box.outputWidth : static_cast<int>(std::lround(box.logicalWidth * box.scale));
    box.viewportHeight =
        sy <= sx ? box.outputHeight : static_cast<int>(std::lround(box.logicalHeight * box.scale));
    box.viewportX = (box.outputWidth - box.viewportWidth) / 2;
    box.viewportY = (box.outputHeight - box.viewportHeight) / 2;
    return box;
}

Vector2 Letterbox::ToOutput(Vector2 logical) const {
    return {viewportX + logical.x * scale, viewportY + logical.y * scale};
}

Vector2 Letterbox::ToLogical(Vector2 output) const {
    // An empty output has scale 0, which cannot be divided by.
    if (scale <= 0)
        return {};
    return {(output.x - viewportX) / scale, (output.y - viewportY) / scale};
}

Rect Letterbox::ToOutput(const Rect& logical) const {
    Vector2 p = ToOutput(Vector2{logical.x, logical.y});
    return {p.x, p.y, logical.width * scale, logical.height * scale};
}

// The right and bottom edges are exclusive: with viewportX 0 and width 960, x 959 is on the
// picture and 960 is not.
bool Letterbox::OnPicture(Vector2 output) const {
    return output.x >= viewportX && output.y >= viewportY && output.x < viewportX + viewportWidth &&
           output.y < viewportY + viewportHeight;
}

}  // namespace engine
