#pragma once
// Where the render tests find things on the picture: screen rectangles in whole pixels.

#include <cmath>
#include <ostream>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {

// Integer screen rectangle, y from the top, right and bottom exclusive.
struct PixelBox {
    int x0, y0, x1, y1;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    int MidX() const { return (x0 + x1) / 2; }
    int MidY() const { return (y0 + y1) / 2; }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool Contains(const PixelBox& b) const {
        return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1;
    }
    PixelBox Grown(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};
inline std::ostream& operator<<(std::ostream& os, const PixelBox& b) {
    return os << "[" << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << "]";
}

// The object's UI rectangle on the screen, rounded to pixels.
inline PixelBox ScreenBox(engine::GameObject* object) {
    engine::Rect r = object->TransformAs<engine::RectTransform>()->ScreenRect();
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.x + r.width)),
            static_cast<int>(std::lround(r.y + r.height))};
}

inline Rgb ToRgb(engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

}  // namespace sdltest
