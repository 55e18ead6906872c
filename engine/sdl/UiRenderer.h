#pragma once
// Draws one frame of the UI draw list (engine/ui/DrawList.h) with an SDL renderer, window or
// software surface alike: sprites (simple, sliced, filled, aspect-kept) tinted by their colour,
// raw textures with their texture window, plain rectangles, rich-text labels with inline sprites,
// underline and strike-through, shadows, mask clips and the screen fade. The logical screen is
// letterboxed into the renderer's output; text is rasterised at the output's pixel size so it
// stays sharp at any window size.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sdl/FontCache.h"
#include "engine/sdl/Letterbox.h"
#include "engine/ui/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class UiRenderer {
public:
    UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Clears the output (the bars stay black) and draws the items in order; does not present.
    void Draw(const std::vector<DrawItem>& items, const Letterbox& box);

    // Textures uploaded and text pieces rasterised, kept for reuse (tests read them).
    std::size_t TextureCount() const { return _textures.size(); }
    std::size_t TextCount() const { return _texts.size(); }

private:
    struct Frame;
    struct CachedTexture {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        long lastUsed = 0;
    };

    void DrawItemNow(const DrawItem& item, Vector2 offset, const Color* override);
    void DrawImage(const DrawItem& item, const Frame& f, const Color& color);
    void DrawLabel(const DrawItem& item, const Frame& f, const Color* override);
    // A local rectangle of the item, textured with a window (normalized) of tex, or plain.
    void Quad(const Frame& f, float x0, float y0, float x1, float y1, SDL_Texture* tex, float u0,
              float v0, float u1, float v1, const Color& color);
    void RadialFill(const DrawItem& item, const Frame& f, float x0, float y0, float x1, float y1,
                    SDL_Texture* tex, float u0, float v0, float u1, float v1, const Color& color);
    SDL_Texture* TextureOf(const std::shared_ptr<Texture>& texture);
    const CachedText* TextOf(TTF_Font* font, const std::string& text);
    bool SetClip(const DrawItem& item);
    void Evict();

    SDL_Renderer* _renderer;
    std::shared_ptr<FontCache> _fonts;
    TtfTextMeasurer _metrics;
    Letterbox _box;
    long _frame = 0;
    std::unordered_map<const Texture*, CachedTexture> _textures;
    std::map<std::pair<TTF_Font*, std::string>, CachedText> _texts;
};

}  // namespace engine
