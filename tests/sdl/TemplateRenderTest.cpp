// The application's dialog, notice and busy-overlay templates drawn offscreen with the shipped
// fonts and atlases, shown through their real services. No golden pictures: the checks read the
// rectangles from the objects and look at the pixels inside and around them. A label's pixels
// are found by drawing the screen once more with its text emptied; every pixel that changes must
// lie in the label's rectangle.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.
#include "app/templates/Templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Localization.h"
#include "native/NativeBridge.h"
#include "tests/sdl/LabelPixels.h"
#include "tests/sdl/NotBlank.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/RenderFixture.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/TreeSearch.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"
#include "ui/Popup.h"
#include "ui/SplashController.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

constexpr int WIDTH = 1920, HEIGHT = 1080;  // the logical screen: one output pixel per UI unit

// colour under a black shade of that alpha.
Rgb Shaded(engine::Color c, float alpha) {
    return ToRgb({c.r * (1 - alpha), c.g * (1 - alpha), c.b * (1 - alpha), 1});
}

bool Differs(const engine::Texture& a, const engine::Texture& b, int x, int y) {
    return !Near(At(a, x, y), At(b, x, y), 8);
}

// Where two pictures differ: how many pixels inside the box and how many outside it.
struct Change {
    int inside = 0, outside = 0;
    PixelBox firstOutside{0, 0, 0, 0};
};
Change Compare(const engine::Texture& a, const engine::Texture& b, const PixelBox& box) {
    Change change;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!Differs(a, b, x, y))
                continue;
            if (box.Contains(x, y)) {
                ++change.inside;
                continue;
            }
            if (change.outside++ == 0)
                change.firstOutside = {x, y, x + 1, y + 1};
        }
    return change;
}

using testsupport::FindInTree;

class TemplateRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto* caches = engine::Services::Get<Caches>();
        caches->LoadAtlas("Runtime", "Atlases");
        ASSERT_TRUE(caches->IsAtlasLoaded("Runtime", "Atlases"));
    }
    // The menu's ground under the overlays.
    static void Ground() {
        engine::GameObject* ground = engine::CreateCanvas("Ground");
        engine::GameObject* fill = engine::CreateUIObject("Fill", ground);
        fill->TransformAs<engine::RectTransform>()->StretchToParent();
        fill->AddComponent<engine::Image>()->color = Theme::BACKGROUND;
    }

    // The label's text draws pixels inside its rectangle and none outside it, and the
    // rectangle lies inside the backdrop it is written on.
    void ExpectTextInside(const engine::Texture& picture, engine::GameObject* object,
                          const PixelBox& backdrop, int minPixels = 150) {
        ExpectLabelInside(picture, object, backdrop, minPixels, [this] { return Render(); });
    }

    // The box shows `inside` just within each of its four edges and `outside` just beyond
    // the left, right and (unless another card's shadow lies there) top ones; a panel's shadow
    // may fall below it.
    static void ExpectBoxEdges(const engine::Texture& picture, const PixelBox& box, Rgb inside,
                               Rgb outside, bool top = true) {
        const int in = 6, out = 4;
        const std::vector<std::pair<int, int>> within = {{box.x0 + in, box.MidY()},
                                                         {box.x1 - 1 - in, box.MidY()},
                                                         {box.MidX(), box.y0 + in},
                                                         {box.MidX(), box.y1 - 1 - in}};
        for (auto [x, y] : within)
            EXPECT_TRUE(Near(At(picture, x, y), inside))
                << "at " << x << "," << y << ": " << At(picture, x, y) << " not " << inside;
        std::vector<std::pair<int, int>> beyond = {{box.x0 - out, box.MidY()},
                                                   {box.x1 - 1 + out, box.MidY()}};
        if (top)
            beyond.emplace_back(box.MidX(), box.y0 - out);
        for (auto [x, y] : beyond) {
            if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT)
                continue;
            EXPECT_TRUE(Near(At(picture, x, y), outside))
                << "at " << x << "," << y << ": " << At(picture, x, y) << " not " << outside;
        }
    }
};

const Rgb PANEL = ToRgb(Theme::PANEL);

TEST_F(TemplateRenderTest, DialogShowsPanelShadeLabelsAndButtonsWhereTheTemplatePutsThem) {
    struct Case {
        std::string name;
        std::function<void(Popup&)> show;
        int buttons;
    };
    const std::vector<Case> cases = {
        {"dialog-two-buttons",
         [](Popup& p) {
             p.Dialog("Leave the table?",
                      "The round goes on without you and your stake stays in the pot.", "No|Yes",
                      [](int) {});
         },
         2},
        {"dialog-error",
         [](Popup& p) {
             p.Error("Could not reach the server. Check your internet connection and try again.",
                     nullptr);
         },
         1},
        {"dialog-three-buttons",
         [](Popup& p) {
             p.Dialog("Information", "Short text.", "Later|Settings|Play", [](int) {});
         },
         3},
    };
    Ground();
    auto* popup = engine::Services::Get<Popup>();
    engine::GameObject* root = popup->DialogObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*popup);
        StepSeconds(1.0f);  // past the slide and the error's shake
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);

        // The shade darkens the whole ground; the panel sits centred over it.
        PixelBox screen{0, 0, WIDTH, HEIGHT};
        EXPECT_TRUE(Near(At(*picture, 20, 20), Shaded(Theme::BACKGROUND, 0.7f)))
            << At(*picture, 20, 20);
        PixelBox panel = ScreenBox(FindInTree(root, "Panel"));
        EXPECT_NEAR(panel.MidX(), WIDTH / 2, 1) << panel;
        EXPECT_NEAR(panel.MidY(), HEIGHT / 2, 1) << panel;
        EXPECT_TRUE(screen.Contains(panel)) << panel;
        ExpectBoxEdges(*picture, panel, PANEL, Shaded(Theme::BACKGROUND, 0.7f));

        ExpectTextInside(*picture, FindInTree(root, "header"), panel);
        ExpectTextInside(*picture, FindInTree(root, "content"), panel);

        // The shown buttons lie inside the panel, side by side, centred as a row.
        std::vector<PixelBox> buttons;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* button = FindInTree(root, "Button" + std::to_string(i));
            if (!button->activeSelf())
                continue;
            PixelBox box = ScreenBox(button);
            EXPECT_TRUE(panel.Contains(box)) << box;
            ExpectBoxEdges(*picture, box, ToRgb(Theme::PRIMARY), PANEL);
            ExpectTextInside(*picture, FindInTree(button, "Text"), box, 50);
            buttons.push_back(box);
        }
        ASSERT_EQ(static_cast<int>(buttons.size()), c.buttons);
        for (std::size_t i = 1; i < buttons.size(); ++i)
            EXPECT_GT(buttons[i].x0, buttons[i - 1].x1) << "buttons overlap";
        EXPECT_NEAR((buttons.front().x0 + buttons.back().x1) / 2, panel.MidX(), 2)
            << "the row of buttons is off centre";
    }
}

TEST_F(TemplateRenderTest, NoticeCardHangsAtTheTopWithItsIconAndText) {
    Ground();
    auto* notice = engine::Services::Get<Notice>();
    ASSERT_EQ(notice->Info("Settings saved", nullptr), 0);
    ASSERT_EQ(notice->Success("Your friend accepted the invitation to the table", nullptr), 1);
    StepSeconds(0.8f);  // past the slide and the success pulse
    auto picture = Shot("notices");
    ExpectNotBlank(*picture);

    const Rgb ground = ToRgb(Theme::BACKGROUND);
    for (int id = 0; id < 2; ++id) {
        SCOPED_TRACE("notice " + std::to_string(id));
        engine::GameObject* card = notice->Active(id)->gameObject();
        PixelBox box = ScreenBox(card);
        // Slot p rests 8 + 136 p units below the top edge, centred.
        EXPECT_EQ(box.y0, NoticeView::NOTICE_OFFSET + (NoticeView::NOTICE_HEIGHT + 8) * id) << box;
        EXPECT_EQ(box.Height(), NoticeView::NOTICE_HEIGHT);
        EXPECT_NEAR(box.MidX(), WIDTH / 2, 1) << box;
        ExpectBoxEdges(*picture, box, PANEL, ground, id == 0);
        ExpectTextInside(*picture, FindInTree(card, "content"), box);

        // The icon draws inside its rectangle, which lies on the card.
        engine::GameObject* icon = FindInTree(card, "icon");
        PixelBox iconBox = ScreenBox(icon);
        EXPECT_TRUE(box.Contains(iconBox)) << iconBox;
        ASSERT_NE(icon->GetComponent<engine::Image>()->sprite, nullptr);
        icon->SetActive(false);
        auto without = Render();
        icon->SetActive(true);
        Change change = Compare(*picture, *without, iconBox);
        EXPECT_GT(change.inside, iconBox.Width() * iconBox.Height() / 4);
        EXPECT_EQ(change.outside, 0);
    }
    // Nothing above the top card but the ground.
    EXPECT_TRUE(Near(At(*picture, WIDTH / 2, 2), ground)) << At(*picture, WIDTH / 2, 2);
}

TEST_F(TemplateRenderTest, LoaderShowsShadePanelSpinnerTextAndCancelButton) {
    Ground();
    auto* loader = engine::Services::Get<Loader>();
    engine::GameObject* root = loader->LoaderObject();
    struct Case {
        std::string name;
        bool button;
    };
    for (const Case& c : std::vector<Case>{{"loader-wait", false}, {"loader-request", true}}) {
        SCOPED_TRACE(c.name);
        if (c.button)
            loader->Request(
                "Looking for a table...", [] {}, true);
        else
            loader->Loading("Please wait...", true, false);
        StepSeconds(0.6f);
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);

        PixelBox panel = ScreenBox(FindInTree(root, "Panel"));
        EXPECT_NEAR(panel.MidX(), WIDTH / 2, 1) << panel;
        EXPECT_NEAR(panel.MidY(), HEIGHT / 2, 1) << panel;
        EXPECT_TRUE(Near(At(*picture, 20, 20), Shaded(Theme::BACKGROUND, 0.7f)))
            << At(*picture, 20, 20);
        ExpectBoxEdges(*picture, panel, PANEL, Shaded(Theme::BACKGROUND, 0.7f));
        ExpectTextInside(*picture, FindInTree(root, "content"), panel);

        engine::GameObject* icon = FindInTree(root, "icon");
        auto* spinner = icon->GetComponent<engine::Image>();
        ASSERT_NE(spinner->sprite, nullptr);
        PixelBox iconBox = ScreenBox(icon);  // bounds of the turned icon
        EXPECT_TRUE(panel.Contains(iconBox)) << iconBox;
        // Only its picture goes: the panel's column would close up over an inactive icon.
        spinner->SetEnabled(false);
        auto without = Render();
        spinner->SetEnabled(true);
        Change change = Compare(*picture, *without, iconBox.Grown(1));
        EXPECT_GT(change.inside, 500);
        EXPECT_EQ(change.outside, 0);

        engine::GameObject* button = FindInTree(root, "Button");
        ASSERT_EQ(button->activeSelf(), c.button);
        if (c.button) {
            PixelBox box = ScreenBox(button);
            EXPECT_TRUE(panel.Contains(box)) << box;
            EXPECT_NEAR(box.MidX(), panel.MidX(), 1);
            ExpectBoxEdges(*picture, box, ToRgb(Theme::SECONDARY), PANEL);
            ExpectTextInside(*picture, FindInTree(button, "button"), box, 50);
        }
        loader->Hide(nullptr);
        StepSeconds(0.5f);
    }
}

TEST_F(TemplateRenderTest, KitRowStandsItsPiecesSideBySideOnItsBand) {
    Ground();
    engine::GameObject* list = engine::CreateCanvas("List", 10);
    engine::GameObject* row =
        kit::AddRow("Row", list, {1200, Theme::AVATAR_SMALL + 2 * Theme::SPACE_XS})->gameObject();
    kit::AddIcon("icon", row, {Theme::ICON, Theme::ICON}, Theme::ACCENT, Theme::SPRITE_CIRCLE);
    kit::AddLabel("name", row, {600, 60},
                  {Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left})
        ->SetText("Player One");
    kit::AddButton("Join", row, {}, [] {}).caption->SetText("Join");
    kit::AddCloseButton(row, [] {});
    StepSeconds(0.1f);
    auto picture = Shot("kit-row");

    PixelBox band = ScreenBox(row);
    EXPECT_NEAR(band.MidX(), WIDTH / 2, 1) << band;
    ExpectBoxEdges(*picture, band, ToRgb(Theme::BACKGROUND_LIGHT), ToRgb(Theme::BACKGROUND));

    // From the left, a gap of the theme's spacing before and between them, each centred on the
    // band's height.
    int left = band.x0;
    for (const char* name : {"icon", "name", "Join", "Close"}) {
        SCOPED_TRACE(name);
        PixelBox box = ScreenBox(FindInTree(row, name));
        EXPECT_NEAR(box.x0, left + Theme::SPACE_M, 1) << box;
        EXPECT_NEAR(box.MidY(), band.MidY(), 1) << box;
        EXPECT_TRUE(band.Contains(box)) << box;
        left = box.x1;
    }
    ExpectTextInside(*picture, FindInTree(row, "name"), band);
    PixelBox join = ScreenBox(FindInTree(row, "Join"));
    ExpectBoxEdges(*picture, join, ToRgb(Theme::PRIMARY), ToRgb(Theme::BACKGROUND_LIGHT));
    ExpectTextInside(*picture, FindInTree(FindInTree(row, "Join"), "Text"), join, 50);
    // The cross draws within its tap area.
    PixelBox close = ScreenBox(FindInTree(row, "Close"));
    FindInTree(row, "Cross")->GetComponent<engine::Image>()->SetEnabled(false);
    Change change = Compare(*picture, *Render(), close);
    EXPECT_GT(change.inside, 100);
    EXPECT_EQ(change.outside, 0);
}

TEST_F(TemplateRenderTest, SplashFadesTheLogoInCentredOnTheGround) {
    // The native side never answers the online check, so the splash stays and connects nowhere.
    engine::Services::Get<native::NativeBridge>()->SetHost(std::make_shared<FakeNativeHost>());
    RegisterSplashScene(engine_->scenes());
    engine_->scenes().LoadSceneAsync("Splash");
    const Rgb ground = ToRgb(Theme::BACKGROUND);
    auto CountOffGround = [&](const engine::Texture& picture) {
        int n = 0;
        for (int y = 0; y < HEIGHT; y += 2)
            for (int x = 0; x < WIDTH; x += 2)
                n += !Near(At(picture, x, y), ground, 8);
        return n;
    };

    StepSeconds(0.2f);  // within the fade's delay: only the ground
    auto before = Shot("splash-before-fade");
    EXPECT_EQ(CountOffGround(*before), 0);

    StepSeconds(0.8f);  // 0.3 s delay and 0.3 s fade are over
    auto picture = Shot("splash");
    ExpectNotBlank(*picture);
    EXPECT_GT(CountOffGround(*picture), 2000);

    // The logo's pixels lie within the box its text is laid out in, which sits mid-screen, and
    // they reach the full logo colour.
    auto* splash = engine::FindObjectOfType<SplashController>();
    ASSERT_NE(splash, nullptr);
    auto* label = dynamic_cast<engine::Label*>(splash->LogoImage.Get());
    ASSERT_NE(label, nullptr);
    engine::GameObject* logo = label->gameObject();
    EXPECT_FLOAT_EQ(label->alpha(), 1);
    PixelBox rect = ScreenBox(logo);
    engine::LabelLayout layout = label->Layout();
    ASSERT_FALSE(layout.runs.empty());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::LabelGlyphRun& run : layout.runs) {
        x0 = std::min(x0, run.x);
        y0 = std::min(y0, run.y);
        x1 = std::max(x1, run.x + run.width);
        y1 = std::max(y1, run.y + run.height);
    }
    PixelBox text{
        rect.x0 + static_cast<int>(std::floor(x0)), rect.y0 + static_cast<int>(std::floor(y0)),
        rect.x0 + static_cast<int>(std::ceil(x1)), rect.y0 + static_cast<int>(std::ceil(y1))};
    EXPECT_NEAR(text.MidX(), WIDTH / 2, 2) << text;
    EXPECT_NEAR(text.MidY(), HEIGHT / 2, 2) << text;
    Change change = Compare(*picture, *before, text.Grown(2));
    EXPECT_GT(change.inside, 2000);
    EXPECT_EQ(change.outside, 0) << "first at " << change.firstOutside;
    bool full = false;
    const Rgb ink = ToRgb(label->color);
    for (int y = text.y0; y < text.y1 && !full; ++y)
        for (int x = text.x0; x < text.x1 && !full; ++x)
            full = Near(At(*picture, x, y), ink, 4);
    EXPECT_TRUE(full) << "the logo never reaches its colour";
}

}  // namespace
}  // namespace sdltest
