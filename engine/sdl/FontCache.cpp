/*
 * Opens font files through SDL_ttf, once per file, pixel size and style, and measures text with
 * them. Get resolves a font to a file, looks for a styled variant and keeps the handle; the
 * measurer asks for the face at the reference size and scales its metrics linearly, or uses rough
 * values when no face opens. The cache owns the handles until it is destroyed, so a returned face
 * must not be closed by its user or kept longer than the cache.
 */
#include "engine/sdl/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace engine {

namespace {
constexpr const char* DEFAULT_FONT = "fonts/DejaVuSans.ttf";
constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Readable(const std::string& path) {
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // readable.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

FontCache::FontCache(std::string resourcesDir) : _resourcesDir(std::move(resourcesDir)) {
    _ttf = TTF_Init() == 0;
    if (!_ttf)
        std::fprintf(stderr, "fonts: SDL_ttf failed to start: %s\n", TTF_GetError());
}

// Faces are closed before TTF_Quit, which shuts down the library they depend on. Null entries are
// opens that failed.
FontCache::~FontCache() {
    for (auto& [key, font] : _fonts)
        if (font)
            TTF_CloseFont(font);
    _fonts.clear();
    if (_ttf)
        TTF_Quit();
}

// Tries the font's own file, then the shipped one, then the system one. An empty result means none
// of them exists, and Get then yields a null face.
std::string FontCache::ResolveFile(const Font* font) const {
    std::string given = font ? font->path : std::string();
    if (!given.empty()) {
        std::filesystem::path p(given);
        if (p.is_relative() && !_resourcesDir.empty())
            p = std::filesystem::path(_resourcesDir) / p;
        if (Readable(p.string()))
            return p.string();
    }
    std::string shipped = (std::filesystem::path(_resourcesDir) / DEFAULT_FONT).string();
    if (Readable(shipped))
        return shipped;
    return Readable(SYSTEM_FONT) ? SYSTEM_FONT : std::string();
}

// Builds the variant's name beside the regular file: fonts/DejaVuSans.ttf in bold becomes
// fonts/DejaVuSans-Bold.ttf. An empty result tells Get to open the regular file and synthesize the
// style.
std::string FontCache::StyledFile(const std::string& regular, bool bold, bool italic) const {
    if (!bold && !italic)
        return regular;
    std::filesystem::path p(regular);
    std::string stem = p.stem().string();
    const char* suffix = bold && italic ? "-BoldOblique" : bold ? "-Bold" : "-Oblique";
    auto styled = p.parent_path() / (stem + suffix + p.extension().string());
    if (Readable(styled.string()))
        return styled.string();
    if (bold && italic) {
        styled = p.parent_path() / (stem + "-BoldItalic" + p.extension().string());
        if (Readable(styled.string()))
            return styled.string();
    }
    return {};
}

FontCache::Face FontCache::Get(const Font* font, int pixelSize, bool bold, bool italic) {
    // Clamping comes before the key is built, so sizes 0 and 1 share one entry and the caller
    // learns the size really used.
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (!_ttf)
        return {nullptr, pixelSize};
    std::string given = font ? font->path : std::string();
    // Resolution touches the disk, so its result is kept per given path; a file added later is not
    // noticed for a path already resolved. A null font shares the entry of a font without a path.
    auto resolved = _resolved.find(given);
    if (resolved == _resolved.end())
        resolved = _resolved.emplace(given, ResolveFile(font)).first;
    const std::string& file = resolved->second;
    auto key = std::make_tuple(file, pixelSize, bold, italic);
    if (auto it = _fonts.find(key); it != _fonts.end())
        return {it->second, pixelSize};
    TTF_Font* opened = nullptr;
    if (!file.empty()) {
        std::string styled = StyledFile(file, bold, italic);
        opened = TTF_OpenFont(styled.empty() ? file.c_str() : styled.c_str(), pixelSize);
        if (opened) {
            int style = TTF_STYLE_NORMAL;
            // Synthetic styling applies only to the regular file; a real bold file would otherwise
            // be thickened a second time.
            if (styled.empty())
                style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
            TTF_SetFontStyle(opened, style);
            // Layout adds plain advances; kerning would make drawn text narrower than laid out.
            TTF_SetFontKerning(opened, 0);
        } else {
            std::fprintf(stderr, "fonts: cannot open %s: %s\n", file.c_str(), TTF_GetError());
        }
    }
    // A failed open is stored as null too, so later calls neither retry the file nor print the
    // error again.
    _fonts.emplace(key, opened);
    return {opened, pixelSize};
}

bool FontCache::Available() {
    return Get(nullptr, REFERENCE_SIZE, false, false).font != nullptr;
}

float TtfTextMeasurer::Advance(const Font* font, float size, char32_t codePoint, bool bold) const {
    FontCache::Face face = _fonts->Get(font, FontCache::REFERENCE_SIZE, bold, false);
    if (!face.font)
        return _fallback.Advance(font, size, codePoint, bold);
    // Keyed by the open face, not the font, so fonts that resolve to the same file share their
    // advances. The handle is a stable key because the cache keeps it open.
    auto key = std::make_tuple(static_cast<const void*>(face.font), bold, codePoint);
    auto it = _advances.find(key);
    if (it == _advances.end()) {
        int advance = 0;
        if (TTF_GlyphMetrics32(face.font, static_cast<Uint32>(codePoint), nullptr, nullptr, nullptr,
                               nullptr, &advance) != 0)
            advance = FontCache::REFERENCE_SIZE / 2;
        it = _advances.emplace(key, static_cast<float>(advance)).first;
    }
    // An advance of 40 at the reference size 64 gives 40 * 16 / 64 = 10 at size 16.
    return it->second * size / FontCache::REFERENCE_SIZE;
}

float TtfTextMeasurer::LineHeight(const Font* font, float size) const {
    // The regular face is used whatever the text's style, so bold labels keep the same line
    // height.
    FontCache::Face face = _fonts->Get(font, FontCache::REFERENCE_SIZE, false, false);
    if (!face.font)
        return _fallback.LineHeight(font, size);
    return static_cast<float>(TTF_FontLineSkip(face.font)) * size / FontCache::REFERENCE_SIZE;
}

float TtfTextMeasurer::Ascent(const Font* font, float size, bool bold) const {
    FontCache::Face face = _fonts->Get(font, FontCache::REFERENCE_SIZE, bold, false);
    if (!face.font)
        return size * 0.8f;
    return static_cast<float>(TTF_FontAscent(face.font)) * size / FontCache::REFERENCE_SIZE;
}

float TtfTextMeasurer::Descent(const Font* font, float size, bool bold) const {
    FontCache::Face face = _fonts->Get(font, FontCache::REFERENCE_SIZE, bold, false);
    // Together with the 0.8 in Ascent this adds up to the full size.
    if (!face.font)
        return size * 0.2f;
    // SDL_ttf reports descent as negative below the baseline, hence the sign change: -16 at 64
    // becomes 8 at size 32.
    return static_cast<float>(-TTF_FontDescent(face.font)) * size / FontCache::REFERENCE_SIZE;
}

}  // namespace engine
