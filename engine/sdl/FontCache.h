#pragma once
// TrueType fonts opened through SDL_ttf, by file, pixel size and style, shared by the text
// measurer and the renderers. A font names its file (absolute, or relative to the resources
// folder); an empty or unreadable file falls back to the shipped DejaVu Sans. Bold and italic use
// the family's own files ("<stem>-Bold.ttf", "<stem>-Oblique.ttf") when they exist, else
// SDL_ttf's synthetic styles.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/ui/Font.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    // resourcesDir: where relative font files and "fonts/DejaVuSans.ttf" are looked up.
    explicit FontCache(std::string resourcesDir);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    struct Face {
        TTF_Font* font = nullptr;  // null when no file could be opened
        int pixelSize = 0;
    };
    // The face for a font at a whole pixel size (clamped to 1..512).
    Face Get(const Font* font, int pixelSize, bool bold, bool italic);
    // Whether any font file can be opened at all.
    bool Available();

    // The measuring size: metrics of every size are this face's, scaled.
    static constexpr int REFERENCE_SIZE = 64;

private:
    std::string ResolveFile(const Font* font) const;
    std::string StyledFile(const std::string& regular, bool bold, bool italic) const;

    std::string _resourcesDir;
    bool _ttf = false;
    std::map<std::tuple<std::string, int, bool, bool>, TTF_Font*> _fonts;
    std::map<std::string, std::string> _resolved;  // font file as given -> readable file
};

// Measures with the real fonts, so labels lay out as the renderer draws them.
class TtfTextMeasurer : public TextMeasurer {
public:
    explicit TtfTextMeasurer(std::shared_ptr<FontCache> fonts) : _fonts(std::move(fonts)) {}

    float Advance(const Font* font, float size, char32_t codePoint, bool bold) const override;
    float LineHeight(const Font* font, float size) const override;
    // Ascent and descent (positive, below the baseline) at size, UI units.
    float Ascent(const Font* font, float size, bool bold) const;
    float Descent(const Font* font, float size, bool bold) const;

    const std::shared_ptr<FontCache>& fonts() const { return _fonts; }

private:
    std::shared_ptr<FontCache> _fonts;
    HeadlessTextMeasurer _fallback;
    mutable std::map<std::tuple<const void*, bool, char32_t>, float>
        _advances;  // at REFERENCE_SIZE
};

}  // namespace engine
