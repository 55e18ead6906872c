// The client in a real SDL window on a virtual X server: it signs in at the local lobby
// (tools/local-server), creates a table there, sits down at the local table server, declares
// ready and is dealt its hand; then the window's own pixels are read back. This is the road a
// person takes with `scripts/run`, tried wherever an X server can be started.

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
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
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "lobby/tables/TableHandOff.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/TableState.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "table/UserHandController.h"
#include "tests/sdl/LocalLobbyClient.h"
#include "tests/sdl/PixelBox.h"
#include "tests/sdl/SdlFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/Navigator.h"
#include "ui/UiTimers.h"

extern char** environ;

namespace sdltest {
namespace {

constexpr int WINDOW_W = 1280, WINDOW_H = 720;

// A virtual X server of its own; Display() is empty when none could be started.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "1280x720x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (spawned != 0) {
            _pid = -1;
            _why = "Xvfb cannot be run (scripts/bootstrap installs it)";
            ::close(ready[0]);
            return;
        }
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        while (::poll(&wait, 1, 20000) == 1) {
            char c = 0;
            if (::read(ready[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(ready[0]);
        if (number.empty()) {
            _why = "Xvfb started but gave no display";
            Stop();
            return;
        }
        _display = ":" + number;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& Display() const { return _display; }
    const std::string& Why() const { return _why; }

private:
    void Stop() {
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            ::waitpid(_pid, nullptr, 0);
        }
        _pid = -1;
    }
    pid_t _pid = -1;
    std::string _display;
    std::string _why;
};

class GameWindowTest : public SdlTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
        // The system's GL driver and session bus are not built for the sanitizers, which then
        // report races and leaks inside them; the window road is tried by the plain build.
        GTEST_SKIP() << "the system's GL driver and session bus are not instrumented";
#endif
        x = std::make_unique<VirtualDisplay>();
        if (x->Display().empty())
            GTEST_SKIP() << "no X server: " << x->Why();
        ::setenv("DISPLAY", x->Display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlTest::SetUp();
        RegisterUiTemplates(engine_->resources());
        RegisterMenuScene(engine_->scenes());
        RegisterGameScene(engine_->scenes());
        engine::Services::Get<Localization>()->SetLanguage("en");
        engine::Services::Get<UiTimers>()->Use(&uiTimers);
        config = &UseLocalLobby(local, host);
        engine::WindowOptions o;
        o.title = "table";
        o.width = WINDOW_W;
        o.height = WINDOW_H;
        o.resizable = false;
        o.vsync = false;
        o.sound = false;
        window = std::make_unique<engine::SdlWindow>(*engine_, o);
    }
    void TearDown() override {
        if (!engine_)
            return;
        window.reset();
        engine_.reset();
        SdlTest::TearDown();
    }

    // One frame; the table server's clock moves with the client's.
    void Step() {
        now += 1000 / 60;
        local.Tables().Tick();
        engine_->Step(1.0f / 60);
    }
    bool Until(const std::function<bool()>& done) {
        return testsupport::StepUntil([this] { Step(); }, done);
    }
    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
            Step();
    }
    Json Ask(const std::string& code, Json params) {
        return AskLobby(*user, code, std::move(params), [this] { Step(); });
    }
    // Registers at the local lobby and signs in, as the client does.
    void SignIn() {
        auto* connector = engine::Services::Get<Connector>();
        connector->SetTimers(timers);
        user = connector->Use(Connector::USER);
        Json account;
        ASSERT_NO_FATAL_FAILURE(SignInAtLobby(
            *user, local.LobbyPort(), "window-token", [this] { Step(); }, account));
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", account[0]}, {"pwd", account[1]}}));
    }
    // The window's pixel at (x, y) of the window.
    Rgb WindowPixel(int px, int py) {
        SDL_Renderer* renderer = SDL_GetRenderer(window->window());
        Uint32 pixel = 0;
        SDL_Rect at{px, py, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA32, &pixel, 4), 0)
            << SDL_GetError();
        auto* rgba = reinterpret_cast<std::uint8_t*>(&pixel);
        return {rgba[0], rgba[1], rgba[2]};
    }
    // A box of the 1920x1080 canvas in window pixels.
    static PixelBox InWindow(const PixelBox& b) {
        auto scale = [](int v) { return v * WINDOW_W / 1920; };
        return {scale(b.x0), scale(b.y0), scale(b.x1), scale(b.y1)};
    }

    std::unique_ptr<VirtualDisplay> x;
    std::atomic<long long> now{1'767'000'000'000};
    LocalLobby local{[this] {
        LocalLobby::Options o;
        o.TableClock = [this] { return now.load(); };
        return o;
    }()};
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::shared_ptr<engine::ManualTimers> timers = std::make_shared<engine::ManualTimers>();
    engine::ManualTimers uiTimers;
    Config* config = nullptr;
    Connection* user = nullptr;
    std::unique_ptr<engine::SdlWindow> window;
};

TEST_F(GameWindowTest, TheWindowShowsTheDealtTableOfTheLocalServer) {
    SignIn();
    engine_->scenes().LoadSceneAsync("Menu");
    StepSeconds(0.5f);
    Json table = Json::Parse(R"({"b":100,"mu":4,"s":0,"bl":0,"t":0,"p":""})");
    Json created = Ask("C", Json::Array({table}));
    ASSERT_TRUE(created.IsArray() && created.Size() >= 2) << created.ToString();
    TableHandOff::Enter(created[0], created[1]);
    auto* navigator = engine::Services::Get<Navigator>();
    ASSERT_TRUE(Until([&] { return navigator->CurrentScene() == "Game"; }));

    GameManager* manager = engine::Services::Get<Game>()->Manager();
    // The scripted players sit down; the user declares ready and the first round is dealt.
    ASSERT_TRUE(Until([&] {
        auto* ready = engine::Services::Get<Game>()->Manager()->UI();
        if (ready && testsupport::FindInTree(ready->gameObject(), "ReadyButton") &&
            testsupport::FindInTree(ready->gameObject(), "ReadyButton")->activeInHierarchy()) {
            ready->Ready();
            return true;
        }
        return false;
    }));
    PanelController* hand = nullptr;
    ASSERT_TRUE(Until([&] {
        hand = manager->UI()->Panel();
        return manager->CurrentState() == GameState::STATE_PLAYING && hand &&
               !hand->GetHand().empty();
    }));
    StepSeconds(2);

    // The felt shows at the left edge, green as the default skin's, not the window's black.
    const Rgb corner = WindowPixel(6, 200);
    EXPECT_GT(corner.g, corner.r) << corner;
    EXPECT_GT(corner.g, corner.b) << corner;
    EXPECT_GT(corner.g, 40) << corner;
    // Each tile of the hand shows at its place in the window, light on the dark tray.
    int shown = 0;
    for (TileController* tile : hand->Controllers()) {
        if (!tile)
            continue;
        ++shown;
        const PixelBox box = InWindow(ScreenBox(tile->gameObject()));
        ASSERT_TRUE(PixelBox({0, 0, WINDOW_W, WINDOW_H}).Contains(box)) << box;
        const Rgb face = WindowPixel(box.x0 + box.Width() / 5, box.y0 + box.Height() / 5);
        EXPECT_GT(face.r + face.g + face.b, 3 * 170) << "tile " << tile->Value() << " at " << box;
    }
    EXPECT_GT(shown, 0);
}

}  // namespace
}  // namespace sdltest
