#pragma once
// Whether a rendered picture shows anything: a picture of one colour means nothing was drawn.

#include <gtest/gtest.h>

#include "engine/image/Texture.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {

// Not blank: many pixels away from the colour of the top-left corner.
inline void ExpectNotBlank(const engine::Texture& picture) {
    Rgb first = At(picture, 0, 0);
    int different = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            different += !Near(At(picture, x, y), first, 8);
    EXPECT_GT(different, 1000) << "the picture is (nearly) one colour";
}

}  // namespace sdltest
