#pragma once
// A rich-text label: markup (engine/ui/LabelMarkup.h) parsed into runs, laid out in the label's
// rectangle with word wrapping and alignment. Inline sprites come from the label's sprite set
// (or the UI's default set).

#include <memory>
#include <string>
#include <vector>

#include "engine/image/SpriteAtlas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LabelMarkup.h"

namespace engine {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// One positioned piece of a laid-out label, in the label's local space: x from the rectangle's
// left edge, y from its top edge going down (UI units).
struct LabelGlyphRun {
    TextRun::Kind kind = TextRun::Kind::Text;
    std::string text;  // the piece's text, or the sprite name
    std::shared_ptr<Sprite> sprite;
    TextStyle style;
    float x = 0, y = 0, width = 0, height = 0;
    int line = 0;
};

struct LabelLayout {
    std::vector<LabelGlyphRun> runs;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lineCount = 0;
};

class Label : public Graphic {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);

    std::shared_ptr<Font> font;
    float fontSize = 32;
    bool bold = false;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wordWrap = true;
    bool richText = true;
    std::shared_ptr<SpriteAtlas> spriteSet;  // null: the UI's default sprite set

    // Runs of the current text, styled from colour, size and bold.
    std::vector<TextRun> Runs() const;
    // Layout within the current rectangle width (no wrapping when maxWidth <= 0).
    LabelLayout Layout() const;
    LabelLayout Layout(float maxWidth) const;
    float preferredWidth() const;   // one line per paragraph, no wrapping
    float preferredHeight() const;  // at the current width
    // The link id under a world point (pixels, y up), empty when none.
    std::string FindLinkAt(Vector2 world) const;

private:
    std::string _text;
};

}  // namespace engine
