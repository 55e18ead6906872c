// The chat screen with a few message rows and the two picture popups drawn offscreen with the
// shipped fonts and atlases. No golden pictures: the checks read rectangles from the objects and
// look at the pixels inside them.
#include "lobby/ChatScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "account/Caches.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "lobby/ChatItemController.h"
#include "lobby/ChatView.h"
#include "native/NativeBridge.h"
#include "platform/Plugins.h"
#include "shop/ImageSelectPopupController.h"
#include "tests/sdl/RenderFixture.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/TreeSearch.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

// The size of the drawn picture, used both to clip pixel reads and to check what touches the
// screen's edges.
constexpr int WIDTH = 1920, HEIGHT = 1080;

// Half-open box in screen pixels: x1 and y1 lie just outside it, so the width is x1 - x0. y grows
// downwards.
struct PixelRect {
    int x0, y0, x1, y1;
};
// Rounds the edges rather than the size, so boxes that share an edge still meet. With x 10.4 and
// width 20.4 the box runs from 10 to 31. The object must exist and have a RectTransform.
PixelRect ScreenBox(engine::GameObject* object) {
    engine::Rect r = object->TransformAs<engine::RectTransform>()->ScreenRect();
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.x + r.width)),
            static_cast<int>(std::lround(r.y + r.height))};
}
// Scales channels from 0..1 to 0..255 with rounding, so 0.5 becomes 128; alpha is dropped.
Rgb ToRgb(engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}
// Pixels of the box that differ from the colour.
int Differing(const engine::Texture& picture, const PixelRect& box, Rgb colour) {
    // The box is clipped to the picture first: one from 1900 to 1940 is read from 1900 to 1919,
    // and one wholly outside gives 0. A difference within the tolerance of 8 does not count, which
    // absorbs small rounding in the drawing.
    int n = 0;
    for (int y = std::max(0, box.y0); y < std::min(HEIGHT, box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(WIDTH, box.x1); ++x)
            n += !Near(At(picture, x, y), colour, 8);
    return n;
}

// Builds a chat message as the row controller takes it. The text goes into "m" as serialised JSON,
// not as the bare string.
Json Text(std::int64_t id, std::int64_t from, const std::string& text) {
    return Json::Object({{"id", id},
                         {"f", from},
                         {"to", 1},
                         {"d", 1700000000},
                         {"t", 1},
                         {"m", Json(text).ToString()}});
}

// Prepares what both tests draw with: the atlases, a fake native host, the plug-ins and a canvas.
// The host is set before the plug-ins are initialised.
class ChatRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Services::Get<Caches>()->LoadAtlas("Runtime", "Atlases");
        // The native text field of the screen registers with its plug-in.
        engine::Services::Get<native::NativeBridge>()->SetHost(std::make_shared<FakeNativeHost>());
        engine::Services::Get<Plugins>()->Init(Config().PluginsList());
        canvas = engine::CreateCanvas("Canvas");
    }

    // Not owned here; null until SetUp has run.
    engine::GameObject* canvas = nullptr;
};

TEST_F(ChatRenderTest, TheScreenShowsItsBarListInputAndRowsOfBothSides) {
    auto* screen =
        engine::Instantiate(eng().resources().LoadTemplate(ChatScreen::TEMPLATE), canvas);
    screen->SetActive(true);
    auto* view = screen->GetComponent<ChatView>();
    // The box height of 178 checked further down belongs to a single line of input.
    view->SetInputBoxLines(1);
    // The title reaches the Header label through the data binding, which the header check below
    // relies on.
    screen->GetComponent<DataBindContext>()->Set("header", "Chat with Alma");

    // Two rows as the list places them: the partner's on the left, the player's on the right.
    auto* content = testsupport::FindInTree(screen, "Content");
    ASSERT_NE(content, nullptr);
    const char* texts[] = {"Hello there, see www.example.org", "Hi!"};
    engine::GameObject* rows[2];
    for (int i = 0; i < 2; ++i) {
        rows[i] =
            engine::Instantiate(eng().resources().LoadTemplate(ChatScreen::ROW_TEMPLATE), content);
        auto& rect = *rows[i]->TransformAs<engine::RectTransform>();
        // Anchored to the top edge and stretched across the content's width, with the pivot at the
        // top centre. The size delta therefore adds nothing to the width and sets the height to
        // 104. The rows start at -10 and -130, which leaves a gap of 16 between them.
        rect.SetAnchors({0, 1}, {1, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({0, 104});
        rect.SetAnchoredPosition({0, -10 - 120.0f * i});
        // Row 0 is message 1 from user 2, the opponent; row 1 is message 2 from user 1, the
        // player. The side is passed explicitly and has to agree with the sender.
        rows[i]->GetComponent<ChatItemController>()->SetData(
            nullptr, Text(i + 1, i == 0 ? 2 : 1, texts[i]), 104,
            i == 0 ? ChatMessageSide::OPPONENT : ChatMessageSide::MY);
    }
    // Nothing is stepped between the shot and the rectangles read below, so the boxes match the
    // picture.
    StepSeconds(0.2f);
    auto picture = Shot("chat-screen");

    PixelRect box = ScreenBox(testsupport::FindInTree(screen, "InputBox"));
    EXPECT_EQ(box.y1, HEIGHT);
    EXPECT_EQ(box.y1 - box.y0, 178);
    // Counts pixels that are not the plain background; an empty box would give about 0.
    EXPECT_GT(Differing(*picture, ScreenBox(testsupport::FindInTree(screen, "Input")),
                        ToRgb(Theme::BACKGROUND_LIGHT)),
              1000)
        << "the text field is drawn on the box";
    PixelRect bar = ScreenBox(testsupport::FindInTree(screen, "TopBar"));
    EXPECT_EQ(bar.y0, 0);
    auto* header = testsupport::FindInTree(screen, "Header");
    EXPECT_GT(Differing(*picture, ScreenBox(header), ToRgb(Theme::BACKGROUND_LIGHT)), 100)
        << "the header carries its title";

    PixelRect theirs = ScreenBox(testsupport::FindInTree(rows[0], "Bubble"));
    PixelRect mine = ScreenBox(testsupport::FindInTree(rows[1], "Bubble"));
    EXPECT_LT(theirs.x0, WIDTH / 2) << "the partner's bubble hangs on the left";
    EXPECT_GT(mine.x0, WIDTH / 2) << "the player's bubble hangs on the right";
    // The player's bubble must end within 10 pixels of the right edge, at 1910 or beyond.
    EXPECT_GE(mine.x1, WIDTH - 10);
    EXPECT_LE(theirs.x1 - theirs.x0, 640);
    // The player's bubble holds only a short text, so it needs fewer differing pixels than the
    // partner's.
    EXPECT_GT(Differing(*picture, theirs, ToRgb(Theme::BACKGROUND)), 500);
    EXPECT_GT(Differing(*picture, mine, ToRgb(Theme::BACKGROUND)), 100);
}

TEST_F(ChatRenderTest, ThePicturePopupsShowTheirPanelsAndButtons) {
    // Both popups go through the same checks, and the trace names the one that failed.
    for (const std::string& path : {Config().ImageSelectPopup(), Config().PreviewImagePopup}) {
        SCOPED_TRACE(path);
        engine::Services::Get<Popup>()->Custom(path, Json::Object({{"id", "none"}}),
                                               PopupTransition::DEFAULT, true, nullptr);
        StepSeconds(0.6f);
        // The shot is named after the part of the path behind its first slash; without a slash
        // npos + 1 is 0 and the whole path is used.
        auto picture = Shot(path.substr(path.find('/') + 1));
        auto* panel = testsupport::FindInTree(
            engine::FindObjectOfType<CustomPopupView>(true)->gameObject(), "Panel");
        ASSERT_NE(panel, nullptr);
        PixelRect box = ScreenBox(panel);
        EXPECT_GT(box.x0, 0);
        EXPECT_LT(box.x1, WIDTH);
        // Samples one pixel on the panel's vertical centre line, 10 pixels below its top edge.
        Rgb middle = At(*picture, (box.x0 + box.x1) / 2, box.y0 + 10);
        EXPECT_TRUE(Near(middle, ToRgb(Theme::PANEL), 8)) << "the panel is drawn";
        // The names cover both popups together, so a button that this popup lacks is skipped
        // rather than failed.
        for (const char* button : {"CameraButton", "GalleryButton", "SaveButton"}) {
            auto* object = testsupport::FindInTree(panel, button);
            if (!object)
                continue;
            PixelRect b = ScreenBox(object);
            // Edges may touch, but no side of the button may stick out of the panel.
            EXPECT_TRUE(b.x0 >= box.x0 && b.x1 <= box.x1 && b.y0 >= box.y0 && b.y1 <= box.y1)
                << button << " lies on the panel";
            EXPECT_GT(Differing(*picture, b, ToRgb(Theme::PANEL)), 1000) << button;
            auto* caption = testsupport::FindInTree(object, "Text");
            ASSERT_NE(caption, nullptr);
            // rfind with position 0 tests only the start of the string and gives 0 when it
            // matches. A caption still beginning with "chat." would be showing its key instead of
            // the text.
            EXPECT_NE(caption->GetComponent<engine::Label>()->text().rfind("chat.", 0), 0u)
                << "the caption has its text";
        }
        // The next pass finds its popup by type, so this one is hidden and given time to go before
        // another opens.
        engine::Services::Get<Popup>()->HideCustom();
        StepSeconds(0.6f);
    }
}

}  // namespace
}  // namespace sdltest
