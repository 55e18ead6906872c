// The package's atlases and fonts: they load through the engine and draw something in every cell.
#include "engine/sdl/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/sdl/FontCache.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {
namespace {

class ShippedResourcesTest : public SdlTest {};

// Looks the sprites up by name first, then draws both atlases in one grid and samples each cell,
// so a sprite that loads but paints nothing is caught as well.
TEST_F(ShippedResourcesTest, AtlasesHoldTheNamedSpritesAndEachDraws) {
    auto runtime = engine::SpriteAtlas::Load(eng().resources(), "Atlases/Runtime");
    auto assets = engine::SpriteAtlas::Load(eng().resources(), "Atlases/Assets");
    ASSERT_NE(runtime, nullptr);
    ASSERT_NE(assets, nullptr);
    for (const char* name : {"no-product-icon",
                             "default-avatar",
                             "default-avatar-big",
                             "notice-info-icon",
                             "notice-success-icon",
                             "notice-error-icon",
                             "notice-warning-icon",
                             "loader-loading-icon",
                             "level-0",
                             "level-8",
                             "type-0-icon",
                             "type-1-icon",
                             "type-2-icon",
                             "speed-icon",
                             "speed-fast-icon",
                             "private-icon",
                             "private-no-icon",
                             "radio-on",
                             "radio-off",
                             "checkbox-on",
                             "checkbox-off",
                             "buy-icon",
                             "points-icon",
                             "points-gray-icon",
                             "panel",
                             "button",
                             "white"})
        EXPECT_NE(runtime->GetSprite(name), nullptr) << name;
    EXPECT_NE(assets->GetSprite("asset-400-icon"), nullptr);
    // A left border above zero is also what makes the drawing loop below choose the sliced type.
    EXPECT_GT(runtime->GetSprite("panel")->borderLeft, 0);

    // Every sprite in a 120-unit cell on a dark ground.
    Box("ground", {0, 0, 1920, 1080}, {0.07f, 0.19f, 0.22f, 1});
    // A separate vector, so appending the second atlas leaves the runtime atlas's own list alone.
    std::vector<std::shared_ptr<engine::Sprite>> all = runtime->sprites();
    all.insert(all.end(), assets->sprites().begin(), assets->sprites().end());
    int i = 0;
    for (auto& sprite : all) {
        // Fifteen columns at a pitch of 125, each box 110 wide: sprite 17 lands in column 2, row
        // 1, at x 270, y 145. The last column ends at 1880, and eight full rows end at 1005, so
        // the 1920x1080 picture holds 120 sprites; more need a smaller pitch or a larger picture.
        float x = static_cast<float>(20 + (i % 15) * 125),
              y = static_cast<float>(20 + (i / 15) * 125);
        auto* image = Box(sprite->name, {x, y, 110, 110}, {1, 1, 1, 1});
        image->sprite = sprite;
        image->preserveAspect = true;
        if (sprite->borderLeft > 0)
            image->type = engine::Image::Type::Sliced;
        ++i;
    }
    auto picture = engine::OffscreenRenderer(eng(), 1920, 1080).Render();
    // The index restarts and all keeps its order, so the same formula finds the cell each sprite
    // was drawn in.
    i = 0;
    for (auto& sprite : all) {
        int x = 20 + (i % 15) * 125, y = 20 + (i / 15) * 125;
        int changed = 0;
        // The first cell starts at 20, so pixel 5,5 shows bare ground.
        Rgb ground = At(*picture, 5, 5);
        // Every second pixel both ways gives 55 x 55 = 3025 samples a cell. More than 50 must
        // differ from the ground by more than the tolerance of 6, which leaves room for thin
        // icons.
        for (int yy = y; yy < y + 110; yy += 2)
            for (int xx = x; xx < x + 110; xx += 2)
                changed += !Near(At(*picture, xx, yy), ground, 6);
        EXPECT_GT(changed, 50) << sprite->name << " draws nothing";
        ++i;
    }
}

TEST_F(ShippedResourcesTest, TheShippedFontOpens) {
    engine::FontCache fonts(eng().resources().root());
    // A null font names no file, yet a usable font must come back, with the third argument off and
    // on.
    EXPECT_NE(fonts.Get(nullptr, 32, false, false).font, nullptr);
    EXPECT_NE(fonts.Get(nullptr, 32, true, false).font, nullptr);
    engine::Font missing{"missing", "fonts/none.ttf"};
    EXPECT_NE(fonts.Get(&missing, 32, false, true).font, nullptr);  // falls back to the default
}

}  // namespace
}  // namespace sdltest
