#pragma once
// Whether a label draws where its rectangle says: the picture against one drawn without the text.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/image/Texture.h"
#include "engine/ui/Label.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {

// The screen drawn again without the label's drawing.
using DrawnWithout = std::function<std::shared_ptr<engine::Texture>(engine::Label&)>;

// The label shows text and its rectangle lies inside backdrop; of the pixels that differ from
// the picture once drawnWithout leaves the label out, more than minPixels lie inside the
// rectangle (widened by slack at the left and right) and none outside it.
inline void ExpectLabelDrawsInside(const engine::Texture& picture, engine::GameObject* object,
                                   const PixelBox& backdrop, int minPixels, int slack,
                                   const DrawnWithout& drawnWithout) {
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE("label " + object->name());
    auto* label = object->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->text().empty());
    PixelBox rect = ScreenBox(object);
    EXPECT_TRUE(backdrop.Contains(rect)) << rect << " not inside " << backdrop;
    const std::string text = label->text();
    auto without = drawnWithout(*label);
    const PixelBox ink{rect.x0 - slack, rect.y0, rect.x1 + slack, rect.y1};
    int inside = 0, outside = 0;
    PixelBox firstOutside{0, 0, 0, 0};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (Near(At(picture, x, y), At(*without, x, y), 8))
                continue;
            if (ink.Contains(x, y))
                ++inside;
            else if (outside++ == 0)
                firstOutside = {x, y, x + 1, y + 1};
        }
    EXPECT_GT(inside, minPixels) << "\"" << text << "\" draws nothing in " << rect;
    EXPECT_EQ(outside, 0) << "\"" << text << "\" draws outside " << rect << ", first at "
                          << firstOutside;
}

// The label shows text, draws more than minPixels inside its rectangle and nothing outside it,
// and the rectangle lies inside backdrop. render draws the screen again.
inline void ExpectLabelInside(const engine::Texture& picture, engine::GameObject* object,
                              const PixelBox& backdrop, int minPixels,
                              const std::function<std::shared_ptr<engine::Texture>()>& render) {
    ExpectLabelDrawsInside(picture, object, backdrop, minPixels, 0, [&](engine::Label& label) {
        std::string text = label.text();
        label.SetText("");
        auto blank = render();
        label.SetText(text);
        return blank;
    });
}

}  // namespace sdltest
