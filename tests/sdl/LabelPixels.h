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

// The label shows text, draws more than minPixels inside its rectangle and nothing outside it,
// and the rectangle lies inside backdrop. render draws the screen again.
inline void ExpectLabelInside(const engine::Texture& picture, engine::GameObject* object,
                              const PixelBox& backdrop, int minPixels,
                              const std::function<std::shared_ptr<engine::Texture>()>& render) {
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE("label " + object->name());
    auto* label = object->GetComponent<engine::Label>();
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->text().empty());
    PixelBox rect = ScreenBox(object);
    EXPECT_TRUE(backdrop.Contains(rect)) << rect << " not inside " << backdrop;
    std::string text = label->text();
    label->SetText("");
    auto blank = render();
    label->SetText(text);
    int inside = 0, outside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (Near(At(picture, x, y), At(*blank, x, y), 8))
                continue;
            (rect.Contains(x, y) ? inside : outside) += 1;
        }
    EXPECT_GT(inside, minPixels) << "\"" << text << "\" draws nothing in " << rect;
    EXPECT_EQ(outside, 0) << "\"" << text << "\" draws outside " << rect;
}

}  // namespace sdltest
