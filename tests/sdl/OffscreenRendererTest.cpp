#include "engine/sdl/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Services.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/sdl/FontCache.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/UiSystem.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {
namespace {

using engine::Color;
using engine::Rect;

const Rgb BLACK{0, 0, 0};

class OffscreenTest : public SdlTest {
protected:
    // Renders at half the logical size unless told otherwise: logical (x, y) is output (x/2, y/2).
    std::shared_ptr<engine::Texture> Render(int w = 960, int h = 540) {
        engine::OffscreenRenderer renderer(eng(), w, h);
        return renderer.Render();
    }
    // A picture of w x h split in two: left half red, right half blue.
    static std::shared_ptr<engine::Texture> RedBlue(int w = 64, int h = 32) {
        auto t = std::make_shared<engine::Texture>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(x, y, x < w / 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        return t;
    }
    // Pixels in the output rectangle that differ from `expected`.
    static int CountDifferent(const engine::Texture& t, int x0, int y0, int x1, int y1,
                              Rgb expected) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(At(t, x, y), expected, 8))
                    ++n;
        return n;
    }
};

TEST_F(OffscreenTest, DialogShadePanelAndLabelLandWhereTheirRectsPutThem) {
    // A dialog: a full-screen shade, a centred panel, a label inside the panel.
    Box("shade", {0, 0, 1920, 1080}, {0, 0, 0, 0.5f})->raycastTarget = false;
    Box("panel", {560, 290, 800, 500}, {0.2f, 0.4f, 0.8f, 1});
    engine::GameObject* text = Place("text", {660, 390, 600, 120});
    auto* label = text->AddComponent<engine::Label>();
    label->fontSize = 64;
    label->color = {1, 1, 1, 1};
    label->alignment = engine::TextAlignment::Center;
    label->SetText("Hello <b>there</b>");

    auto picture = Render();
    const Rgb panel{51, 102, 204};
    // Shade over the black clear colour stays black; the panel is opaque.
    EXPECT_EQ(At(*picture, 20, 20), BLACK);
    EXPECT_TRUE(Near(At(*picture, 290, 160), panel)) << At(*picture, 290, 160);
    EXPECT_TRUE(Near(At(*picture, 670, 390), panel)) << At(*picture, 670, 390);
    EXPECT_EQ(At(*picture, 270, 140), BLACK);  // just outside the panel's corner

    // The label's rectangle (330,195)-(630,255) holds text pixels; the panel around it none.
    int inside = CountDifferent(*picture, 330, 195, 630, 255, panel);
    EXPECT_GT(inside, 500);
    int total = CountDifferent(*picture, 281, 146, 679, 394, panel);
    EXPECT_EQ(total, inside) << "text drawn outside its rectangle";
    EXPECT_EQ(CountDifferent(*picture, 331, 146, 629, 194, panel), 0);
}

TEST_F(OffscreenTest, ShadeDarkensWhatIsBelowIt) {
    Box("background", {0, 0, 1920, 1080}, {1, 1, 1, 1});
    Box("shade", {0, 0, 1920, 540}, {0, 0, 0, 0.5f});
    auto picture = Render();
    EXPECT_TRUE(Near(At(*picture, 100, 100), {128, 128, 128}, 2)) << At(*picture, 100, 100);
    EXPECT_EQ(At(*picture, 100, 400), (Rgb{255, 255, 255}));
}

TEST_F(OffscreenTest, LetterboxesAtOtherAspects) {
    Box("full", {0, 0, 1920, 1080}, {1, 0, 0, 1});
    struct Case {
        int w, h;
        int barX, barY;  // a point on a bar
        int picX, picY;  // a point on the picture near the bar
    };
    const Case cases[] = {
        {1000, 1000, 500, 200, 500, 230},  // bars above and below: picture 1000x562 at y 219
        {2000, 600, 410, 300, 470, 300},   // bars left and right: picture 1067x600 at x 466
        {1280, 720, -1, -1, 0, 0},         // 16:9: no bars
    };
    for (const Case& c : cases) {
        auto picture = Render(c.w, c.h);
        ASSERT_EQ(picture->width(), c.w);
        ASSERT_EQ(picture->height(), c.h);
        if (c.barX >= 0) {
            EXPECT_EQ(At(*picture, c.barX, c.barY), BLACK) << c.w << "x" << c.h;
        }
        EXPECT_EQ(At(*picture, c.picX, c.picY), (Rgb{255, 0, 0})) << c.w << "x" << c.h;
        EXPECT_EQ(At(*picture, c.w - 1 - c.picX, c.h - 1 - c.picY), (Rgb{255, 0, 0}));
    }
    engine::OffscreenRenderer square(eng(), 1000, 1000);
    EXPECT_EQ(square.letterbox().viewportY, 218);
    EXPECT_EQ(square.letterbox().viewportHeight, 563);
}

TEST_F(OffscreenTest, AlphaOfTheColourAndOfTheGroupsMultiplies) {
    Box("a", {0, 0, 200, 200}, {1, 1, 1, 0.5f});
    auto* b = Box("b", {400, 0, 200, 200}, {1, 1, 1, 1});
    b->gameObject()->AddComponent<engine::AlphaGroup>()->alpha = 0.5f;
    auto* c = Box("c", {800, 0, 200, 200}, {1, 1, 1, 0.5f});
    c->gameObject()->AddComponent<engine::AlphaGroup>()->alpha = 0.5f;
    auto* d = Box("d", {1200, 0, 200, 200}, {1, 1, 1, 1});
    d->gameObject()->AddComponent<engine::AlphaGroup>()->alpha = 0;
    auto picture = Render();
    EXPECT_TRUE(Near(At(*picture, 50, 50), {128, 128, 128}, 2)) << At(*picture, 50, 50);
    EXPECT_TRUE(Near(At(*picture, 250, 50), {128, 128, 128}, 2)) << At(*picture, 250, 50);
    EXPECT_TRUE(Near(At(*picture, 450, 50), {64, 64, 64}, 2)) << At(*picture, 450, 50);
    EXPECT_EQ(At(*picture, 650, 50), BLACK);
}

TEST_F(OffscreenTest, SpritesAreTintedCroppedByFillAndKeepTheirAspect) {
    auto tex = RedBlue();
    auto sprite = engine::Sprite::FromTexture(tex, "rb");
    auto* plain = Box("plain", {0, 0, 400, 200}, {1, 1, 1, 1});
    plain->sprite = sprite;
    auto* tinted = Box("tinted", {0, 400, 400, 200}, {0.5f, 1, 1, 1});
    tinted->sprite = sprite;
    auto* filled = Box("filled", {800, 0, 400, 200}, {1, 1, 1, 1});
    filled->sprite = sprite;
    filled->type = engine::Image::Type::Filled;
    filled->SetFillAmount(0.25f);
    auto* aspect = Box("aspect", {800, 400, 400, 400}, {1, 1, 1, 1});
    aspect->sprite = sprite;
    aspect->preserveAspect = true;  // 2:1 in a square: 400x200 centred, bars above and below

    auto picture = Render();
    EXPECT_EQ(At(*picture, 40, 50), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(*picture, 160, 50), (Rgb{0, 0, 255}));
    EXPECT_TRUE(Near(At(*picture, 40, 250), {128, 0, 0}, 2)) << At(*picture, 40, 250);
    EXPECT_EQ(At(*picture, 410, 50), (Rgb{255, 0, 0}));  // first quarter of the filled image
    EXPECT_EQ(At(*picture, 480, 50), BLACK);             // the rest is empty
    EXPECT_EQ(At(*picture, 500, 210), BLACK);            // above the aspect-kept picture
    EXPECT_EQ(At(*picture, 440, 300), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(*picture, 560, 300), (Rgb{0, 0, 255}));
}

TEST_F(OffscreenTest, SlicedSpritesKeepTheirBordersAndRadialFillsSweep) {
    // 30x30: a 10 pixel green frame around a white middle.
    auto tex = std::make_shared<engine::Texture>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool frame = x < 10 || y < 10 || x >= 20 || y >= 20;
            tex->SetPixel(x, y, frame ? Color{0, 1, 0, 1} : Color{1, 1, 1, 1});
        }
    auto sprite = engine::Sprite::FromTexture(tex, "frame");
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 10;
    auto* sliced = Box("sliced", {0, 0, 600, 400}, {1, 1, 1, 1});
    sliced->sprite = sprite;
    sliced->type = engine::Image::Type::Sliced;

    auto* radial = Box("radial", {1000, 0, 400, 400}, {1, 1, 1, 1});
    radial->type = engine::Image::Type::Filled;
    radial->fillMethod = engine::Image::FillMethod::Radial360;
    radial->SetFillAmount(0.25f);  // from the bottom, clockwise: the bottom-left quarter

    auto picture = Render();
    EXPECT_EQ(At(*picture, 2, 100), (Rgb{0, 255, 0}));      // left border: 10 units = 5 pixels
    EXPECT_EQ(At(*picture, 8, 100), (Rgb{255, 255, 255}));  // stretched middle
    EXPECT_EQ(At(*picture, 297, 100), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(*picture, 150, 197), (Rgb{0, 255, 0}));
    // Radial: centre (600, 100), radius 100 in output pixels.
    EXPECT_EQ(At(*picture, 540, 170), (Rgb{255, 255, 255}));  // lower left
    EXPECT_EQ(At(*picture, 660, 170), BLACK);                 // lower right
    EXPECT_EQ(At(*picture, 540, 30), BLACK);                  // upper left
}

TEST_F(OffscreenTest, SlicedPatchesMeetWithoutSeamsAtOddScales) {
    auto white = std::make_shared<engine::Texture>(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            white->SetPixel(x, y, {1, 1, 1, 1});
    auto sprite = engine::Sprite::FromTexture(white, "white");
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 11;
    Box("ground", {0, 0, 1920, 1080}, {1, 0, 0, 1});
    auto* panel = Box("panel", {333, 211, 777, 555}, {1, 1, 1, 1});
    panel->sprite = sprite;
    panel->type = engine::Image::Type::Sliced;
    auto picture = Render(1001, 563);  // scale 0.5213: patch edges fall between pixels
    int y = 136 + 10, x = 174 + 3;     // a row and a column just inside the patches' seams
    for (int i = 174 + 2; i < 174 + 402; ++i)
        ASSERT_EQ(At(*picture, i, y), (Rgb{255, 255, 255})) << "seam at x " << i;
    for (int j = 110 + 2; j < 110 + 287; ++j)
        ASSERT_EQ(At(*picture, x, j), (Rgb{255, 255, 255})) << "seam at y " << j;
}

TEST_F(OffscreenTest, RawTexturesShowTheirWindowRotationMasksShadowsAndTheFade) {
    auto* raw = Place("raw", {0, 0, 400, 200})->AddComponent<engine::RawImage>();
    raw->texture = RedBlue();
    raw->uvRect = {0.5f, 0, 0.5f, 1};  // the blue half only

    // A 400x40 bar turned by 90 degrees stands 40 wide and 400 tall around its centre.
    auto* bar = Box("bar", {800, 180, 400, 40}, {0, 1, 0, 1});
    bar->rectTransform()->SetZRotation(90);

    engine::GameObject* mask = Place("mask", {1400, 0, 200, 200});
    mask->AddComponent<engine::RectMask>();
    Box("inner", {1300, 0, 400, 400}, {1, 1, 0, 1}, mask);
    // A turned child is drawn as triangles; the mask clips those too.
    auto* turned = Box("turned", {1300, 160, 500, 60}, {0, 1, 1, 1}, mask);
    turned->rectTransform()->SetZRotation(10);

    auto* shadowed = Box("shadowed", {0, 600, 200, 200}, {1, 1, 1, 1});
    auto* shadow = shadowed->gameObject()->AddComponent<engine::Shadow>();
    shadow->effectColor = {1, 0, 0, 1};
    shadow->effectDistance = {40, -40};  // right and down on the screen

    auto picture = Render();
    EXPECT_EQ(At(*picture, 20, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(*picture, 180, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(*picture, 500, 110), (Rgb{0, 255, 0}));   // on the bar's centre
    EXPECT_EQ(At(*picture, 500, 20), (Rgb{0, 255, 0}));    // far along the turned bar
    EXPECT_EQ(At(*picture, 430, 100), BLACK);              // where the unturned bar would be
    EXPECT_EQ(At(*picture, 750, 50), (Rgb{255, 255, 0}));  // inside the mask
    EXPECT_EQ(At(*picture, 670, 50), BLACK);               // clipped
    EXPECT_EQ(At(*picture, 750, 150), BLACK);              // clipped
    EXPECT_EQ(At(*picture, 775, 90), (Rgb{0, 255, 255}));  // the turned bar in the mask
    EXPECT_EQ(At(*picture, 850, 82), BLACK);               // and beyond it
    EXPECT_EQ(At(*picture, 50, 350), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(*picture, 110, 410), (Rgb{255, 0, 0}));  // shadow peeks out below right
    EXPECT_EQ(At(*picture, 10, 410), BLACK);

    engine::Services::Get<engine::ScreenFade>()->SetColor({0, 0, 0, 0.5f});
    auto faded = Render();
    EXPECT_TRUE(Near(At(*faded, 50, 350), {128, 128, 128}, 2)) << At(*faded, 50, 350);
}

TEST_F(OffscreenTest, LabelsDrawColourRunsAndInlineSprites) {
    Box("back", {0, 0, 1920, 1080}, {1, 1, 1, 1});
    auto green = std::make_shared<engine::Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            green->SetPixel(x, y, {0, 1, 0, 1});
    auto atlas = std::make_shared<engine::SpriteAtlas>("icons");
    atlas->Add(engine::Sprite::FromTexture(green, "dot"));
    auto* label = Place("label", {0, 0, 1200, 200})->AddComponent<engine::Label>();
    label->spriteSet = atlas;
    label->fontSize = 80;
    label->SetText("<color=#ff0000>RED</color> <sprite name=\"dot\"> <color=#0000ff>BLUE</color>");

    auto picture = Render();
    int red = 0, greenCount = 0, blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x) {
            Rgb c = At(*picture, x, y);
            red += c == Rgb{255, 0, 0};
            greenCount += c == Rgb{0, 255, 0};
            blue += c == Rgb{0, 0, 255};
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(greenCount, 100);
    EXPECT_GT(blue, 100);
}

TEST_F(OffscreenTest, LabelShadowsAndGroupAlphaFollowTheText) {
    auto* label = Place("label", {0, 0, 800, 200})->AddComponent<engine::Label>();
    label->fontSize = 120;
    label->color = {1, 1, 1, 1};
    label->SetText("MMM");
    auto* shadow = label->gameObject()->AddComponent<engine::Shadow>();
    shadow->effectColor = {1, 0, 0, 1};
    shadow->effectDistance = {0, -400};  // far below: the two never overlap
    auto* faded = Place("faded", {1000, 0, 800, 200})->AddComponent<engine::Label>();
    faded->fontSize = 120;
    faded->SetText("MMM");
    faded->gameObject()->AddComponent<engine::AlphaGroup>()->alpha = 0.5f;

    auto picture = Render();
    int white = 0, red = 0, grey = 0, other = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 960; ++x) {
            Rgb c = At(*picture, x, y);
            if (c == BLACK)
                continue;
            if (x < 480 && y < 100 && c.r == c.g && c.g == c.b)
                white += c.r > 250;
            else if (x < 480 && y >= 200 && c.g == 0 && c.b == 0)
                red += c.r > 250;
            else if (x >= 480 && y < 100 && c.r == c.g && c.g == c.b)
                grey += c.r > 120 && c.r < 135;  // solid glyph parts at half alpha
            else
                ++other;
        }
    EXPECT_GT(white, 300);
    EXPECT_GT(red, 300);
    EXPECT_GT(grey, 300);
    EXPECT_EQ(other, 0);
}

TEST_F(OffscreenTest, LabelsLayOutWithTheRealFontOnceARendererExists) {
    auto* label = Place("label", {0, 0, 1000, 100})->AddComponent<engine::Label>();
    label->fontSize = 40;
    label->SetText("iiii");
    float headless = label->preferredWidth();
    engine::OffscreenRenderer renderer(eng(), 64, 36);
    EXPECT_NE(dynamic_cast<const engine::TtfTextMeasurer*>(
                  &engine::Services::Get<engine::UiSystem>()->measurer()),
              nullptr);
    float real = label->preferredWidth();
    EXPECT_GT(real, 0);
    EXPECT_LT(real, headless);  // narrow letters are narrower than the fixed half em
}

TEST_F(OffscreenTest, RenderToPngWritesTheScreenAndRefusesBadSizes) {
    Box("full", {0, 0, 1920, 1080}, {0, 1, 0, 1});
    auto path = dir / "shot.png";
    engine::RenderToPng(eng(), path.string(), 320, 240);
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto decoded = engine::Texture::Decode(bytes);
    EXPECT_EQ(decoded->width(), 320);
    EXPECT_EQ(decoded->height(), 240);
    EXPECT_EQ(At(*decoded, 160, 10), BLACK);  // bar
    EXPECT_EQ(At(*decoded, 160, 120), (Rgb{0, 255, 0}));
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.tmp"));

    EXPECT_THROW(engine::RenderToPng(eng(), path.string(), 0, 240), std::runtime_error);
    EXPECT_THROW(engine::RenderToPng(eng(), (dir / "missing" / "x.png").string(), 32, 18),
                 std::runtime_error);
}

}  // namespace
}  // namespace sdltest
