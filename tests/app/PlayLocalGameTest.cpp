// The client, headless, plays a whole game against the local lobby's table server, driven by the
// script kept in tools/: it signs in, creates a table, declares ready, plays every turn and
// leaves, with a picture of the table taken after its first moves. The table's clock follows the
// client's, so nothing waits on the wall clock. Set RUVEVE_PICTURES_DIR to a folder to keep the
// picture there.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "net/Connector.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tools/local-server/LocalLobby.h"

namespace apptest {
namespace {

// The lines a connection received, in order.
class LineRecorder {
public:
    void Add(const std::string& connection, std::string_view line) {
        std::lock_guard lock(_lock);
        _lines[connection].emplace_back(line);
    }
    std::vector<std::string> Of(const std::string& connection) {
        std::lock_guard lock(_lock);
        return _lines[connection];
    }

private:
    std::mutex _lock;
    std::map<std::string, std::vector<std::string>> _lines;
};

std::string CodeOf(const std::string& line) {
    return line.substr(0, line.find('\t'));
}

// Runs the owner's scope in another working folder.
class InFolder {
public:
    explicit InFolder(const std::string& path) : _previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~InFolder() { std::filesystem::current_path(_previous); }

private:
    std::filesystem::path _previous;
};

// A screen rectangle in the picture's pixels, y from the top.
struct Box {
    int x0, y0, x1, y1;
};

// What the scene showed when the script took its picture: where the pieces were and the felt
// under them.
struct Shot {
    bool taken = false;
    std::vector<Box> chain, hand, seats;
    std::shared_ptr<engine::Sprite> felt;
};

Box PictureBox(engine::GameObject* object, float scale) {
    engine::Rect r = object->TransformAs<engine::RectTransform>()->ScreenRect();
    return {static_cast<int>(r.x * scale), static_cast<int>(r.y * scale),
            static_cast<int>((r.x + r.width) * scale), static_cast<int>((r.y + r.height) * scale)};
}

// The share of the box's pixels that differ clearly from the bare felt (the table skin's
// picture stretched over the whole screen).
double Covered(const engine::Texture& picture, const engine::Sprite& felt, Box box) {
    int changed = 0, all = 0;
    for (int y = std::max(0, box.y0); y < std::min(picture.height(), box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(picture.width(), box.x1); ++x) {
            const engine::Color c = picture.GetPixel(x, y);
            const engine::Color f = felt.texture->GetPixel(
                static_cast<int>(felt.rect.x + (x + 0.5f) * felt.rect.width / picture.width()),
                static_cast<int>(felt.rect.y + (y + 0.5f) * felt.rect.height / picture.height()));
            const float d = std::abs(c.r - f.r) + std::abs(c.g - f.g) + std::abs(c.b - f.b);
            changed += d > 0.25f ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(changed) / all : 0;
}

// The share of the box's pixels light enough to be a tile's face.
double Light(const engine::Texture& picture, Box box) {
    int light = 0, all = 0;
    for (int y = std::max(0, box.y0); y < std::min(picture.height(), box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(picture.width(), box.x1); ++x) {
            const engine::Color c = picture.GetPixel(x, y);
            light += c.r + c.g + c.b > 2.2f ? 1 : 0;
            ++all;
        }
    return all ? static_cast<double>(light) / all : 0;
}

TEST(PlayLocalGame, TheKeptScriptPlaysAWholeGameAndTheClientReturnsToTheMenu) {
    const char* source = std::getenv("RUVEVE_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "the test runs under ctest";
    TempFolder dir{"play"};
    std::atomic<long long> now{1'767'000'000'000};
    LocalLobby::Options lobbyOptions;
    lobbyOptions.TableClock = [&] { return now.load(); };
    // A short game: a round or two instead of the many a full score takes.
    lobbyOptions.TableGameScore = 15;
    LocalLobby lobby(lobbyOptions);

    AppOptions options;
    options.Headless = true;
    options.DataDir = dir / "data";
    options.ConfigFile = dir / "config.json";
    options.ScriptFile =
        std::filesystem::absolute(std::string(source) + "/tools/play-local-game.script");
    options.SignInToken = "local-player";
    WriteText(options.ConfigFile, lobby.ConfigJson());
    // The script writes its picture into the current folder.
    const std::string picturePath = dir / "play-local-game.png";
    InFolder inDir(dir.Path());
    App app(options, false);
    app.Start();
    auto lines = std::make_shared<LineRecorder>();
    engine::Services::Get<Connector>()->SetLineObserver(
        [lines](const std::string& connection, LineDirection direction, std::string_view line) {
            if (direction == LineDirection::RECEIVED)
                lines->Add(connection, line);
        });

    ScriptDriver& script = *app.Script();
    // Where the pieces are at the moment the picture is taken.
    Shot shot;
    script.SetScreenshot([&](const std::string& path) {
        const float scale = static_cast<float>(App::SHOT_WIDTH) /
                            static_cast<float>(app.Engine().device().screenWidth);
        GameManager* manager = engine::Services::Get<Game>()->Manager();
        if (TableController* table = manager->Table())
            for (TileController* tile : table->TilesOnTable())
                shot.chain.push_back(PictureBox(tile->gameObject(), scale));
        if (UIController* hud = manager->UI()) {
            if (PanelController* panel = hud->Panel())
                for (TileController* tile : panel->Controllers())
                    if (tile)
                        shot.hand.push_back(PictureBox(tile->gameObject(), scale));
            if (auto* background = hud->TableBackground.Get())
                shot.felt = background->sprite;
        }
        // The three seats of the default table stand at places 0, 1 and 3; the user's own seat
        // gives its place to the panel.
        if (SlotsManager* slots = manager->UI() ? manager->UI()->GetSlotsManager() : nullptr)
            for (int place : {1, 3})
                if (auto* placeholder = slots->Placeholders.at(place).Get())
                    shot.seats.push_back(PictureBox(placeholder, scale));
        shot.taken = true;
        return app.Screenshot(path);
    });
    // The real time limit only guards against a client that hangs.
    double tableMs = static_cast<double>(now.load());
    testsupport::StepUntil(
        [&] {
            tableMs += App::FRAME_TIME * 1000.0;
            now = static_cast<long long>(tableMs);
            lobby.Tables().Tick();
            app.Step(App::FRAME_TIME);
        },
        [&] { return script.Finished() || script.Failed(); }, std::chrono::minutes(4));
    if (!script.Finished())
        for (const std::string& line : lines->Of(Connector::GAME))
            ADD_FAILURE() << "game: " << line.substr(0, 200);
    ASSERT_TRUE(script.Finished()) << script.Error() << " after " << script.Done()
                                   << " commands, at " << app.Engine().time().unscaledTime << " s";

    std::vector<std::string> game = lines->Of(Connector::GAME);
    std::vector<std::string> codes;
    for (const std::string& line : game)
        codes.push_back(CodeOf(line));
    auto over = std::find(game.begin(), game.end(), "G\t4");
    ASSERT_NE(over, game.end()) << "no end of the game reached the client";
    // The game was played, round by round, before it ended: the user's own tiles went to the
    // chain, and every seat's result (the creation screen's default table seats three) came
    // before the end.
    EXPECT_NE(std::find(codes.begin(), codes.end(), "rs"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "r"), codes.end());
    EXPECT_EQ(std::count(codes.begin(), over - game.begin() + codes.begin(), "Pd"), 3);
    int ownThrows = 0;
    for (const auto& request : lobby.Tables().Server().Requests())
        ownThrows += request.Code == "t" ? 1 : 0;
    EXPECT_GT(ownThrows, 0);
    // Every move was made in turn and was legal: the table refused none.
    for (const std::string& line : game)
        EXPECT_NE(line.front(), '-') << line;

    // The picture taken after the first moves shows the chain, the hand and the seats on the
    // felt.
    ASSERT_TRUE(shot.taken);
    std::ifstream png(picturePath, std::ios::binary);
    ASSERT_TRUE(png) << "no picture at " << picturePath;
    auto picture = engine::Texture::Decode(std::vector<std::uint8_t>(
        std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()));
    ASSERT_EQ(picture->width(), App::SHOT_WIDTH);
    KeepPicture(*picture, "play-local-game");
    ASSERT_NE(shot.felt, nullptr) << "the table has no felt";
    EXPECT_FALSE(shot.chain.empty());
    for (const Box& tile : shot.chain) {
        EXPECT_GT(Covered(*picture, *shot.felt, tile), 0.5) << "a chain tile is not drawn";
        EXPECT_GT(Light(*picture, tile), 0.3) << "a chain tile shows no face";
    }
    EXPECT_FALSE(shot.hand.empty());
    for (const Box& tile : shot.hand)
        EXPECT_GT(Light(*picture, tile), 0.3) << "a hand tile shows no face";
    ASSERT_EQ(shot.seats.size(), 2u);
    for (const Box& place : shot.seats) {
        // The seat's plate and avatar around its place.
        const Box around{place.x0 - 60, place.y0 - 60, place.x0 + 60, place.y0 + 60};
        EXPECT_GT(Covered(*picture, *shot.felt, around), 0.8) << "no seat at its place";
    }

    EXPECT_TRUE(app.Engine().QuitRequested());
    EXPECT_EQ(app.Engine().scenes().ActiveSceneName(), "Menu");
}

}  // namespace
}  // namespace apptest
