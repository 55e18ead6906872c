// The client, headless, plays a whole game against the local lobby's table server, driven by the
// script kept in tools/: it signs in, creates a table, declares ready, plays every turn and
// leaves. The table's clock follows the client's, so nothing waits on the wall clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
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
#include "net/Connector.h"
#include "tests/app/AppFixture.h"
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
    options.ScriptFile = std::string(source) + "/tools/play-local-game.script";
    options.SignInToken = "local-player";
    WriteText(options.ConfigFile, lobby.ConfigJson());
    App app(options, false);
    app.Start();
    auto lines = std::make_shared<LineRecorder>();
    engine::Services::Get<Connector>()->SetLineObserver(
        [lines](const std::string& connection, LineDirection direction, std::string_view line) {
            if (direction == LineDirection::RECEIVED)
                lines->Add(connection, line);
        });

    ScriptDriver& script = *app.Script();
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

    EXPECT_TRUE(app.Engine().QuitRequested());
    EXPECT_EQ(app.Engine().scenes().ActiveSceneName(), "Menu");
}

}  // namespace
}  // namespace apptest
