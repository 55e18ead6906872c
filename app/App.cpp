#include "app/App.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/LineLog.h"
#include "app/ScriptDriver.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Json.h"
#include "foundation/Logger.h"
#include "foundation/Stats.h"
#include "native/DesktopHost.h"
#include "native/NativeBridge.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "ui/Popup.h"

#ifndef RUVEVE_SOURCE_DIR
#define RUVEVE_SOURCE_DIR "."
#endif

// Sections: the package, the window, configuration, the app.

// ---- The package --------------------------------------------------------------------------

void RegisterScenes(engine::Engine& engine) {
    ::RegisterScenes(engine.scenes());
}

void RegisterTemplates(engine::Engine& engine) {
    RegisterUiTemplates(engine.resources());
}

// ---- The window ---------------------------------------------------------------------------

namespace {

class DesktopWindow : public AppWindow {
public:
    explicit DesktopWindow(engine::Engine& engine) : _window(engine, Options()) {}
    float WaitForNextFrame() override { return _window.WaitForNextFrame(); }

private:
    static engine::WindowOptions Options() {
        engine::WindowOptions options;
        options.title = "ruveve";
        return options;
    }
    engine::SdlWindow _window;  // its frame hooks pump events and draw
};

}  // namespace

std::unique_ptr<AppWindow> MakeWindow(engine::Engine& engine) {
    return std::make_unique<DesktopWindow>(engine);
}

// ---- Configuration ------------------------------------------------------------------------

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw AppUsageError("cannot read the config file " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file must have the form of "config.json": a usable server list (an empty one would send
// the client to "Default" again, which is this very file) and, when given, a tuning object.
void CheckConfig(const std::string& path, const std::string& text) {
    Json config = Json::TryParse(text);
    auto bad = [&](const std::string& why) {
        return AppUsageError("the config file " + path + " " + why);
    };
    if (!config || !config.IsObject())
        throw bad("is not a JSON object");
    Json servers = config.Find("servers");
    if (!servers || !servers.IsArray() || servers.Empty())
        throw bad("needs a non-empty \"servers\" array");
    for (const Json& server : servers.Elements()) {
        if (!server.IsObject() || !server.Find("host").IsString() || !server.Find("port").IsInt())
            throw bad("has a server without a text \"host\" and a number \"port\"");
        auto port = server["port"].AsInt64();
        if (port <= 0 || port > 65535)
            throw bad("has a server port out of range: " + std::to_string(port));
        Json secure = server.Find("secure");
        if (secure && !secure.IsBool())
            throw bad("has a \"secure\" that is not true or false");
    }
    Json client = config.Find("client");
    if (client && !client.IsObject())
        throw bad("has a \"client\" that is not an object");
}

std::string PackageFolder() {
    if (const char* dir = std::getenv("RUVEVE_RESOURCES_DIR"); dir && *dir)
        return dir;
    return std::string(RUVEVE_SOURCE_DIR) + "/resources";
}

bool IsDefaultEntry(const std::filesystem::path& name) {
    return name.stem() == "Default";
}

}  // namespace

// The engine reads package data from one folder. To put the --config file in place of
// "Default" without touching the package, the app makes a folder of links to every package
// entry but "Default", plus the config file under that name, and points the engine there.
void App::PrepareConfig() {
    std::string text = ReadFile(_options.ConfigFile);
    CheckConfig(_options.ConfigFile, text);

    std::string pattern =
        (std::filesystem::temp_directory_path() / "ruveve-package-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw AppUsageError("cannot make a temporary folder for the config file");
    _overlay = pattern;
    std::filesystem::path package = std::filesystem::absolute(PackageFolder());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(package, ec)) {
        if (IsDefaultEntry(entry.path().filename()))
            continue;
        std::filesystem::create_symlink(entry.path(), _overlay / entry.path().filename(), ec);
    }
    std::ofstream out(_overlay / "Default.json", std::ios::binary);
    out << text;
    if (!out)
        throw AppUsageError("cannot place the config file in the package folder");
}

// ---- The app ------------------------------------------------------------------------------

App::App(AppOptions options, bool realTime) : _options(std::move(options)), _realTime(realTime) {
    engine::EngineOptions engineOptions;
    engineOptions.manualClock = !realTime;
    if (!_options.DataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(_options.DataDir, ec);
        if (ec || !std::filesystem::is_directory(_options.DataDir))
            throw AppUsageError("cannot use the data folder " + _options.DataDir);
        engineOptions.dataDir = std::filesystem::absolute(_options.DataDir).string();
        engineOptions.cacheDir = engineOptions.dataDir + "/cache";
    }
    std::vector<ScriptDriver::Command> script;
    if (!_options.ScriptFile.empty()) {
        try {
            script = ScriptDriver::Load(_options.ScriptFile);
        } catch (const std::invalid_argument& e) {
            throw AppUsageError(e.what());
        }
    }
    if (!_options.ConfigFile.empty()) {
        try {
            PrepareConfig();
        } catch (...) {
            std::error_code ec;
            if (!_overlay.empty())
                std::filesystem::remove_all(_overlay, ec);
            throw;
        }
        engineOptions.resourcesDir = _overlay.string();
    }

    _engine = std::make_unique<engine::Engine>(engineOptions);
    // A failure caught by the engine goes to analytics (when the service is up) and, so that a
    // developer sees it, to the error log; both are masked.
    _engine->SetExceptionHandler([](const std::string& where, std::exception_ptr error) {
        if (auto* stats = engine::Services::Find<Stats>())
            stats->LogException(where, error);
        std::string what = "unknown failure";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Logger::Error(Stats::MaskSecrets(where + ": " + what));
    });
    if (!_options.ScriptFile.empty())
        _script = std::make_unique<ScriptDriver>(
            std::move(script), [](const std::string& line) { Logger::Info("script: " + line); });
    if (_script)
        _script->SetScreenshot([this](const std::string& path) { return Screenshot(path); });
    if (_options.LogLines)
        _lineLog = std::make_unique<LineLog>();
}

App::~App() {
    _window.reset();
    _script.reset();
    _engine.reset();
    _lineLog.reset();  // the connections died with the engine
    if (!_overlay.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_overlay, ec);
    }
}

void App::Start() {
    engine::Engine& engine = *_engine;
    // Its table is built in the background while the splash runs, ready for the first notice.
    engine::Services::Get<EmojiSequences>();

    native::DesktopOptions desktop;
    desktop.signInToken = _options.SignInToken;
    desktop.pickImage = _options.PickImage;
    desktop.dataDir = engine.options().dataDir;
    // Pages go to the system's browser through the engine's opener (web addresses only), which
    // launches a program only in the window; headless runs just record the address.
    engine.device().allowSystemOpen = !_options.Headless;
    desktop.openUrl = [&engine](const std::string& url) { return engine.device().OpenURL(url); };
    engine::Services::Get<native::NativeBridge>()->SetHost(
        std::make_shared<native::DesktopHost>(desktop));

    // Labels must be measured with the font a screenshot draws them in, before anything is built.
    if (_options.Headless)
        _fonts = engine::InstallTextMeasurer(engine);
    RegisterTemplates(engine);
    RegisterScenes(engine);

    if (!_options.Headless) {
        try {
            _window = MakeWindow(engine);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(std::string("cannot open the window (") + e.what() +
                                     "); --headless runs without one");
        }
    }
    // The plug-ins' own dialogs (push settings, sign-in failures) are the standard dialog.
    PluginHooks& hooks = engine::Services::Get<Plugins>()->Hooks();
    hooks.error = [](const std::string& text, std::function<void()> onClose) {
        engine::Services::Get<Popup>()->Error(text, std::move(onClose));
    };
    hooks.dialog = [](const std::string& title, const std::string& content,
                      const std::string& buttons, std::function<void(int)> callback) {
        engine::Services::Get<Popup>()->Dialog(title, content, buttons, std::move(callback));
    };
    if (_lineLog)
        engine::Services::Get<Connector>()->SetLineObserver(_lineLog->Observer());
    engine.scenes().LoadSceneAsync(FirstScene());
}

std::string App::FirstScene() const {
    return SPLASH_SCENE;
}

bool App::ShouldStop() const {
    if (_stopRequested || (_stopFlag && *_stopFlag) || _engine->QuitRequested())
        return true;
    if (_script && _script->Failed())
        return true;
    if (_options.Frames && _frames >= *_options.Frames)
        return true;
    // A small tolerance: sixty steps of 1/60 s in float must count as one second.
    if (_options.Seconds && _engine->time().unscaledTime >= *_options.Seconds - 1e-6)
        return true;
    return false;
}

bool App::Step(float dt) {
    _engine->Step(dt);
    ++_frames;
    return !ShouldStop();
}

std::string App::Screenshot(const std::string& path) {
    try {
        engine::RenderToPng(*_engine, path, SHOT_WIDTH, SHOT_HEIGHT);
        return {};
    } catch (const std::exception& e) {
        return std::string("cannot write the screenshot ") + path + ": " + e.what();
    }
}

int App::Run() {
    using Clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME_TIME));
    auto last = Clock::now();
    auto next = last + frame;
    float dt = FRAME_TIME;
    while (!ShouldStop() && Step(dt)) {
        if (!_realTime)
            continue;
        if (_window) {
            dt = _window->WaitForNextFrame();
            continue;
        }
        std::this_thread::sleep_until(next);
        auto now = Clock::now();
        // A stall (a debugger, a slow disk) is not turned into one huge step.
        dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.25f);
        last = now;
        next = std::max(next + frame, now);
    }
    int code = 0;
    if (!_options.ScreenshotFile.empty()) {
        if (std::string error = Screenshot(_options.ScreenshotFile); !error.empty()) {
            Logger::Error(error);
            code = 1;
        }
    }
    if (_script && _script->Failed()) {
        Logger::Error("script failed: " + _script->Error());
        code = 1;
    }
    return code;
}
