// The "Game" scene in play drawn offscreen with the shipped fonts, atlases and table skins: a
// table of four fed through the game manager's queue, as the table suite does, with a chain on
// the felt and a hand in the user's tray. No golden pictures: the checks read the rectangles
// from the objects and look at the pixels inside them.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep the rendered table there as a PNG.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/Theme.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TileUtils.h"
#include "table/UserHandController.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/sdl/LabelPixels.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/ShippedResources.h"
#include "tests/support/TreeSearch.h"
#include "tests/table/GameFixture.h"
#include "ui/DataBindContext.h"

namespace sdltest {
namespace {

using gametest::Values;
constexpr int MakeValue(int a, int b) {
    return TileUtils::MakeValue(a, b);
}

constexpr int WIDTH = 1920, HEIGHT = 1080;

using Pieces = std::vector<std::pair<std::string, PixelBox>>;

bool Overlap(const PixelBox& a, const PixelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class GameRenderTest : public gametest::GameTest {
protected:
    void SetUp() override {
        // The harness's package gets what a table draws with; the fixture adds the runtime atlas.
        testsupport::CopyShippedFolders(ui, {"Atlases", "Tables", "Smileys", "fonts"});
        fonts = engine::InstallTextMeasurer(ui.Engine());
        gametest::GameTest::SetUp();
    }

    // Four seats, the user at 0 with hand, the others with four tiles each, and a chain laid.
    void PlayingTable(Json hand, const std::vector<int>& chain) {
        Json laid = Json::Array();
        for (int value : chain)
            laid.Add(value);
        ASSERT_GE(Run("GI", Json::Array({gametest::GameInfo(4, 0, 3, laid, chain.front())})), 0);
        const char* names[] = {"", "Boris", "Chen", "Dana"};
        for (int seat = 1; seat < 4; ++seat) {
            Json data = Json::Object();
            data.Set("id", 100 + seat).Set("n", names[seat]).Set("s", 10 * seat).Set("o", true);
            data.Set("m", 0).Set("h", 4);
            ASSERT_GE(Run("PO", Json::Array({seat, data})), 0);
        }
        Json user = Json::Object();
        user.Set("m", 0).Set("s", 0).Set("h", std::move(hand));
        ASSERT_GE(Run("PS", Json::Array({0, user})), 0);
        ASSERT_GE(Run("MA", Json::Array({0})), 0);
        ui.StepSeconds(2);
    }

    std::shared_ptr<engine::Texture> Render() {
        return engine::OffscreenRenderer(ui.Engine(), WIDTH, HEIGHT).Render();
    }

    // The tiles of the user's hand.
    std::vector<TileController*> HandTiles(const std::set<int>& values) {
        std::vector<TileController*> tiles;
        for (TileController* tile : ui.Find("Hud")->GetComponentsInChildren<TileController>())
            if (values.count(tile->Value()) && tile->IsUser && tile->IsTaken && !tile->IsPlayed)
                tiles.push_back(tile);
        return tiles;
    }

    // The seats on the screen: the opponents'; the user's own seat waits below it.
    std::vector<engine::GameObject*> ShownSeats() {
        std::vector<engine::GameObject*> shown;
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* seat = ui.Find("Slot" + std::to_string(i));
            if (seat && seat->activeInHierarchy() &&
                PixelBox({0, 0, WIDTH, HEIGHT}).Contains(ScreenBox(seat)))
                shown.push_back(seat);
        }
        return shown;
    }

    // A box the seats' own size at each of the four places (shown: a seat on the screen); the
    // user's seat waits at place 0 while the panel is down.
    Pieces SeatPlaces(engine::GameObject* shown) {
        const PixelBox seat = ScreenBox(shown);
        Pieces places;
        for (int i = 0; i < 4; ++i) {
            const PixelBox at = ScreenBox(ui.Find("Placeholder" + std::to_string(i)));
            const int x0 = at.MidX() - seat.Width() / 2, y0 = at.MidY() - seat.Height() / 2;
            places.push_back({"seat place " + std::to_string(i),
                              {x0, y0, x0 + seat.Width(), y0 + seat.Height()}});
        }
        return places;
    }

    // Pixels of the box near the pip colour of the default tiles.
    static int PipPixels(const engine::Texture& picture, const PixelBox& box) {
        const Rgb pip = ToRgb(Theme::TEXT_DARK);
        int count = 0;
        for (int y = std::max(0, box.y0); y < std::min(HEIGHT, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(WIDTH, box.x1); ++x)
                count += Near(At(picture, x, y), pip, 24) ? 1 : 0;
        return count;
    }

    std::shared_ptr<engine::FontCache> fonts;
};

TEST_F(GameRenderTest, ATableInPlayDrawsItsPiecesWhereTheirPlacesAre) {
    Enter();
    std::vector<int> chain;
    for (int i = 0; i < 6; ++i)
        chain.push_back(MakeValue(i, i + 1));
    const int doubleSix = MakeValue(6, 6), blank = MakeValue(0, 0);
    PlayingTable(Values({doubleSix, blank, MakeValue(3, 5), MakeValue(1, 4), MakeValue(2, 6)}),
                 chain);
    auto picture = Render();
    KeepPicture(*picture, "game-in-play");

    {
        SCOPED_TRACE("the chain lies on the table, every tile drawn and with its pips");
        const PixelBox table = ScreenBox(ui.Find("Table")).Grown(4);
        auto laid = manager->Table()->TilesOnTable();
        ASSERT_EQ(laid.size(), chain.size());
        for (TileController* tile : laid) {
            const PixelBox box = ScreenBox(tile->gameObject());
            EXPECT_TRUE(table.Contains(box)) << box << " not inside " << table;
            EXPECT_FALSE(Near(At(*picture, box.MidX(), box.MidY() + box.Height() / 4),
                              ToRgb(Theme::FELT), 20))
                << "tile " << tile->Value() << " is not drawn at " << box;
            EXPECT_GT(PipPixels(*picture, box), 20) << "tile " << tile->Value() << " shows no pips";
        }
    }
    {
        SCOPED_TRACE("the hand lies face up in the user's tray, each tile with its own pips");
        engine::GameObject* trayObject = testsupport::FindInTree(Panel()->gameObject(), "Tray");
        ASSERT_NE(trayObject, nullptr);
        const PixelBox tray = ScreenBox(trayObject);
        auto hand =
            HandTiles({doubleSix, blank, MakeValue(3, 5), MakeValue(1, 4), MakeValue(2, 6)});
        ASSERT_EQ(hand.size(), 5u);
        int sixes = -1, blanks = -1;
        for (TileController* tile : hand) {
            const PixelBox box = ScreenBox(tile->gameObject());
            EXPECT_TRUE(tray.Contains(box)) << box << " not inside " << tray;
            const int pips = PipPixels(*picture, box.Grown(-6));  // the face, not its rim
            if (tile->Value() == doubleSix)
                sixes = pips;
            if (tile->Value() == blank)
                blanks = pips;
        }
        EXPECT_EQ(blanks, 0) << "the blank tile has pips drawn";
        EXPECT_GT(sixes, 12 * 20) << "the double six lacks pips";
    }
    {
        SCOPED_TRACE("each opponent's seat stands on a place of its own");
        std::set<std::pair<int, int>> places;
        for (int i = 1; i < 4; ++i) {
            const PixelBox box = ScreenBox(ui.Find("Placeholder" + std::to_string(i))).Grown(2);
            places.insert({box.MidX(), box.MidY()});
        }
        std::set<std::pair<int, int>> taken;
        for (engine::GameObject* seat : ShownSeats()) {
            const PixelBox box = ScreenBox(seat);
            taken.insert({box.MidX(), box.MidY()});
        }
        EXPECT_EQ(taken, places);
    }
}

TEST_F(GameRenderTest, SeatTextsFitTheirFieldsAndReadAtTheSmallWindow) {
    Enter();
    PlayingTable(Values({MakeValue(6, 6), MakeValue(2, 3)}), {MakeValue(1, 1)});
    auto picture = Render();
    int names = 0;
    for (engine::GameObject* seat : ShownSeats()) {
        ++names;
        ExpectLabelInside(*picture, testsupport::FindInTree(seat, "Name"),
                          ScreenBox(testsupport::FindInTree(seat, "NameInput")), 40,
                          [this] { return Render(); });
    }
    EXPECT_EQ(names, 3);
    // 1280x720 shows the 1920x1080 canvas at two thirds.
    for (auto* label : ui.Find("Hud")->GetComponentsInChildren<engine::Label>()) {
        if (label->text().empty())
            continue;
        EXPECT_GE(label->fontSize * 720 / 1080, 14.0f)
            << label->gameObject()->name() << " \"" << label->text() << "\"";
    }
}

// Every HUD button shown at once (the pass count-down running, the points set): each caption draws
// inside its button, the count-down's digit beside the pass caption, the points on their plate.
TEST_F(GameRenderTest, HudCaptionsDrawInsideTheirButtons) {
    Enter();
    PlayingTable(Values({MakeValue(6, 6), MakeValue(2, 3)}), {MakeValue(1, 1)});
    auto* context = ui.Find("Hud")->GetComponent<DataBindContext>();
    ASSERT_NE(context, nullptr);
    for (const char* key : {"ready-button", "skip-button", "open-button", "invite-button",
                            "back-button", "user-bank"})
        context->Set(key, true);
    context->Set("skip-counter", std::string("5"));
    context->Set("user-bank-value", std::string("12.5K"));
    ui.StepSeconds(6);  // the connection's notice goes
    auto picture = Render();
    KeepPicture(*picture, "game-hud");
    auto render = [this] { return Render(); };
    for (const char* name :
         {"ReadyButton", "SkipButton", "OpenButton", "InviteButton", "BackButton"}) {
        engine::GameObject* button = ui.Find(name);
        ASSERT_TRUE(button && button->activeInHierarchy()) << name;
        ExpectLabelInside(*picture, testsupport::FindInTree(button, "Text"), ScreenBox(button), 40,
                          render);
    }
    engine::GameObject* pass = ui.Find("SkipButton");
    engine::GameObject* counter = ui.Find("SkipCounter");
    ExpectLabelInside(*picture, counter, ScreenBox(pass), 40, render);
    EXPECT_FALSE(Overlap(ScreenBox(testsupport::FindInTree(pass, "Text")), ScreenBox(counter)))
        << "the count-down lies on the pass caption";
    engine::GameObject* points = ui.Find("UserBank");
    ExpectLabelInside(*picture, testsupport::FindInTree(points, "Value"), ScreenBox(points), 40,
                      render);
}

// The table's pieces at both window sizes: each seat place, the boneyard (closed, open, half
// open) and both drop zones stay inside the window and clear of each other, and the user's panel
// is the strip at the bottom whose top edge lies below the chain's middle line.
class GameLayoutTest : public GameRenderTest,
                       public ::testing::WithParamInterface<engine::Vector2> {
protected:
    // Enters the table on a screen of the window's size.
    void EnterInWindow() {
        auto& device = ui.Engine().device();
        device.screenWidth = static_cast<int>(window.x);
        device.screenHeight = static_cast<int>(window.y);
        ui.Step();
        Enter();
    }

    const engine::Vector2 window = GetParam();
    const PixelBox screen{0, 0, static_cast<int>(window.x), static_cast<int>(window.y)};
};

TEST_P(GameLayoutTest, SeatsBoneyardAndDropZonesStayInsideTheWindowAndClearOfEachOther) {
    EnterInWindow();
    // A tile for each end of the chain 1:2 2:4, so both zones show.
    PlayingTable(Values({MakeValue(6, 6), MakeValue(4, 3), MakeValue(1, 5)}),
                 {MakeValue(1, 2), MakeValue(2, 4)});
    const float scale = window.x / 1920;

    // Every place gets a seat of the seats' own size; the user's seat waits at place 0 while
    // the panel is down.
    Pieces pieces = SeatPlaces(ShownSeats().at(0));
    // The user's turn shows the zones at the chain's ends.
    ASSERT_GE(Run("M", Json::Array({0, 1})), 0);
    ui.StepSeconds(0.5f);
    for (int i : {0, 1}) {
        engine::GameObject* zone = manager->Table()->GetDropZone(i)->gameObject();
        ASSERT_TRUE(zone->activeInHierarchy()) << "zone " << i;
        pieces.push_back({"drop zone " + std::to_string(i), ScreenBox(zone)});
    }
    for (const auto& [name, box] : pieces)
        EXPECT_TRUE(screen.Contains(box)) << name << " " << box << " leaves the window";

    engine::GameObject* deck = manager->Table()->GetDeckController()->gameObject();
    auto* deckRect = deck->TransformAs<engine::RectTransform>();
    const float deckY = deckRect->anchoredPosition().y;
    auto deckAt = [&](float x) {
        deckRect->SetAnchoredPosition({x, deckY});
        return ScreenBox(deck);
    };
    const PixelBox closed = deckAt(DeckController::CLOSED_POSITION);
    EXPECT_FALSE(Overlap(closed, screen)) << "the closed boneyard shows at " << closed;
    const PixelBox open = deckAt(DeckController::OPENED_POSITION);
    EXPECT_TRUE(screen.Contains(open)) << "the open boneyard " << open << " leaves the window";
    const PixelBox half = deckAt(DeckController::OPENED_POSITION_HALF);
    pieces.push_back({"open boneyard", open});
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(pieces[i].second, pieces[j].second))
                << pieces[i].first << " " << pieces[i].second << " covers " << pieces[j].first
                << " " << pieces[j].second;
    for (const auto& [name, box] : pieces)
        EXPECT_FALSE(name != "open boneyard" && Overlap(half, box))
            << "the half open boneyard " << half << " covers " << name << " " << box;

    // The panel's rectangle is the strip at the bottom edge, its top below the chain's middle.
    const PixelBox panel = ScreenBox(Panel()->gameObject());
    EXPECT_EQ(panel.y1,
              screen.y1 + static_cast<int>(std::lround(-PanelController::OPEN_POSITION * scale)));
    EXPECT_NEAR(Panel()->Top(), Theme::GAME_STRIP, 1);
    const PixelBox table = ScreenBox(ui.Find("Table"));
    EXPECT_LT(Panel()->Top() * scale, window.y - table.MidY());
    EXPECT_NEAR(panel.y0, window.y - Theme::GAME_STRIP * scale, 1);
}

// The HUD's buttons, the user's points, the status icons and the user's smiley button at both
// window sizes: inside the window and clear of each other, of the seat places and the seats'
// hands, the drop zones, the chain's rectangle and the user's hand and name; the pass count-down
// lies on its button.
TEST_P(GameLayoutTest, HudButtonsAndIconsStayClearOfEachOtherAndOfTheTable) {
    EnterInWindow();
    const std::set<int> hand{MakeValue(6, 6), MakeValue(4, 3), MakeValue(1, 5)};
    PlayingTable(Values({MakeValue(6, 6), MakeValue(4, 3), MakeValue(1, 5)}),
                 {MakeValue(1, 2), MakeValue(2, 4)});

    Pieces table = SeatPlaces(ShownSeats().at(0));
    ASSERT_GE(Run("M", Json::Array({0, 1})), 0);
    ui.StepSeconds(0.5f);
    for (int i : {0, 1})
        table.push_back({"drop zone " + std::to_string(i),
                         ScreenBox(manager->Table()->GetDropZone(i)->gameObject())});
    table.push_back({"chain rectangle", ScreenBox(ui.Find("Table"))});
    for (engine::GameObject* seat : ShownSeats())
        table.push_back(
            {seat->name() + "'s hand", ScreenBox(testsupport::FindInTree(seat, "Hand"))});
    auto tiles = HandTiles(hand);
    ASSERT_EQ(tiles.size(), hand.size());
    PixelBox held = ScreenBox(tiles.front()->gameObject());
    for (TileController* tile : tiles) {
        const PixelBox box = ScreenBox(tile->gameObject());
        held = {std::min(held.x0, box.x0), std::min(held.y0, box.y0), std::max(held.x1, box.x1),
                std::max(held.y1, box.y1)};
    }
    table.push_back({"hand", held});
    for (const char* part : {"Name", "Score", "Timer"}) {
        engine::GameObject* object = testsupport::FindInTree(Panel()->gameObject(), part);
        ASSERT_NE(object, nullptr) << part;
        table.push_back({std::string("panel's ") + part, ScreenBox(object)});
    }

    const char* names[] = {"BackButton",   "ReadyButton", "SkipButton", "OpenButton",
                           "InviteButton", "UserBank",    "TypeIcon",   "SpeedIcon",
                           "PrivateIcon",  "BlitzIcon",   "SmileButton"};
    Pieces hud;
    for (const char* name : names) {
        engine::GameObject* object = testsupport::FindInTree(ui.Find("Hud"), name);
        ASSERT_NE(object, nullptr) << name;
        hud.push_back({name, ScreenBox(object)});
    }
    for (std::size_t i = 0; i < hud.size(); ++i) {
        const auto& [name, box] = hud[i];
        EXPECT_TRUE(screen.Contains(box)) << name << " " << box << " leaves the window";
        for (std::size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(Overlap(box, hud[j].second))
                << name << " " << box << " covers " << hud[j].first << " " << hud[j].second;
        for (const auto& [other, place] : table)
            EXPECT_FALSE(Overlap(box, place))
                << name << " " << box << " covers " << other << " " << place;
    }
    const PixelBox pass = ScreenBox(ui.Find("SkipButton"));
    const PixelBox counter = ScreenBox(ui.Find("SkipCounter"));
    EXPECT_TRUE(pass.Contains(counter)) << "the count-down " << counter << " is off " << pass;
}

// A table of three opens its boneyard all the way: inside the window, clear of the side seats,
// its tiles laid inside it.
TEST_P(GameLayoutTest, TheOpenBoneyardShowsItsTilesInsideTheWindow) {
    EnterInWindow();
    // Three hands of six leave more than a row of seven in the boneyard.
    Json hand = Json::Array();
    for (int i = 0; i < 6; ++i)
        hand.Add(MakeValue(i, 6));
    SeatTable(3, 0, 2, 0, hand, 6, Values({MakeValue(0, 0)}), MakeValue(0, 0));
    DeckController* deck = manager->Table()->GetDeckController();
    deck->Open();
    ui.StepSeconds(1.5f);
    const PixelBox open = ScreenBox(deck->gameObject());
    KeepPicture(*Render(), "game-boneyard-" + std::to_string(screen.x1));
    EXPECT_TRUE(screen.Contains(open)) << "the open boneyard " << open << " leaves the window";
    // Its counter and icon show beside the grid, not under a tile.
    Pieces marks;
    for (const char* name : {"Counter", "DeckIcon"}) {
        engine::GameObject* mark = testsupport::FindInTree(deck->gameObject(), name);
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_TRUE(mark->activeInHierarchy()) << name << " is hidden";
        EXPECT_TRUE(open.Contains(ScreenBox(mark))) << name << " leaves the boneyard";
        marks.push_back({name, ScreenBox(mark)});
    }
    int laid = 0;
    for (TileController* tile : deck->gameObject()->GetComponentsInChildren<TileController>()) {
        const PixelBox box = ScreenBox(tile->gameObject());
        EXPECT_TRUE(open.Contains(box)) << "a boneyard tile " << box << " leaves " << open;
        for (const auto& [name, mark] : marks)
            EXPECT_FALSE(Overlap(box, mark)) << "a boneyard tile " << box << " covers " << name;
        ++laid;
    }
    EXPECT_GT(laid, GameConsts::DECK_MAX_ROW_TILES) << "both rows of the grid are checked";
    for (engine::GameObject* seat : ShownSeats())
        EXPECT_FALSE(Overlap(ScreenBox(seat), open))
            << seat->name() << " " << ScreenBox(seat) << " under the boneyard " << open;
    EXPECT_GE(ShownSeats().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Windows, GameLayoutTest,
                         ::testing::Values(engine::Vector2{1920, 1080}, engine::Vector2{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(static_cast<int>(param.param.x)) + "x" +
                                    std::to_string(static_cast<int>(param.param.y));
                         });

}  // namespace
}  // namespace sdltest
