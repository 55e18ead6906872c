#pragma once
// A font by name and file, and the measuring interface text layout uses. The headless measurer
// gives every character a fixed share of the font size, so layouts are predictable in tests; the
// desktop window installs one that asks the real font.

#include <memory>
#include <string>

namespace engine {

struct Font {
    std::string name;
    std::string path;  // font file, for the renderer
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Horizontal advance of one code point at size (UI units).
    virtual float Advance(const Font* font, float size, char32_t codePoint, bool bold) const = 0;
    virtual float LineHeight(const Font* font, float size) const = 0;
};

class HeadlessTextMeasurer : public TextMeasurer {
public:
    float Advance(const Font*, float size, char32_t cp, bool bold) const override {
        float w = cp >= 0x1100 ? size : size * 0.5f;  // wide scripts take a full em
        return bold ? w * 1.1f : w;
    }
    float LineHeight(const Font*, float size) const override { return size * 1.2f; }
};

}  // namespace engine
