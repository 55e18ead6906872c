// The leaderboards and points history screens drawn offscreen with the shipped fonts and
// atlases, filled by the local lobby (tools/local-server) through the real client. No golden
// pictures: the checks read the rectangles from the objects and look at the pixels inside and
// around them; a label's pixels are found by drawing once more with its text emptied.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "lobby/menu/HistoryItemController.h"
#include "lobby/menu/LeaderItemController.h"
#include "lobby/menu/LeadersScreen.h"
#include "tests/account/AccountFixture.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/sdl/MenuSceneFixture.h"
#include "tests/sdl/PixelBox.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

using testsupport::FindInTree;

class MenuListRenderTest : public MenuSceneTest {
protected:
    static std::string Bound(engine::GameObject* row, const std::string& key) {
        auto* context = row->GetComponent<DataBindContext>();
        return context && context->ContainsKey(key) ? context->Get(key).AsText() : "";
    }

    static void ExpectNotBlank(const engine::Texture& picture) {
        Rgb first = At(picture, 0, HEIGHT - 1);
        int different = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                different += !Near(At(picture, x, y), first, 8);
        EXPECT_GT(different, 1000) << "the picture is (nearly) one colour";
    }
};

TEST_F(MenuListRenderTest, LeadersShowTabsToggleAndRowsOfTheLocalBoard) {
    Settings::Save(LeadersScreen::TOP_STATE, 1);  // from the first place
    Open(ScreensNames::LEADERS);
    Scroller* list = ListOf(ScreensNames::LEADERS);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil([&] { return list->Count() == LocalLobby::LEADERS_PAGE; }));
    // The players' names come from the local lobby's public info.
    ASSERT_TRUE(StepUntil([&] {
        auto rows = VisibleRows(list);
        return rows.size() >= 3 && Bound(rows[0], "name") != LeaderItemController::UNKNOWN_NAME &&
               Bound(rows[2], "name") != LeaderItemController::UNKNOWN_NAME;
    }));
    StepSeconds(1.0f);
    auto picture = Shot("leaders");
    ExpectNotBlank(*picture);
    engine::GameObject* screen = FindInTree(list->gameObject()->parent(), "Bar")->parent();

    // The bar spans the top; its title sits in it.
    engine::GameObject* bar = FindInTree(screen, "Bar");
    PixelBox barBox = ScreenBox(bar);
    EXPECT_EQ(barBox.y0, 0);
    EXPECT_EQ(barBox.x0, 0);
    EXPECT_EQ(barBox.x1, WIDTH);
    EXPECT_TRUE(Near(At(*picture, 300, barBox.MidY()), ToRgb(Theme::BACKGROUND_LIGHT)));
    ExpectTextInside(*picture, FindInTree(bar, "Title"), barBox);

    // The selected tab is filled, the other one only outlined; both captions inside them.
    PixelBox rating = ScreenBox(FindInTree(screen, "RatingTab"));
    PixelBox points = ScreenBox(FindInTree(screen, "PointsTab"));
    EXPECT_GT(points.x0, rating.x1);
    EXPECT_TRUE(barBox.y1 <= rating.y0) << rating;
    EXPECT_TRUE(Near(At(*picture, rating.x0 + 14, rating.MidY()), ToRgb(Theme::SECONDARY), 6))
        << At(*picture, rating.x0 + 14, rating.MidY());
    EXPECT_FALSE(Near(At(*picture, points.x0 + 14, points.MidY()), ToRgb(Theme::SECONDARY), 40))
        << At(*picture, points.x0 + 14, points.MidY());
    ExpectTextInside(*picture, FindInTree(FindInTree(screen, "RatingTab"), "Text"), rating);
    ExpectTextInside(*picture, FindInTree(FindInTree(screen, "PointsTab"), "Text"), points);
    PixelBox toggle = ScreenBox(FindInTree(screen, "TopToggle"));
    ExpectTextInside(*picture, FindInTree(FindInTree(screen, "TopToggle"), "Text"), toggle);

    // Rows lie in the list, one under the other, each with its texts inside its band; only the
    // first place carries the mark.
    PixelBox panel = ScreenBox(list->gameObject());
    auto rows = VisibleRows(list);
    ASSERT_GE(rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PixelBox band = ScreenBox(rows[i]);
        EXPECT_TRUE(panel.Contains(band)) << band << " not in " << panel;
        if (i > 0) {
            EXPECT_GT(band.y0, ScreenBox(rows[i - 1]).y1 - 1);
        }
        EXPECT_EQ(Bound(rows[i], "place"), "#" + std::to_string(i + 1));
        for (const char* name : {"Place", "Name", "Rating"})
            ExpectTextInside(*picture, FindInTree(rows[i], name), band);
        engine::GameObject* mark = FindInTree(rows[i], "TopRating");
        EXPECT_EQ(mark->activeSelf(), i == 0);
        if (i == 0) {
            auto [inside, outside] =
                Footprint(*picture, mark->GetComponent<engine::Image>(), ScreenBox(mark));
            EXPECT_GT(inside, 1000);
            EXPECT_EQ(outside, 0);
        }
        // The avatar's default picture draws inside the row.
        engine::GameObject* avatar = FindInTree(rows[i], "Avatar");
        EXPECT_TRUE(band.Contains(ScreenBox(avatar))) << ScreenBox(avatar);
    }
    EXPECT_TRUE(Near(At(*picture, ScreenBox(rows[0]).x0 + 12, ScreenBox(rows[0]).MidY()),
                     ToRgb(Theme::BACKGROUND_LIGHT), 6));
}

TEST_F(MenuListRenderTest, HistoryShowsDatedRowsWithTheirChangeAndIcon) {
    Open(ScreensNames::HISTORY);
    Scroller* list = ListOf(ScreensNames::HISTORY);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil([&] { return list->Count() == 30; }));
    StepSeconds(1.0f);
    auto picture = Shot("history");
    ExpectNotBlank(*picture);

    PixelBox panel = ScreenBox(list->gameObject());
    auto rows = VisibleRows(list);
    ASSERT_GE(rows.size(), 3u);
    // The local lobby's first changes: +250, then -250.
    EXPECT_EQ(Bound(rows[0], "count"), "+250");
    EXPECT_EQ(Bound(rows[1], "count"), "-250");
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PixelBox band = ScreenBox(rows[i]);
        EXPECT_TRUE(panel.Contains(band)) << band;
        for (const char* name : {"Date", "Id", "Count"})
            ExpectTextInside(*picture, FindInTree(rows[i], name), band);
        engine::GameObject* icon = FindInTree(rows[i], "Icon");
        auto* image = icon->GetComponent<engine::Image>();
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_EQ(image->sprite->name,
                  i == 1 ? HistoryItemController::LOSE_ICON : HistoryItemController::WIN_ICON);
        PixelBox iconBox = ScreenBox(icon);
        EXPECT_TRUE(band.Contains(iconBox)) << iconBox;
        auto [inside, outside] = Footprint(*picture, image, iconBox);
        EXPECT_GT(inside, 500);
        EXPECT_EQ(outside, 0);
        // The count stands just before its icon.
        PixelBox count = ScreenBox(FindInTree(rows[i], "Count"));
        EXPECT_LT(count.x1, iconBox.x0 + 1);
    }
    // A loss is written dimmer than a gain.
    auto* gain = FindInTree(rows[0], "Count")->GetComponent<engine::Label>();
    auto* loss = FindInTree(rows[1], "Count")->GetComponent<engine::Label>();
    EXPECT_FLOAT_EQ(gain->color.a, 1);
    EXPECT_FLOAT_EQ(loss->color.a, 0.5f);
}

}  // namespace
}  // namespace sdltest
