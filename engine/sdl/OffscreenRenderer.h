#pragma once
// The window's renderer drawing into a memory surface (SDL's software renderer): no display,
// no video driver. It shows what the window would show at that output size, letterbox bars
// included. Creating one installs the real-font text measurer into the UI (once), so labels lay
// out as they are drawn.

#include <memory>
#include <string>

#include "engine/image/Texture.h"
#include "engine/sdl/Letterbox.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Engine;
class FontCache;
class UiRenderer;

class OffscreenRenderer {
public:
    // Throws std::runtime_error when the surface or renderer cannot be made or the size is not
    // positive.
    OffscreenRenderer(Engine& engine, int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Draws the current UI tree (the engine's draw list) and returns the picture.
    std::shared_ptr<Texture> Render();
    Letterbox letterbox() const;
    int width() const { return _width; }
    int height() const { return _height; }

private:
    Engine& _engine;
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<UiRenderer> _ui;
};

// The fonts shared by the UI's measurer: installs a real-font measurer into the engine's UI
// system unless one is already there, and returns its font cache.
std::shared_ptr<FontCache> InstallTextMeasurer(Engine& engine);

// Renders the current UI tree at width x height and writes it as a PNG file (written to a
// temporary file first, then renamed). Throws std::runtime_error when it cannot.
void RenderToPng(Engine& engine, const std::string& path, int width, int height);

}  // namespace engine
