/*
 * Draws the current UI into memory with SDL's software renderer and hands it out as a texture or a
 * PNG file. The constructor stacks a surface, a renderer on it and a UiRenderer on that; Render
 * draws the UI's draw list through them and copies the pixels out. RenderToPng does all this for a
 * single picture.
 */
#include "engine/sdl/OffscreenRenderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/sdl/FontCache.h"
#include "engine/sdl/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Returns the cache of a TrueType measurer already in place, so layout and drawing share the same
// faces. Otherwise it makes a new cache, but installs a measurer for it only if a font opens;
// without one the present measurer stays and the cache is still returned.
std::shared_ptr<FontCache> InstallTextMeasurer(Engine& engine) {
    (void)engine;  // the UI system belongs to the current engine
    auto* ui = Services::Get<UiSystem>();
    if (auto* current = dynamic_cast<const TtfTextMeasurer*>(&ui->measurer()))
        return current->fonts();
    auto fonts = std::make_shared<FontCache>(engine.resources().root());
    if (fonts->Available())
        ui->SetMeasurer(std::make_shared<TtfTextMeasurer>(fonts));
    return fonts;
}

OffscreenRenderer::OffscreenRenderer(Engine& engine, int width, int height)
    : _engine(engine), _width(width), _height(height) {
    // Checked before anything is allocated; at the upper limit the surface alone takes 16384 *
    // 16384 * 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw std::runtime_error("offscreen size out of range: " + std::to_string(width) + "x" +
                                 std::to_string(height));
    // RGBA32 means the byte order R, G, B, A on every platform, which lets Render copy rows
    // unchanged and find alpha at each fourth byte.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface)
        throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        // The destructor does not run when a constructor throws, so the surface is freed here.
        SDL_FreeSurface(_surface);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
    _ui = std::make_unique<UiRenderer>(_renderer, InstallTextMeasurer(engine));
}

OffscreenRenderer::~OffscreenRenderer() {
    // Reverse order of creation: the UiRenderer uses the renderer, and the renderer draws into the
    // surface.
    _ui.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_surface)
        SDL_FreeSurface(_surface);
}

// Computed on each call, so a changed device screen size takes effect at the next Render.
Letterbox OffscreenRenderer::letterbox() const {
    const Device& d = _engine.device();
    return Letterbox::Fit(d.screenWidth, d.screenHeight, _width, _height);
}

std::shared_ptr<Texture> OffscreenRenderer::Render() {
    auto items = Services::Get<UiSystem>()->BuildDrawList();
    _ui->Draw(items, letterbox());
    // SDL may batch draw commands; presenting carries them out before the pixels are read.
    SDL_RenderPresent(_renderer);
    auto picture = std::make_shared<Texture>(_width, _height);
    if (SDL_MUSTLOCK(_surface))
        SDL_LockSurface(_surface);
    auto* rows = static_cast<const std::uint8_t*>(_surface->pixels);
    auto& out = picture->pixels();
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // texture's rows are packed.
    for (int y = 0; y < _height; ++y) {
        std::memcpy(&out[static_cast<std::size_t>(y) * _width * 4],
                    rows + static_cast<std::size_t>(y) * _surface->pitch,
                    static_cast<std::size_t>(_width) * 4);
    }
    if (SDL_MUSTLOCK(_surface))
        SDL_UnlockSurface(_surface);
    // The surface keeps what blending left in alpha; a screenshot is opaque.
    for (std::size_t i = 3; i < out.size(); i += 4)
        out[i] = 255;
    return picture;
}

// Writes to a neighbouring file first, shot.png.tmp for shot.png, and renames it once complete, so
// a failed write leaves an existing picture untouched.
void RenderToPng(Engine& engine, const std::string& path, int width, int height) {
    OffscreenRenderer renderer(engine, width, height);
    auto png = renderer.Render()->EncodePng();
    std::filesystem::path target(path);
    std::filesystem::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            throw std::runtime_error("cannot write " + temporary.string());
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        // Flushing before the check brings out errors of data still buffered; the block's end then
        // closes the file ahead of the rename.
        file.flush();
        if (!file)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        // This overload does not throw, so the caller gets the error below even if the cleanup
        // fails.
        std::filesystem::remove(temporary, ec);
        throw std::runtime_error("cannot write " + target.string());
    }
}

}  // namespace engine
