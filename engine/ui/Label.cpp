/*
 * Turns a label's text into placed runs and finds the link under a point. Runs yields styled runs,
 * Layout cuts them into words, spaces, newlines and sprites, fills lines with these and then
 * aligns the lines in the rectangle. The preferred sizes and FindLinkAt compute a layout anew on
 * each call, so nothing has to be invalidated when the text or style changes. Widths come from the
 * UiSystem's measurer, or from a headless one when there is no UiSystem.
 */
#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Decodes one UTF-8 code point at s[i], advancing i; invalid bytes read as U+FFFD.
char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    // Needs i < s.size(). The bytes C3 A9 show the path: C3 announces one extra byte and leaves 3,
    // then (3 << 6) | 0x29 gives U+00E9.
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80)
        return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b >> 5) == 0x6) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b >> 4) == 0xE) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b >> 3) == 0x1E) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k, ++i) {
        // Leaves i on the byte that broke the sequence, so that byte is decoded afresh by the next
        // call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    return cp;
}

const TextMeasurer& Measurer() {
    // Static, so the returned reference stays valid after the call.
    static const HeadlessTextMeasurer fallback;
    if (auto* ui = Services::Find<UiSystem>())
        return ui->measurer();
    return fallback;
}

}  // namespace

void Label::SetText(std::string text) {
    _text = std::move(text);
}

std::vector<TextRun> Label::Runs() const {
    TextStyle base;
    base.color = color;
    base.size = fontSize;
    base.bold = bold;
    if (!richText)
        return {TextRun{TextRun::Kind::Text, _text, base}};
    return ParseMarkup(_text, base);
}

LabelLayout Label::Layout() const {
    float width = 0;
    if (auto* rt = rectTransform())
        width = rt->rect().width;
    // A width of 0 means no wrapping, which is also what a label without a RectTransform gets.
    return Layout(wordWrap ? width : 0);
}

// Works in three passes: cut into pieces, fill lines with x counted from the line start, then
// shift the runs by the alignment. The last pass has to wait because it needs the final width of
// each line and the total height.
LabelLayout Label::Layout(float maxWidth) const {
    const TextMeasurer& m = Measurer();
    std::shared_ptr<SpriteAtlas> sprites = spriteSet;
    if (!sprites)
        if (auto* ui = Services::Find<UiSystem>())
            sprites = ui->defaultSpriteSet;

    // Break runs into pieces: words, spaces, newlines and sprites.
    struct Piece {
        LabelGlyphRun run;
        bool space = false;
        bool newline = false;
    };
    std::vector<Piece> pieces;
    for (const TextRun& r : Runs()) {
        if (r.kind == TextRun::Kind::Sprite) {
            Piece p;
            p.run.kind = TextRun::Kind::Sprite;
            p.run.text = r.text;
            p.run.style = r.style;
            p.run.sprite = sprites ? sprites->GetSprite(r.text) : nullptr;
            // A sprite takes a square's width of the font size even when no atlas supplies it, so
            // the text around it keeps its place.
            p.run.width = r.style.size;
            pieces.push_back(std::move(p));
            continue;
        }
        std::size_t i = 0;
        while (i < r.text.size()) {
            std::size_t start = i;
            char32_t cp = NextCodePoint(r.text, i);
            Piece p;
            p.run.style = r.style;
            if (cp == '\n') {
                p.newline = true;
                pieces.push_back(std::move(p));
                continue;
            }
            bool space = cp == ' ' || cp == '\t';
            float w = m.Advance(font.get(), r.style.size, cp, r.style.bold);
            // Extend while the same class (space or word) continues.
            while (i < r.text.size()) {
                std::size_t at = i;
                char32_t next = NextCodePoint(r.text, i);
                bool nextSpace = next == ' ' || next == '\t';
                if (next == '\n' || nextSpace != space) {
                    // Gives back the code point just read, as it starts the next piece.
                    i = at;
                    break;
                }
                w += m.Advance(font.get(), r.style.size, next, r.style.bold);
            }
            p.space = space;
            p.run.text = r.text.substr(start, i - start);
            p.run.width = w;
            pieces.push_back(std::move(p));
        }
    }

    LabelLayout out;
    struct Line {
        std::vector<LabelGlyphRun> runs;
        float width = 0;
        float height = 0;
    };
    std::vector<Line> lines(1);
    auto lineHeightOf = [&](const LabelGlyphRun& r) {
        return r.kind == TextRun::Kind::Sprite ? r.style.size * 1.2f
                                               : m.LineHeight(font.get(), r.style.size);
    };
    for (auto& p : pieces) {
        if (p.newline) {
            // A blank line has no runs to give it a height, so it takes that of the newline's
            // style.
            if (lines.back().height == 0)
                lines.back().height = m.LineHeight(font.get(), p.run.style.size);
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        // With maxWidth 100, a word of 60 and a space of 5, a next word of 50 would reach 115, so
        // the space is dropped and the word opens a new line. Spaces never cause a break, and a
        // word wider than maxWidth stays whole on a line of its own.
        if (maxWidth > 0 && !p.space && !line->runs.empty() &&
            line->width + p.run.width > maxWidth) {
            // Trailing spaces do not count at a break.
            while (!line->runs.empty() &&
                   line->runs.back().text.find_first_not_of(" \t") == std::string::npos &&
                   line->runs.back().kind == TextRun::Kind::Text) {
                line->width -= line->runs.back().width;
                line->runs.pop_back();
            }
            lines.emplace_back();
            line = &lines.back();
        }
        // With wrapping on, this applies after an explicit newline too.
        if (p.space && line->runs.empty() && lines.size() > 1 && maxWidth > 0)
            continue;  // no leading space after a wrap
        p.run.x = line->width;
        line->width += p.run.width;
        line->height = std::max(line->height, lineHeightOf(p.run));
        line->runs.push_back(std::move(p.run));
    }
    // Covers empty text and text ending in a newline: the last line still counts, at the label's
    // own font size.
    if (lines.back().height == 0)
        lines.back().height = m.LineHeight(font.get(), fontSize);

    for (auto& l : lines) {
        out.width = std::max(out.width, l.width);
        out.height += l.height;
    }
    out.lineCount = static_cast<int>(lines.size());

    // Without a RectTransform the text is aligned within its own bounds.
    Rect r{0, 0, out.width, out.height};
    if (auto* rt = rectTransform())
        r = rt->rect();
    // Relies on the alignment values running left, centre, right within top, middle, bottom: 5
    // gives column 2 and row 1, so right and middle.
    int column = static_cast<int>(alignment) % 3;
    int row = static_cast<int>(alignment) / 3;
    // y runs down from the top edge. Text taller than the rectangle gets a negative offset when
    // centred: height 50 in 30 starts at -10 and overhangs both edges equally.
    float y = row == 0 ? 0 : row == 1 ? (r.height - out.height) / 2 : r.height - out.height;
    int index = 0;
    for (auto& l : lines) {
        float x = column == 0 ? 0 : column == 1 ? (r.width - l.width) / 2 : r.width - l.width;
        for (auto& run : l.runs) {
            run.x += x;
            run.y = y;
            // Runs get the full line height, so a small run on a tall line can be hit over the
            // whole line.
            run.height = l.height;
            run.line = index;
            out.runs.push_back(std::move(run));
        }
        y += l.height;
        ++index;
    }
    return out;
}

float Label::preferredWidth() const {
    return Layout(0).width;
}

float Label::preferredHeight() const {
    // Wraps at the present rectangle width, so set the width before asking for the height.
    return Layout().height;
}

std::string Label::FindLinkAt(Vector2 world) const {
    auto* rt = rectTransform();
    if (!rt)
        return {};
    Rect r = rt->rect();
    Vector2 local = rt->WorldToLocal(world);
    float x = local.x - r.x;
    // Local y points up while run positions go down: with r.y -50 and height 100, a local y of 30
    // lies 20 below the top.
    float y = (r.y + r.height) - local.y;  // from the top edge, going down
    for (auto& run : Layout().runs)
        if (!run.style.link.empty() && x >= run.x && x <= run.x + run.width && y >= run.y &&
            y <= run.y + run.height)
            return run.style.link;
    return {};
}

}  // namespace engine
