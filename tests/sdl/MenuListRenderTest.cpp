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
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/SdlFixture.h"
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

constexpr int WIDTH = 1920, HEIGHT = 1080;
constexpr long long ACCOUNT = 1001;

using testsupport::FindInTree;

class MenuListRenderTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // A local lobby that knows one account, as an earlier run would have left it.
        std::filesystem::path accounts = dir / "accounts.json";
        std::ofstream(accounts) << R"({"accounts":[{"id":1001,"pwd":"cookie-1001",)"
                                << R"("provider":"GOOGLE","token_sha256":"0","n":"Tester"}]})";
        LocalLobby::Options options;
        options.AccountsFile = accounts.string();
        lobby = std::make_unique<LocalLobby>(options);

        fonts = engine::InstallTextMeasurer(*engine_);
        engine::Services::Get<UiTimers>()->Use(&timers);
        auto port = std::make_unique<accounttest::RecordingFrontend>();
        engine::Services::Get<Frontend>()->SetPort(std::move(port));
        engine::Services::Get<Localization>()->SetLanguage("en");
        RegisterUiTemplates(engine_->resources());
        RegisterMenuScene(engine_->scenes());

        auto* client = engine::Services::Get<Client>();
        // The atlases the client's start loads: default avatars, badges, frames.
        for (const std::string& atlas :
             {client->Config().RuntimeAtlas(), client->Config().AssetsAtlas()})
            engine::Services::Get<Caches>()->LoadAtlas(atlas, "Atlases");
        client->Config().SetGameConfig(lobby->StaticUrl() + "/config.json");
        client->Config().SetStaticUrl(lobby->StaticUrl());
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", ACCOUNT}, {"pwd", "cookie-1001"}}));
        Settings::Save(Client::LAST_SERVER_KEY, lobby->ConfigJson());
        client->Connect();
        ASSERT_TRUE(StepUntil([&] { return client->IsAuthorized(); }));
        engine_->scenes().LoadSceneAsync("Menu");
        ASSERT_TRUE(StepUntil([&] { return engine_->scenes().ActiveSceneName() == "Menu"; }));
        StepSeconds(0.5f);
    }
    void TearDown() override {
        SdlTest::TearDown();
        lobby.reset();
    }

    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { engine_->Step(1.0f / 30); }, condition);
    }
    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            engine_->Step(1.0f / 60);
    }
    void Open(const std::string& screen) {
        engine::Services::Get<Navigator>()->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
        StepSeconds(0.4f);
    }
    static Scroller* ListOf(const std::string& screen) {
        for (auto* scroller : engine::FindObjectsOfType<Scroller>(true))
            for (auto* o = scroller->gameObject(); o; o = o->parent())
                if (o->name() == screen)
                    return scroller;
        return nullptr;
    }
    // The rows wholly inside the list's viewport, top to bottom.
    static std::vector<engine::GameObject*> VisibleRows(Scroller* list) {
        PixelBox viewport = ScreenBox(FindInTree(list->gameObject(), "Viewport"));
        std::vector<engine::GameObject*> rows;
        for (auto* view : list->GetAllViews())
            if (view && view->activeSelf() && viewport.Contains(ScreenBox(view)))
                rows.push_back(view);
        std::sort(rows.begin(), rows.end(),
                  [](auto* a, auto* b) { return ScreenBox(a).y0 < ScreenBox(b).y0; });
        return rows;
    }
    static std::string Bound(engine::GameObject* row, const std::string& key) {
        auto* context = row->GetComponent<DataBindContext>();
        return context && context->ContainsKey(key) ? context->Get(key).AsText() : "";
    }

    std::shared_ptr<engine::Texture> Render() {
        return engine::OffscreenRenderer(*engine_, WIDTH, HEIGHT).Render();
    }
    std::shared_ptr<engine::Texture> Shot(const std::string& name) {
        auto picture = Render();
        KeepPicture(*picture, name);
        return picture;
    }
    // What changes when the graphic is not drawn: how many pixels inside box and outside it.
    // Only the drawing goes, so a layout around it stays as it is.
    std::pair<int, int> Footprint(const engine::Texture& picture, engine::Graphic* graphic,
                                  const PixelBox& box) {
        graphic->SetEnabled(false);
        auto without = Render();
        graphic->SetEnabled(true);
        int inside = 0, outside = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (!Near(At(picture, x, y), At(*without, x, y), 8))
                    ++(box.Contains(x, y) ? inside : outside);
        return {inside, outside};
    }
    // The label draws its text inside its own rectangle, which lies inside the backdrop.
    void ExpectTextInside(const engine::Texture& picture, engine::GameObject* object,
                          const PixelBox& backdrop, int minPixels = 100) {
        SCOPED_TRACE("label " + object->name());
        auto* label = object->GetComponent<engine::Label>();
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->text().empty());
        PixelBox rect = ScreenBox(object);
        EXPECT_TRUE(backdrop.Contains(rect)) << rect << " not inside " << backdrop;
        // Bold glyphs may reach a pixel past the box at a right or left alignment.
        PixelBox ink{rect.x0 - 2, rect.y0, rect.x1 + 2, rect.y1};
        auto [inside, outside] = Footprint(picture, label, ink);
        EXPECT_GT(inside, minPixels) << "\"" << label->text() << "\" draws nothing in " << rect;
        EXPECT_EQ(outside, 0) << "\"" << label->text() << "\" draws outside " << rect;
    }
    static void ExpectNotBlank(const engine::Texture& picture) {
        Rgb first = At(picture, 0, HEIGHT - 1);
        int different = 0;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                different += !Near(At(picture, x, y), first, 8);
        EXPECT_GT(different, 1000) << "the picture is (nearly) one colour";
    }

    std::unique_ptr<LocalLobby> lobby;
    engine::ManualTimers timers;
    std::shared_ptr<engine::FontCache> fonts;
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
