// The points store drawn offscreen from the local lobby's catalogue, through the real client:
// the screen with the ad item and the packs, and the cooldown message the lobby's second
// request for free points brings. No golden pictures: the texts fit their rectangles, the rows
// lie inside the list one under the other on their card, each row shows the button of its kind
// in its colour, and the balances read the lobby's amounts.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered picture there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/User.h"
#include "app/App.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/input/EventSystem.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "native/NativeBridge.h"
#include "shop/points/PointItemController.h"
#include "shop/points/PointsScreen.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/LobbyClientFixture.h"
#include "tests/sdl/PixelBox.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace sdltest {
namespace {

class PointsRenderTest : public LobbyClientTest {
protected:
    PointsRenderTest() : LobbyClientTest("points-render") {}

    void SetUp() override {
        Launch(Accounts());
        ASSERT_TRUE(SignIn(Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}),
                           [] { return engine::Services::Get<User>()->Points() == 1000; }));
        StepSeconds(2.5f);  // the start-up's notices are gone
    }

    // Every shown text fits its rectangle, on screen and inside the object it is written on.
    static void ExpectTextsFit(engine::GameObject* root) {
        const PixelBox screen{0, 0, WIDTH, HEIGHT};
        int texts = 0;
        for (auto* label : root->GetComponentsInChildren<engine::Label>(false)) {
            if (label->text().empty())
                continue;
            ++texts;
            SCOPED_TRACE(label->gameObject()->name() + " \"" + label->text() + "\"");
            PixelBox rect = ScreenBox(label->gameObject());
            EXPECT_TRUE(screen.Grown(1).Contains(rect)) << rect;
            EXPECT_LE(label->preferredHeight(), rect.Height() + 1) << rect;
            if (engine::GameObject* parent = label->gameObject()->parent()) {
                EXPECT_TRUE(ScreenBox(parent).Grown(1).Contains(rect))
                    << rect << " in " << ScreenBox(parent);
            }
        }
        EXPECT_GT(texts, 0);
    }
};

TEST_F(PointsRenderTest, TheStoreShowsTheAdItemAndThePacksThenTheCooldownMessage) {
    auto* navigator = engine::Services::Get<Navigator>();
    navigator->Screen("Points", Json(), ScreenTransition::DEFAULT, true);
    auto* screen = engine::FindObjectOfType<PointsScreen>(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(StepUntil([&] { return screen->ListData().Size() == 2; }));
    StepSeconds(1.0f);  // past the slide and the rows' first fill

    auto picture = Shot("points");
    ExpectTextsFit(screen->gameObject());
    Scroller* list = screen->GroupsList.Get();
    ASSERT_NE(list, nullptr);
    const PixelBox area = ScreenBox(list->gameObject());
    std::vector<PointItemController*> rows;
    for (auto* view : list->GetAllViews())
        if (view->activeSelf())
            rows.push_back(view->GetComponent<PointItemController>());
    ASSERT_EQ(rows.size(), 2u);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
        return ScreenBox(a->gameObject()).y0 < ScreenBox(b->gameObject()).y0;
    });
    // The ad item sorts first (key 0), the pack after it.
    EXPECT_TRUE(rows[0]->IsAds());
    EXPECT_FALSE(rows[1]->IsAds());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const PixelBox box = ScreenBox(rows[i]->gameObject());
        EXPECT_TRUE(area.Grown(1).Contains(box)) << box << " in " << area;
        if (i > 0) {
            EXPECT_GE(box.y0, ScreenBox(rows[i - 1]->gameObject()).y1);
        }
        EXPECT_TRUE(
            Near(At(*picture, box.x0 + 12, box.y0 + 12), ToRgb(Theme::BACKGROUND_LIGHT), 6));
        // Only the button of the row's kind shows, in its own colour at its rounded end.
        const char* shown = rows[i]->IsAds() ? "WatchButton" : "BuyButton";
        const char* hidden = rows[i]->IsAds() ? "BuyButton" : "WatchButton";
        engine::GameObject* button = nullptr;
        for (auto* child : rows[i]->gameObject()->Children()) {
            if (child->name() == shown)
                button = child;
            if (child->name() == hidden) {
                EXPECT_FALSE(child->activeSelf());
            }
        }
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeSelf());
        const PixelBox b = ScreenBox(button);
        EXPECT_TRUE(box.Contains(b)) << b << " in " << box;
        const Rgb colour = ToRgb(rows[i]->IsAds() ? Theme::SECONDARY : Theme::PRIMARY);
        EXPECT_TRUE(Near(At(*picture, b.x1 - 20, b.MidY()), colour, 8))
            << At(*picture, b.x1 - 20, b.MidY());
    }
    auto* context = screen->gameObject()->GetComponent<DataBindContext>();
    EXPECT_EQ(context->Get("points").ToText(), "1 000");
    EXPECT_EQ(context->Get("gems").ToText(), "10");

    // No ad network on a desktop: the lobby grants points, then holds the next grant back.
    auto tapAd = [&] {
        for (auto* child : rows[0]->gameObject()->Children())
            if (child->name() == "WatchButton")
                engine::Services::Get<engine::EventSystem>()->SendClick(child);
    };
    tapAd();
    ASSERT_TRUE(StepUntil([&] { return context->Get("points").ToText() == "1 050"; }));
    StepSeconds(0.5f);
    tapAd();
    auto* popup = engine::Services::Get<Popup>();
    ASSERT_TRUE(StepUntil([&] {
        engine::GameObject* dialog = popup->DialogObject();
        return dialog && dialog->activeInHierarchy();
    }));
    StepSeconds(1.0f);
    auto message = Shot("points-cooldown");
    ExpectTextsFit(popup->DialogObject());
    std::string texts;
    for (auto* label : popup->DialogObject()->GetComponentsInChildren<engine::Label>(false))
        texts += label->text() + "\n";
    EXPECT_NE(texts.find("The next video can be watched in 4 minutes"), std::string::npos) << texts;
    (void)message;
}

}  // namespace
}  // namespace sdltest
