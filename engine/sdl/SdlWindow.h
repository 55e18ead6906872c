#pragma once
// The desktop window: each frame it turns SDL events into the engine's input (Input phase) and
// draws the UI tree letterboxed into the window (Render phase). It installs the real-font text
// measurer and, when an audio device opens, the SDL_mixer output; without one sound stays silent.
// Needs a video driver (SDL_VIDEODRIVER=dummy runs it without a display).

#include <memory>
#include <string>

#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlInput.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Engine;
class UiRenderer;

struct WindowOptions {
    std::string title;
    int width = 1280, height = 720;  // points
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool sound = true;
    bool reportFocus = true;  // window focus as the engine's application focus
};

class SdlWindow {
public:
    // Throws std::runtime_error when SDL cannot open the window or its renderer.
    SdlWindow(Engine& engine, WindowOptions options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What the hooks run; callable by hand (tests, a loop outside Step).
    void PumpEvents();
    void Present();

    // Waits out the rest of the frame when vsync does not pace presents (targetFrameRate), and
    // returns the real seconds since the previous call (at most a quarter second).
    float WaitForNextFrame();

    Letterbox letterbox() const { return _box; }
    SDL_Window* window() const { return _window; }
    bool soundOpen() const { return _soundOpen; }

private:
    void UpdateGeometry();

    Engine& _engine;
    WindowOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<UiRenderer> _ui;
    SdlInput _input;
    Letterbox _box;
    int _inputHook = -1, _renderHook = -1;
    bool _soundOpen = false;
    bool _vsync = false;
    unsigned long long _lastFrame = 0;
};

}  // namespace engine
