/*
 * Opens an SDL window with a renderer and ties both to the engine through two frame hooks. In the
 * Input phase PumpEvents feeds SDL events to _input; in the Render phase Present draws the UI's
 * draw list and the events are pumped once more. UpdateGeometry refreshes the one letterbox that
 * drawing and input share, so a click lands on what is drawn there. WaitForNextFrame is for
 * whoever runs the loop and gives the time step. The hooks capture this object, so they have to be
 * removed before it goes away.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/sdl/SdlMixer.h"
#include "engine/sdl/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// A constructor that throws runs no destructor, so each failure path undoes by hand what was made
// up to there.
SdlWindow::SdlWindow(Engine& engine, WindowOptions options)
    : _engine(engine), _options(std::move(options)), _input(engine) {
    // Touches stay touches and the mouse stays the mouse; Android's back button reaches us.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (_options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (_options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window =
        SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, _options.width), std::max(1, _options.height), flags);
    if (!_window) {
        // Read before the cleanup, whose own SDL calls may replace the message.
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + error);
    }
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (_options.vsync)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, -1, rendererFlags);
    if (!_renderer)
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot draw in the window: " + error);
    }
    try {
        SDL_RendererInfo info{};
        // Vsync is a request the renderer may not honour, so the real state is read back;
        // WaitForNextFrame paces by itself when it is off.
        if (SDL_GetRendererInfo(_renderer, &info) == 0)
            _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        _ui = std::make_unique<UiRenderer>(_renderer, InstallTextMeasurer(engine));
        _input.reportFocus = _options.reportFocus;
        UpdateGeometry();

        if (_options.sound) {
            if (auto mixer = SdlMixer::Open()) {
                Services::Get<AudioSystem>()->SetMixer(std::move(mixer));
                _soundOpen = true;
            }
        }

        // Our Input hook goes in before the input service's own (when that does not exist yet), so
        // the events of a frame take effect in that same frame.
        _inputHook = engine.AddFrameHook(FramePhase::Input, [this](float) { PumpEvents(); });
        Services::Get<Input>();
        Services::Get<EventSystem>();
        // Events are read again right after the present, so that they are queued for the next
        // frame's input even when the input service's hook runs before ours.
        _renderHook = engine.AddFrameHook(FramePhase::Render, [this](float) {
            Present();
            PumpEvents();
        });
    } catch (...) {
        // An id of -1 means the hook was not installed yet.
        if (_inputHook >= 0)
            engine.RemoveFrameHook(_inputHook);
        if (_renderHook >= 0)
            engine.RemoveFrameHook(_renderHook);
        // The UI renderer's textures belong to the SDL renderer, so they have to go before it.
        _ui.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    _lastFrame = SDL_GetPerformanceCounter();
}

SdlWindow::~SdlWindow() {
    // The engine may be gone already; comparing addresses finds that out without touching it.
    if (Engine::HasCurrent() && &Engine::Current() == &_engine) {
        _engine.RemoveFrameHook(_inputHook);
        _engine.RemoveFrameHook(_renderHook);
    }
    _ui.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The window size is in points and the output size in pixels, and input needs both where they
// differ. If the output size cannot be read, one pixel per point is assumed.
void SdlWindow::UpdateGeometry() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    if (SDL_GetRendererOutputSize(_renderer, &ow, &oh) != 0) {
        ow = ww;
        oh = wh;
    }
    const Device& d = _engine.device();
    _box = Letterbox::Fit(d.screenWidth, d.screenHeight, ow, oh);
    _input.SetGeometry(ww, wh, _box);
}

void SdlWindow::PumpEvents() {
    UpdateGeometry();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A resize takes effect at once, so later events of the same batch are mapped with the new
        // size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateGeometry();
        _input.Handle(e);
    }
}

void SdlWindow::Present() {
    UpdateGeometry();
    _ui->Draw(Services::Get<UiSystem>()->BuildDrawList(), _box);
    SDL_RenderPresent(_renderer);
}

float SdlWindow::WaitForNextFrame() {
    double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto elapsed = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - _lastFrame) / frequency;
    };
    int rate = _engine.device().targetFrameRate;
    if (!_vsync && rate > 0) {
        double frame = 1.0 / rate;
        double left = frame - elapsed();
        // A sleep may overrun, so 1 ms is held back and gaps of 2 ms or less are not slept. At 60
        // frames a second with 6 ms used, 10.67 ms are left and the delay is 9 ms.
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
    double dt = elapsed();
    _lastFrame = SDL_GetPerformanceCounter();
    // After a stall of 3 seconds the step is still 0.25, which keeps the engine from jumping
    // ahead.
    return static_cast<float>(std::min(dt, 0.25));
}

}  // namespace engine
