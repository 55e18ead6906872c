// The lobby's screens and popups drawn offscreen with the shipped fonts and atlases, filled from
// the local lobby (tools/local-server) over the real connector: the client signs in there, looks
// up its tables and shows them. No golden pictures: the checks read the rectangles from the
// objects and look at the pixels inside and around them, as the template render test does.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "account/UserTools.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/tables/GameItemController.h"
#include "lobby/tables/GamesScreen.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "tests/sdl/LabelPixels.h"
#include "tests/sdl/LocalLobbyClient.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/RenderFixture.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

// Signs a client in at a local lobby, opens the tables list, the create screen and four popups,
// and checks where their objects lie and what colour the pixels there have. The fixture loads the
// menu scene afresh for each test. A test then opens something through the navigator, the popup or
// the client, steps the engine until data and transitions have settled, and takes a picture with
// Shot. The rectangles are read from the live objects afterwards, so the engine must not be
// stepped between Shot and the checks that use the picture.
constexpr int WIDTH = 1920, HEIGHT = 1080;

// The whole picture as a box; a rectangle that leaves it on any side fails the Contains checks
// below.
const PixelBox SCREEN{0, 0, WIDTH, HEIGHT};

class LobbyRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        RegisterMenuScene(engine_->scenes());
        // An empty builder stands under this name, so loading "Game" here builds no objects.
        engine_->scenes().Register("Game", [](engine::Scene&) {});
        // The config is kept as a pointer because PopupsSitOnTheirPanels takes its popups from it
        // later.
        config = &UseLocalLobby(local, host);
        SignIn();
        engine_->scenes().LoadSceneAsync("Menu");
        // The load is asynchronous; these steps give it time to finish before the lookups below,
        // whose pointers the tests go on using.
        StepSeconds(0.5f);
        navigator = engine::Services::Get<Navigator>();
        popup = engine::Services::Get<Popup>();
    }
    void TearDown() override {
        // The engine has to go first: local, host and timers belong to this class and are
        // destroyed before the base's members, so an engine left to the base would outlive the
        // lobby and the host it was given.
        engine_.reset();
        SdlTest::TearDown();
    }

    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil([this] { engine_->Step(1.0f / 60); }, done);
    }
    // Registers an account on the local lobby and signs in with it, as the client does.
    void SignIn() {
        auto* connector = engine::Services::Get<Connector>();
        // The manual timers go in before Use hands out the user connection, so the connector has
        // them from the start of the sign-in.
        connector->SetTimers(timers);
        user = connector->Use(Connector::USER);
        Json account;
        // The callback keeps the engine running while the helper waits for the lobby's answers. If
        // the helper fails fatally, the macro returns from SignIn, account is not read and
        // accountId keeps its -1.
        ASSERT_NO_FATAL_FAILURE(SignInAtLobby(
            *user, local.LobbyPort(), "render-token", [this] { engine_->Step(1.0f / 60); },
            account));
        accountId = account[0].AsInt64();
    }

    // The label draws its text inside its rectangle and nowhere else, and the rectangle lies
    // inside the backdrop.
    void ExpectTextInside(const engine::Texture& picture, engine::GameObject* object,
                          const PixelBox& backdrop, int minPixels = 40) {
        // The callback lets the helper draw the scene again, so that it can tell the label's own
        // pixels from what lies behind them; at least minPixels of them are required.
        ExpectLabelInside(picture, object, backdrop, minPixels, [this] { return Render(); });
    }
    // Children of the parent that are shown, in order, do not overlap and lie inside it.
    static void ExpectStacked(engine::GameObject* parent, bool vertical) {
        PixelBox outer = ScreenBox(parent);
        std::vector<PixelBox> boxes;
        for (engine::GameObject* child : parent->Children())
            if (child->activeSelf())
                boxes.push_back(ScreenBox(child));
        // Comparing neighbours is enough: if each box starts at or after the end of the one
        // before, boxes further apart cannot overlap either. Shared edges are allowed, so with
        // vertical set 100..180 followed by 180..260 passes, while a second box starting at 179
        // fails. A parent with no shown children passes without a check.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(SCREEN.Contains(boxes[i])) << boxes[i];
            EXPECT_TRUE(outer.Contains(boxes[i])) << boxes[i] << " not inside " << outer;
            if (i == 0)
                continue;
            if (vertical)
                EXPECT_GE(boxes[i].y0, boxes[i - 1].y1) << boxes[i] << " over " << boxes[i - 1];
            else
                EXPECT_GE(boxes[i].x0, boxes[i - 1].x1) << boxes[i] << " over " << boxes[i - 1];
        }
    }
    // The popup's panel sits mid-screen, wholly on it, and its title and buttons lie on it.
    void ExpectPopup(const engine::Texture& picture, const std::vector<std::string>& labels,
                     const std::vector<std::string>& controls) {
        engine::GameObject* root = popup->CustomObject();
        // A failed assertion leaves only this helper; the caller's loop goes on to the next popup.
        ASSERT_NE(root, nullptr);
        PixelBox panel = ScreenBox(testsupport::FindInTree(root, "Panel"));
        // The middle is 960 across and 540 down; one pixel either way is allowed, as a panel of
        // odd size cannot be centred exactly.
        EXPECT_NEAR(panel.MidX(), WIDTH / 2, 1) << panel;
        EXPECT_NEAR(panel.MidY(), HEIGHT / 2, 1) << panel;
        EXPECT_TRUE(SCREEN.Contains(panel)) << panel;
        // The shade darkens what lies around the panel.
        Rgb corner = At(picture, 4, 4);
        // The three channels together must stay below 120, an average of 40: a corner of 30, 35,
        // 45 adds up to 110 and passes although its last channel is above 40.
        EXPECT_LT(corner.r + corner.g + corner.b, 3 * 40) << corner;
        for (const std::string& name : controls) {
            SCOPED_TRACE(name);
            engine::GameObject* control = testsupport::FindInTree(root, name);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(panel.Contains(ScreenBox(control))) << ScreenBox(control);
        }
        for (const std::string& name : labels)
            ExpectTextInside(picture, testsupport::FindInTree(root, name), panel);
    }

    // Lives as long as the fixture, and the test framework makes a new fixture for each test, so
    // each one starts from the lobby's default tables.
    LocalLobby local{LocalLobby::Options{}};
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::shared_ptr<engine::ManualTimers> timers = std::make_shared<engine::ManualTimers>();
    // This pointer and the other raw ones below are borrowed, filled in during SetUp and not to be
    // used once TearDown has destroyed the engine.
    Config* config = nullptr;
    Connection* user = nullptr;
    long long accountId = -1;
    Navigator* navigator = nullptr;
    Popup* popup = nullptr;
};

TEST_F(LobbyRenderTest, TableListShowsTheLocalTablesRowByRow) {
    navigator->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    auto* screen = engine::FindObjectOfType<GamesScreen>(true);
    ASSERT_NE(screen, nullptr);
    // The local lobby's open tables with free seats, under the default filters.
    ASSERT_TRUE(Until([&] { return screen->ListData() && screen->ListData().Size() == 3; }));
    StepSeconds(0.6f);
    auto picture = Shot("lobby-games");
    engine::GameObject* root = engine::FindObjectOfType<GamesScreen>(true)->gameObject();

    engine::GameObject* barObject = testsupport::FindInTree(root, "TopBar");
    PixelBox bar = ScreenBox(barObject);
    EXPECT_EQ(bar.y0, 0);
    EXPECT_EQ(bar.x1 - bar.x0, WIDTH);
    // The point (1560, 20) has to be bare bar: a title or button that grows over it changes the
    // colour read here.
    EXPECT_TRUE(Near(At(*picture, WIDTH / 2 + 600, 20), ToRgb(Theme::BACKGROUND_LIGHT)));
    ExpectTextInside(*picture, testsupport::FindInTree(barObject, "Title"), bar);
    PixelBox filters = ScreenBox(testsupport::FindInTree(root, "FiltersButton"));
    EXPECT_TRUE(bar.Contains(filters)) << filters;

    // The scroller may also hand back views that are switched off, and its order is not relied on;
    // the shown ones are collected and then sorted by their top edge, so that index 0 is the
    // topmost row.
    std::vector<engine::GameObject*> rows;
    for (engine::GameObject* view :
         testsupport::FindInTree(root, "List")->GetComponent<Scroller>()->GetAllViews())
        if (view->activeSelf())
            rows.push_back(view);
    ASSERT_EQ(rows.size(), 3u);
    std::sort(rows.begin(), rows.end(),
              [](auto* a, auto* b) { return ScreenBox(a).y0 < ScreenBox(b).y0; });
    // The number before the slash agrees with the names in the same row: "2/4" goes with the two
    // names "Boris, Chen".
    const std::vector<std::string> players = {"1/2", "2/4", "1/3"};
    const std::vector<std::string> names = {"Anna", "Boris, Chen", "Dana"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PixelBox band = ScreenBox(testsupport::FindInTree(rows[i], "Band"));
        // The height is compared exactly, which holds only while one layout unit is one pixel of
        // the picture.
        EXPECT_EQ(ScreenBox(rows[i]).y1 - ScreenBox(rows[i]).y0, GamesScreen::ITEM_HEIGHT);
        // Touching the bar is allowed: with the bar ending at 120, a band starting at 120 passes
        // and one at 119 fails.
        EXPECT_GT(band.y0, bar.y1 - 1) << "below the bar";
        EXPECT_TRUE(SCREEN.Contains(band)) << band;
        EXPECT_TRUE(Near(At(*picture, band.MidX(), band.y0 + 6), ToRgb(Theme::BACKGROUND_LIGHT)));
        if (i > 0) {
            // Stricter than ExpectStacked: bands that merely touch fail, so a gap of at least one
            // pixel must show between rows.
            EXPECT_GT(band.y0, ScreenBox(testsupport::FindInTree(rows[i - 1], "Band")).y1);
        }
        EXPECT_EQ(testsupport::LabelTextInTree(rows[i], "players", "?"), players[i]);
        EXPECT_EQ(testsupport::LabelTextInTree(rows[i], "names", "?"), names[i]);
        ExpectStacked(testsupport::FindInTree(rows[i], "Band"), false);
    }
    // The middle row is taken for the pixel check because its names text is the longest of the
    // three.
    ExpectTextInside(*picture, testsupport::FindInTree(rows[1], "names"),
                     ScreenBox(testsupport::FindInTree(rows[1], "Band")));
    ExpectTextInside(*picture, testsupport::FindInTree(rows[1], "bet"),
                     ScreenBox(testsupport::FindInTree(rows[1], "Band")));
    EXPECT_TRUE(testsupport::FindInTree(rows[1], "blitz")->activeSelf());
    EXPECT_FALSE(testsupport::FindInTree(rows[0], "blitz")->activeSelf());
    EXPECT_TRUE(testsupport::FindInTree(rows[2], "private")->activeSelf());
}

TEST_F(LobbyRenderTest, CreateScreenLaysItsRowsOutOneUnderTheOther) {
    navigator->Screen("Create", Json(), ScreenTransition::DEFAULT, true);
    StepSeconds(0.6f);
    auto picture = Shot("lobby-create");
    // The games screen serves as the way in: the create screen is searched for from that screen's
    // parent downwards.
    engine::GameObject* root = testsupport::FindInTree(
        engine::FindObjectOfType<GamesScreen>(true)->gameObject()->parent(), "Create");
    ASSERT_NE(root, nullptr);
    engine::GameObject* params = testsupport::FindInTree(root, "Params");
    ExpectStacked(params, true);
    PixelBox bar = ScreenBox(testsupport::FindInTree(root, "TopBar"));
    EXPECT_GE(ScreenBox(params->Child(0)).y0, bar.y1);
    PixelBox create = ScreenBox(testsupport::FindInTree(root, "CreateButton"));
    // One pixel of overlap is tolerated: with the rows ending at 900, a button starting at 899
    // passes and one at 898 fails.
    EXPECT_GE(create.y0, ScreenBox(params).y1 - 1);
    EXPECT_TRUE(SCREEN.Contains(create)) << create;
    // The chosen seat count is a filled pill, the others only outlined.
    engine::GameObject* players = testsupport::FindInTree(params, "Players");
    PixelBox chosen = ScreenBox(testsupport::FindInTree(players, "Choice1"));
    PixelBox other = ScreenBox(testsupport::FindInTree(players, "Choice0"));
    // Both pills are sampled at the same place, 30 pixels in from the left edge at half height, so
    // the fill is what tells them apart. The check relies on Choice1 being chosen when the screen
    // opens.
    EXPECT_TRUE(Near(At(*picture, chosen.x0 + 30, chosen.MidY()), ToRgb(Theme::PRIMARY), 8));
    EXPECT_FALSE(Near(At(*picture, other.x0 + 30, other.MidY()), ToRgb(Theme::PRIMARY), 8));
    for (const char* row : {"Bet", "Players", "Speed", "Blitz", "Type", "Code"}) {
        SCOPED_TRACE(row);
        engine::GameObject* object = testsupport::FindInTree(params, row);
        ExpectStacked(testsupport::FindInTree(object, "Controls"), false);
    }
    ExpectTextInside(*picture,
                     testsupport::FindInTree(testsupport::FindInTree(params, "Speed"), "Label"),
                     ScreenBox(testsupport::FindInTree(params, "Speed")));
    // Nothing has been entered at this point, so this is the bet the screen starts with.
    EXPECT_EQ(testsupport::LabelTextInTree(root, "bet", "?"), "100");
}

TEST_F(LobbyRenderTest, PopupsSitOnTheirPanels) {
    // The invitation to the local lobby's first table, from its first player.
    Json tables = Json::Parse(local.TablesJson());
    Json first = tables[0];
    // A table entry holds its id at index 0 and its details at index 1; both go into the
    // invitation below.
    Json info = first[1];
    info.Set("p", "");
    Json contacts = engine::Services::Get<User>()->ContactsList();
    contacts.Add(Json::Object({{"id", accountId}, {"t", 3}}));

    // The opening is kept as a function so that each popup appears only when its turn comes in the
    // loop. The name serves both as the trace text and as the picture's name.
    struct Case {
        std::string name;
        std::function<void()> open;
        std::vector<std::string> labels;
        std::vector<std::string> controls;
    };
    const std::vector<Case> cases = {
        {"lobby-filters",
         [&] { popup->Custom(config->FiltersPopup, PopupTransition::DEFAULT, true, nullptr); },
         {"Title", "min", "max"},
         {"BetSlider", "Players", "Types", "Privacy", "Speed", "Blitz", "Full", "ApplyButton"}},
        {"lobby-password",
         [&] { popup->Custom(config->PasswordPopup(), PopupTransition::DEFAULT, true, nullptr); },
         {"Title"},
         {"Places", "Key0", "Key5", "Key9", "EraseKey", "DoneKey"}},
        {"lobby-invitation",
         [&] {
             // The invitation goes in through the client's own handler instead of popup->Custom,
             // so the path from message to popup is exercised too. The array holds the inviting
             // player's id, the table's id and the table's details.
             engine::Services::Get<Client>()->OnGameInvite(
                 Json::Array({accountId, first[0], info}));
         },
         {"Title", "name", "players", "bet"},
         {"Avatar", "Table", "AcceptButton", "Close"}},
        {"lobby-invite-friends",
         [&] { popup->Custom(config->InvitesListPopup, PopupTransition::DEFAULT, true, nullptr); },
         {"Title"},
         {"List", "Close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        StepSeconds(1.0f);
        // The players' info comes from the local lobby's web server.
        Until([&] {
            engine::GameObject* name = testsupport::FindInTree(popup->CustomObject(), "name");
            // A popup without a "name" object is ready at once; one that has it is waited for
            // until the text is no longer the placeholder "Unknown".
            return !name || testsupport::LabelTextInTree(name->parent(), "name", "") != "Unknown";
        });
        StepSeconds(0.2f);
        auto picture = Shot(c.name);
        ExpectPopup(*picture, c.labels, c.controls);
        // The popup is closed and given half a second to go, so that CustomObject in the next
        // round refers to the next popup and not to this one.
        popup->HideCustom();
        StepSeconds(0.5f);
    }
}

}  // namespace
}  // namespace sdltest
