#pragma once
// The application frame: builds the engine from the command line, installs the desktop native
// host, registers the package (scenes and templates built in code), loads the first scene and
// runs the frame loop, headless or in a window, until --frames/--seconds are over, the app
// quits, or the process is asked to stop.
//
// Sections: the package registrations, the window seam, the app.

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/AppOptions.h"

namespace engine {
class FontCache;
class Engine;
}  // namespace engine
class LineLog;
class ScriptDriver;

// ---- The package: the scenes built in code (registered in app/scenes/Scenes.cpp) and the UI
// templates (registered by path in app/templates/Templates.cpp). A new scene or template goes
// into those files, not here.
void RegisterScenes(engine::Engine& engine);
void RegisterTemplates(engine::Engine& engine);

// ---- The window seam: the desktop window shows the frames, feeds input and paces the loop.
class AppWindow {
public:
    virtual ~AppWindow() = default;
    // Waits out the rest of the frame; returns the real seconds since the previous frame.
    virtual float WaitForNextFrame() = 0;
};
// Opens the window for a run without --headless; throws std::runtime_error when it cannot.
std::unique_ptr<AppWindow> MakeWindow(engine::Engine& engine);

// ---- The app.

// A start-up failure caused by what the user gave (a config file, a script): exit code 2.
class AppUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class App {
public:
    static constexpr const char* SPLASH_SCENE = "Splash";
    static constexpr float FRAME_TIME = 1.0f / 60;

    // Builds the engine. Throws AppUsageError for a config file or script that cannot be used.
    // With realTime the loop keeps pace with the wall clock; tests step frames themselves.
    explicit App(AppOptions options, bool realTime = true);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Installs the native host, registers the package, opens the window (unless headless) and
    // asks for the first scene. Throws std::runtime_error when the window cannot be opened.
    void Start();
    // Runs frames until a stop condition; returns the process exit code: 0, or 1 when the
    // script failed or the --screenshot picture could not be written.
    int Run();
    // One frame of dt; false once the app should stop.
    bool Step(float dt);
    bool ShouldStop() const;
    // Any thread: the loop ends after the current frame.
    void RequestStop() { _stopRequested = true; }
    // A flag a signal handler sets; looked at once a frame. Null: none.
    void SetStopFlag(const volatile std::sig_atomic_t* flag) { _stopFlag = flag; }

    // The size of --screenshot pictures: what the window shows at its first size.
    static constexpr int SHOT_WIDTH = 1280;
    static constexpr int SHOT_HEIGHT = 720;

    // Writes what the window would show now as a PNG; returns an empty text or why it failed.
    std::string Screenshot(const std::string& path);

    // The first scene: "Splash".
    std::string FirstScene() const;

    engine::Engine& Engine() { return *_engine; }
    const AppOptions& Options() const { return _options; }
    ScriptDriver* Script() { return _script.get(); }
    LineLog* Lines() { return _lineLog.get(); }
    int FramesRun() const { return _frames; }

private:
    void PrepareConfig();

    AppOptions _options;
    bool _realTime;
    std::filesystem::path _overlay;  // package folder with the --config file as "Default"
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<ScriptDriver> _script;
    std::unique_ptr<LineLog> _lineLog;
    std::unique_ptr<AppWindow> _window;
    std::shared_ptr<engine::FontCache> _fonts;  // headless: labels lay out with the drawn font
    std::atomic<bool> _stopRequested{false};
    const volatile std::sig_atomic_t* _stopFlag = nullptr;
    int _frames = 0;
};
