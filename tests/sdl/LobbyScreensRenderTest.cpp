// The lobby's menu screens drawn offscreen with the shipped fonts and atlases, filled from the
// local lobby (tools/local-server): a player registered and signed in there, its public info,
// the news and rules pages and the list of other games with their icons. The desktop's native
// side sends the pages to the system's browser (recorded here). No golden pictures: the checks
// read rectangles from the objects and look at the pixels inside and around them; a label's
// pixels are found by drawing once more with its text emptied.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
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
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Http.h"
#include "foundation/Localization.h"
#include "foundation/Utils.h"
#include "lobby/ListGameItemController.h"
#include "lobby/PlainScreen.h"
#include "native/DesktopHost.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "tests/sdl/LabelPixels.h"
#include "tests/sdl/LocalLobbyClient.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/RenderFixture.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Navigator.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

// Signs a player in at a local lobby, opens the menu and checks the main screen, the news and
// rules pages and the list of other games, then that each named menu screen has a view of its own.
// SetUp points the client's addresses at the lobby and installs a desktop host that records page
// openings. Tests call OpenMenu first, since Open, Back and Screen work on the loaded menu scene.
// What comes over the network is waited for with StepUntil before Shot takes the picture, and the
// rectangles are then read from the same objects.
constexpr int WIDTH = 1920, HEIGHT = 1080;

class LobbyScreensRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        RegisterMenuScene(engine_->scenes());
        auto* caches = engine::Services::Get<Caches>();
        Config& config = engine::Services::Get<Client>()->Config();
        // Both atlases are loaded here by the fixture itself, ahead of the menu scene, which a
        // test loads only later through OpenMenu.
        caches->LoadAtlas(config.RuntimeAtlas(), "Atlases");
        caches->LoadAtlas(config.AssetsAtlas(), "Atlases");

        lobby = std::make_unique<LocalLobby>(LocalLobby::Options{});
        // Both addresses lead to the local lobby's web server and are set before the sign-in, so
        // files fetched through them come from there.
        config.SetStaticUrl(lobby->StaticUrl());
        config.SetAvatarsUrl(lobby->StaticUrl());
        native::DesktopOptions desktop;
        // The host keeps its data below the test's own folder, away from a real player's data.
        desktop.dataDir = (dir / "data").string();
        // Records the address and reports success, so no browser starts. The function holds this,
        // so the fixture must outlive any call the host makes to it.
        desktop.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        engine::Services::Get<native::NativeBridge>()->SetHost(
            std::make_shared<native::DesktopHost>(desktop));
        // Follows SetHost, so that a native call made while the plugins start would meet the
        // desktop host set up above.
        engine::Services::Get<Plugins>()->Init(config.PluginsList());
        // Must be set before SignIn, whose callback writes the new account into it.
        user = engine::Services::Get<User>();
        SignIn();
    }
    void TearDown() override {
        lobby.reset();
        SdlTest::TearDown();
    }

    // Has the same name as the helper it wraps and hides it inside the class, hence the qualified
    // call. Each step moves the engine on by a sixtieth of a second; the result tells whether the
    // condition was met.
    bool StepUntil(const std::function<bool()>& done) {
        return testsupport::StepUntil([this] { engine_->Step(1.0f / 60); }, done);
    }
    // Hello, a registration by a provider token and the login, as the client makes them.
    void SignIn() {
        Json account;
        // The last callback receives the new account as an array, id first and password second,
        // and stores both in User, so that the client knows the player that was just registered.
        ASSERT_NO_FATAL_FAILURE(SignInAtLobby(
            *engine::Services::Get<Connector>()->Use(Connector::USER), lobby->LobbyPort(),
            "render-test-token", [this] { engine_->Step(1.0f / 60); }, account,
            [this](const Json& id) {
                user->SetData(Json::Object({{"id", id[0]}, {"pwd", id[1]}}));
            }));
        // A new account starts with 1000 points and 10 gems at the local lobby. Waiting for both
        // shows that the player's data has reached User, and the main screen's test depends on the
        // 1000.
        ASSERT_TRUE(StepUntil([&] { return user->Points() == 1000 && user->Gems() == 10; }));
    }

    // Waits for the main screen to be current and then half a second more for it to settle. A
    // failed wait returns from this helper only, not from the test that called it.
    void OpenMenu() {
        engine_->scenes().LoadSceneAsync("Menu");
        ASSERT_TRUE(StepUntil([&] { return Navigator()->CurrentScreen() == "Main"; }));
        StepSeconds(0.5f);
    }
    ::Navigator* Navigator() { return engine::Services::Get<::Navigator>(); }
    // The name is compared after the steps, so a request that was refused or led to another screen
    // is noticed here and not later as a missing object.
    void Open(const std::string& screen) {
        Navigator()->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
        StepSeconds(0.5f);
        ASSERT_EQ(Navigator()->CurrentScreen(), screen);
    }
    void Back() {
        Navigator()->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.5f);
    }
    // The screens stand right under the menu's canvas (the main screen's entries share their
    // names deeper down).
    engine::GameObject* Screen(const std::string& name) {
        for (engine::GameObject* root : engine_->scenes().ActiveScene()->RootObjects())
            for (engine::GameObject* child : root->Children())
                if (child->name() == name)
                    return child;
        // Reached when no child directly under a root has the name; entries deeper down do not
        // count as a match.
        return nullptr;
    }

    // The label shows text, draws it inside its rectangle and nowhere else, and the rectangle
    // lies inside the box it is written on.
    void ExpectTextInside(const engine::Texture& picture, engine::GameObject* object,
                          const PixelBox& backdrop, int minPixels = 100) {
        // The callback provides the second drawing that is compared with the picture. The default
        // of 100 pixels suits words; short numbers need a lower minimum.
        ExpectLabelInside(picture, object, backdrop, minPixels, [this] { return Render(); });
    }
    static void ExpectColourAt(const engine::Texture& picture, int x, int y, engine::Color c) {
        // The tolerance of 6 leaves room for small rounding differences in the drawing, while a
        // different theme colour should still fail.
        EXPECT_TRUE(Near(At(picture, x, y), ToRgb(c), 6))
            << "at " << x << "," << y << ": " << At(picture, x, y) << " not " << ToRgb(c);
    }
    // Not blank: many pixels away from the ground colour.
    static void ExpectNotBlank(const engine::Texture& picture) {
        // Looks at every fourth pixel both ways, 480 by 270 or 129600 samples; more than 2000 of
        // them, about one in 65, must differ from the ground colour.
        int different = 0;
        for (int y = 0; y < HEIGHT; y += 4)
            for (int x = 0; x < WIDTH; x += 4)
                different += !Near(At(picture, x, y), ToRgb(Theme::BACKGROUND), 8);
        EXPECT_GT(different, 2000) << "the screen is (nearly) empty";
    }
    // The top bar runs along the top edge with its title in it.
    void ExpectTopBar(const engine::Texture& picture, engine::GameObject* screen,
                      const std::string& title) {
        engine::GameObject* bar = testsupport::FindInTree(screen, "TopBar");
        ASSERT_NE(bar, nullptr);
        PixelBox box = ScreenBox(bar);
        EXPECT_EQ(box.y0, 0);
        EXPECT_EQ(box.x0, 0);
        EXPECT_EQ(box.x1, WIDTH);
        // The sample lies 60 pixels to the right of a square as wide as the bar's height at its
        // left end, so it tests the bar's own colour and has to stay clear of the title.
        ExpectColourAt(picture, Theme::TOP_BAR_HEIGHT + 60, box.MidY(), Theme::BACKGROUND_LIGHT);
        engine::GameObject* label = testsupport::FindInTree(bar, "Title");
        EXPECT_EQ(label->GetComponent<engine::Label>()->text(), title);
        ExpectTextInside(picture, label, box);
    }

    // Built in SetUp and released in TearDown, so the web server's address is valid only between
    // the two.
    std::unique_ptr<LocalLobby> lobby;
    // Addresses in the order in which they were opened. It keeps growing during a test, so a test
    // that compares it exactly clears it first.
    std::vector<std::string> opened;
    // Borrowed from the services; not owned here.
    User* user = nullptr;
};

TEST_F(LobbyScreensRenderTest, MainScreenShowsThePlayerBalancesAndEntries) {
    OpenMenu();
    engine::GameObject* main = Screen("Main");
    auto* context = main->GetComponent<DataBindContext>();
    // The name is looked up at the lobby after the screen opens, so the key is missing at first;
    // reading it without this wait could come too early.
    ASSERT_TRUE(StepUntil([&] { return context->ContainsKey("name"); }));
    // The local lobby names a new account after its id.
    EXPECT_EQ(context->Get("name").AsText(), "Player " + std::to_string(user->ID()));
    StepSeconds(0.3f);
    auto picture = Shot("lobby-main");
    ExpectNotBlank(*picture);

    engine::GameObject* bar = testsupport::FindInTree(main, "TopBar");
    PixelBox barBox = ScreenBox(bar);
    EXPECT_EQ(barBox.y0, 0);
    ExpectTextInside(*picture, testsupport::FindInTree(main, "Name"), barBox);
    for (const char* balance : {"Points", "Gems"}) {
        SCOPED_TRACE(balance);
        engine::GameObject* box = testsupport::FindInTree(bar, balance);
        PixelBox where = ScreenBox(box);
        EXPECT_TRUE(barBox.Contains(where)) << where;
        // The gems are just "10", two digits with few pixels, so 50 are enough here instead of the
        // default 100.
        ExpectTextInside(*picture, testsupport::FindInTree(box, "Value"), where, 50);
    }
    // The 1000 points waited for in SignIn, written with a space between the thousands.
    EXPECT_EQ(testsupport::LabelTextInTree(testsupport::FindInTree(bar, "Points"), "Value", ""),
              "1 000");
    EXPECT_FALSE(testsupport::FindInTree(bar, "Update")->activeSelf()) << "no update on a desktop";

    // The two large entries, centred, one above the other; the rows of the others below them,
    // every entry inside the screen and none over another.
    PixelBox play = ScreenBox(testsupport::FindInTree(main, "Play"));
    PixelBox create = ScreenBox(testsupport::FindInTree(main, "NewGame"));
    EXPECT_NEAR(play.MidX(), WIDTH / 2, 1);
    EXPECT_NEAR(create.MidX(), WIDTH / 2, 1);
    EXPECT_LT(play.y1, create.y0);
    // Ten pixels below the top edge, to read the button's fill above its text.
    ExpectColourAt(*picture, play.MidX(), play.y0 + 10, Theme::PRIMARY);
    ExpectTextInside(*picture,
                     testsupport::FindInTree(testsupport::FindInTree(main, "Play"), "Text"), play);
    std::vector<PixelBox> entries;
    for (const char* row : {"Entries", "MoreEntries"})
        for (engine::GameObject* entry : testsupport::FindInTree(main, row)->Children()) {
            SCOPED_TRACE(entry->name());
            PixelBox box = ScreenBox(entry);
            // The allowed area starts at the bar's lower edge, not at the top of the screen, so an
            // entry under the bar fails as well.
            EXPECT_TRUE((PixelBox{0, barBox.y1, WIDTH, HEIGHT}).Contains(box)) << box;
            EXPECT_GT(box.y0, create.y1);
            // Two boxes are apart if one ends before or where the other begins, on either axis:
            // 100..200 beside 200..300 passes at any height. Each entry is compared with all
            // earlier ones, not just its neighbour, because the entries stand side by side as well
            // as in two rows; ten entries make 45 pairs.
            for (const PixelBox& other : entries)
                EXPECT_TRUE(box.x0 >= other.x1 || box.x1 <= other.x0 || box.y0 >= other.y1 ||
                            box.y1 <= other.y0)
                    << box << " overlaps " << other;
            entries.push_back(box);
            ExpectColourAt(*picture, box.MidX(), box.y0 + 8, Theme::SECONDARY);
        }
    // Counts both rows together; it also guards against empty rows, for which the loop above would
    // check nothing.
    EXPECT_EQ(entries.size(), 10u);
    // No unread messages and no news: no badges.
    EXPECT_FALSE(testsupport::FindInTree(main, "MessagesBadge")->activeSelf());
    EXPECT_FALSE(testsupport::FindInTree(main, "NewsBadge")->activeSelf());
}

TEST_F(LobbyScreensRenderTest, PageScreensSayWhereTheLocalLobbysPageOpened) {
    OpenMenu();
    struct Case {
        const char* screen;
        const char* title;
        const char* page;
    };
    for (const Case& c : {Case{"News", "News", "news"}, Case{"Rules", "Rules", "rules"}}) {
        SCOPED_TRACE(c.screen);
        // Drops the previous page's address, so the comparison below proves that opening this
        // screen sent exactly one address to the browser.
        opened.clear();
        Open(c.screen);
        // For the news page this ends in /s/client/android/news_en.html: the folder is the same on
        // a desktop host, and the language is part of the file name.
        const std::string url = lobby->StaticUrl() + "/s/client/android/" + c.page + "_en.html";
        ASSERT_EQ(opened, std::vector<std::string>{url});
        // The local lobby serves the page.
        std::string body;
        // The answer arrives later, while the engine is being stepped, and is written into body
        // through a reference; body therefore has to stay in scope until the wait below is over.
        engine::Services::Get<Http>()->Download(url, [&](const HttpResponse& r) { body = r.Text; });
        ASSERT_TRUE(StepUntil([&] { return !body.empty(); }));
        EXPECT_NE(body.find(std::string("<h1>") + c.title + "</h1>"), std::string::npos);
        StepSeconds(0.2f);

        engine::GameObject* screen = Screen(c.screen);
        auto picture = Shot(std::string("lobby-") + c.page);
        ExpectTopBar(*picture, screen, c.title);
        engine::GameObject* container = testsupport::FindInTree(screen, "Container");
        engine::GameObject* message = testsupport::FindInTree(container, "Message");
        ASSERT_TRUE(message->activeSelf());
        // The screen itself shows only a message in place of the page, and it must contain the
        // full address, so the player can find the page that went to the browser.
        EXPECT_NE(message->GetComponent<engine::Label>()->text().find(url), std::string::npos);
        ExpectTextInside(*picture, message, ScreenBox(container));
        // Leaves the page again, so that the next case also starts from the screen the menu opened
        // with.
        Back();
    }
}

TEST_F(LobbyScreensRenderTest, OtherGamesListTheLocalLobbysAppsWithTheirIcons) {
    OpenMenu();
    Open("ListGames");
    engine::GameObject* screen = Screen("ListGames");
    auto* list = testsupport::FindInTree(screen, "List")->GetComponent<Scroller>();
    ASSERT_TRUE(StepUntil([&] { return list->Count() == 3; }));
    std::vector<ListGameItemController*> rows;
    // The views are named after their index. Going through the indices outside and the views
    // inside puts the rows in list order, whatever order the scroller returns them in; views that
    // are switched off are passed over.
    for (int i = 0; i < 3; ++i)
        for (engine::GameObject* view : list->GetAllViews())
            if (view->activeSelf() && view->name() == std::to_string(i))
                rows.push_back(view->GetComponent<ListGameItemController>());
    ASSERT_EQ(rows.size(), 3u);
    // The icons come from the local lobby's web server.
    ASSERT_TRUE(StepUntil([&] {
        for (auto* row : rows) {
            auto* icon = testsupport::FindInTree(row->gameObject(), "Icon")
                             ->GetComponent<engine::RawImage>();
            // A texture may be missing, or be one of another size, until the download is done; a
            // width of 64 is taken as the sign that the real icon is in place.
            if (!icon->texture || icon->texture->width() != 64)
                return false;
        }
        return true;
    }));
    StepSeconds(0.2f);
    auto picture = Shot("lobby-list-games");
    ExpectTopBar(*picture, screen, "Other games");

    const char* names[] = {"Backgammon", "Cards", "Chess"};  // by "sort"
    PixelBox listBox = ScreenBox(list->gameObject());
    int above = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        engine::GameObject* row = rows[static_cast<std::size_t>(i)]->gameObject();
        PixelBox card = ScreenBox(testsupport::FindInTree(row, "Card"));
        EXPECT_TRUE(listBox.Contains(card)) << card;
        // Cards may touch but not overlap: with the previous card ending at 300, this one may
        // start at 300 but not at 299. The first is compared with 0, the top of the screen.
        EXPECT_GE(card.y0, above) << "rows stand in order, top down";
        above = card.y1;
        ExpectColourAt(*picture, card.MidX(), card.y0 + 6, Theme::BACKGROUND_LIGHT);
        engine::GameObject* name = testsupport::FindInTree(row, "Name");
        EXPECT_EQ(name->GetComponent<engine::Label>()->text(), names[i]);
        ExpectTextInside(*picture, name, card);
        PixelBox icon = ScreenBox(testsupport::FindInTree(row, "Icon"));
        EXPECT_TRUE(card.Contains(icon)) << icon;
        // The icon's centre must differ from the card's own colour; an icon that was loaded but
        // not drawn would let the card show through.
        EXPECT_FALSE(
            Near(At(*picture, icon.MidX(), icon.MidY()), ToRgb(Theme::BACKGROUND_LIGHT), 8))
            << "the icon is drawn";
        PixelBox install = ScreenBox(testsupport::FindInTree(row, "Install"));
        EXPECT_TRUE(card.Contains(install)) << install;
        ExpectColourAt(*picture, install.MidX(), install.y0 + 8, Theme::PRIMARY);
    }
}

TEST_F(LobbyScreensRenderTest, EveryMenuScreenIsItsOwnScreenAndNoneIsTheTitledStandIn) {
    OpenMenu();
    for (const char* name :
         {ScreensNames::MAIN, ScreensNames::SETTINGS, ScreensNames::CONTACTS,
          ScreensNames::CONTACTS_FIND, ScreensNames::CONTACTS_BANNED, ScreensNames::INVENTORY,
          ScreensNames::SHOP, ScreensNames::CHAT, ScreensNames::GEMS, ScreensNames::POINTS,
          ScreensNames::GAMES_LIST, ScreensNames::LEADERS, ScreensNames::RULES, ScreensNames::NEWS,
          ScreensNames::CREATE_GAME, ScreensNames::ACHIEVEMENTS, ScreensNames::HISTORY,
          ScreensNames::LIST_GAMES}) {
        ScreenView* view = nullptr;
        // None of the screens is opened for this: their views already stand directly under the
        // canvas once the menu is loaded. A child without a ScreenView gives null and is skipped
        // before its name is read.
        for (engine::GameObject* root : engine_->scenes().ActiveScene()->RootObjects())
            for (engine::GameObject* child : root->Children())
                if (auto* found = child->GetComponent<ScreenView>(); found && found->Name() == name)
                    view = found;
        ASSERT_NE(view, nullptr) << name;
        // A template that failed to register would leave the titled stand-in in its place.
        EXPECT_EQ(dynamic_cast<PlainScreenView*>(view), nullptr) << name;
    }
}

}  // namespace
}  // namespace sdltest
