/*
 * Turns a markup string into runs of one style each, in a single left-to-right pass. ParseMarkup
 * gathers literal characters; at a complete <...> pair it first flushes them in the style in
 * force, then hands the body to Parser::Tag. That changes the style state, appends a line break or
 * sprite, or refuses, and then the tag's own characters become literal text. Entities are decoded
 * only after the tags have been split off, so an escaped "<" cannot open one. StripMarkup runs the
 * same parser and keeps just the text.
 */
#include "engine/ui/LabelMarkup.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

// The cast matters: std::tolower is undefined for negative values, which the bytes of non-ASCII
// text are where char is signed.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's buffer, so it must not outlive it. All-space input gives
// an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Only one matching pair of quotes is removed, and spaces inside it stay. The size check keeps a
// lone quote character from counting as both the opening and the closing one.
std::string Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// Decodes the three entities in s.
std::string DecodeEntities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // One pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;", not "<". Each
    // skip is one less than the entity's length because the loop adds the last step.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (s.substr(i, 4) == "&lt;") {
                out += '<';
                i += 3;
                continue;
            }
            if (s.substr(i, 4) == "&gt;") {
                out += '>';
                i += 3;
                continue;
            }
            if (s.substr(i, 5) == "&amp;") {
                out += '&';
                i += 4;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Short forms double each digit, so "#f80" reads as "ff8800". Without alpha digits the fourth
// value keeps its preset 255, which is opaque.
std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.empty() || hex[0] != '#')
        return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3 && hex.size() != 4)
        return std::nullopt;
    std::string full;
    if (hex.size() <= 4)
        for (char c : hex)
            full += std::string(2, c);
    else
        full = std::string(hex);
    unsigned value[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < full.size() / 2; ++i) {
        auto r = std::from_chars(full.data() + i * 2, full.data() + i * 2 + 2, value[i], 16);
        // from_chars succeeds on a valid prefix, so without the pointer check "1g" would pass as
        // 1.
        if (r.ec != std::errc() || r.ptr != full.data() + i * 2 + 2)
            return std::nullopt;
    }
    return Color{value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
}

// Lower-casing first makes both hex digits and names case-insensitive. An empty result makes Tag
// refuse the tag, which then shows as text.
std::optional<Color> ParseColor(std::string_view value) {
    std::string v = Lower(Unquote(value));
    if (auto c = ParseHexColor(v))
        return c;
    struct Named {
        const char* name;
        Color color;
    };
    static const Named named[] = {
        {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (auto& n : named)
        if (v == n.name)
            return n.color;
    return std::nullopt;
}

// Copies the view because strtof needs a terminated string. The whole text must be consumed, so
// "12px" gives nothing rather than 12.
std::optional<float> ParseNumber(std::string_view s) {
    std::string text(Trim(s));
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return v;
}

// The state of one parse. Colours, sizes and links are stacks, so a closing tag returns to the
// enclosing value; the four flags need only a nesting depth. The base style is held by reference
// and must outlive the parser.
struct Parser {
    const TextStyle& base;
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<std::string> links;
    int bold = 0, italic = 0, underline = 0, strike = 0;
    std::optional<float> alpha;  // set by <alpha=#xx> for the rest of the text

    TextStyle Current() const {
        TextStyle s = base;
        if (!colors.empty())
            s.color = colors.back();
        // Applied after the colour, so it replaces the alpha of any colour tag, even one opened
        // later: "<alpha=#80><color=red>" gives red at 128/255.
        if (alpha)
            s.color.a = *alpha;
        if (!sizes.empty())
            s.size = sizes.back();
        if (!links.empty())
            s.link = links.back();
        // The base flags are OR-ed in, so a closing tag cannot switch off a flag that the base
        // style sets.
        s.bold = base.bold || bold > 0;
        s.italic = base.italic || italic > 0;
        s.underline = base.underline || underline > 0;
        s.strikethrough = base.strikethrough || strike > 0;
        return s;
    }

    // Extends the last run when it is text of equal style, so tags without lasting effect do not
    // split it: "a<b></b>c" gives the single run "ac". A sprite run in between does split the
    // text.
    void AddText(std::string_view text) {
        if (text.empty())
            return;
        TextStyle s = Current();
        if (!runs.empty() && runs.back().kind == TextRun::Kind::Text && runs.back().style == s) {
            runs.back().text += text;
            return;
        }
        runs.push_back({TextRun::Kind::Text, std::string(text), s});
    }

    // An unmatched closing tag is swallowed without effect. If the counter could go below zero,
    // the next opening tag would only bring it back to 0 and not show.
    static void Pop(int& counter) {
        if (counter > 0)
            --counter;
    }
    // The same rule for the value stacks, where pop_back on an empty vector would be undefined.
    template <class T>
    static void Pop(std::vector<T>& stack) {
        if (!stack.empty())
            stack.pop_back();
    }

    // Applies a tag body (between < and >); false when it is not a known tag.
    bool Tag(std::string_view body) {
        // "< b >" is text, not a tag.
        if (body.empty() || std::isspace(static_cast<unsigned char>(body.front())))
            return false;
        // The check above guarantees a first character that is not a space, so t is not empty and
        // t[0] below is valid.
        std::string_view t = Trim(body);
        std::string lower = Lower(t);
        if (lower == "b")
            return ++bold, true;
        if (lower == "/b")
            return Pop(bold), true;
        if (lower == "i")
            return ++italic, true;
        if (lower == "/i")
            return Pop(italic), true;
        if (lower == "u")
            return ++underline, true;
        if (lower == "/u")
            return Pop(underline), true;
        if (lower == "s")
            return ++strike, true;
        if (lower == "/s")
            return Pop(strike), true;
        // Each kind closes on its own, whatever was opened in between: after
        // "<color=red><size=40>x</color>" the size is still 40.
        if (lower == "/color")
            return Pop(colors), true;
        if (lower == "/size")
            return Pop(sizes), true;
        if (lower == "/link")
            return Pop(links), true;
        // The break is ordinary text in the current style, so it can merge with the text around
        // it.
        if (lower == "br" || lower == "br/" || lower == "br /") {
            AddText("\n");
            return true;
        }
        // The short form shares the colour stack, so </color> closes it too.
        if (t[0] == '#') {
            if (auto c = ParseHexColor(lower))
                return colors.push_back(*c), true;
            return false;
        }
        auto eq = t.find('=');
        // The name ends at the first '=' or space, whichever comes first. A missing one is npos,
        // the largest value, so min picks the other and substr clamps when both are missing.
        std::string name = Lower(Trim(t.substr(0, std::min(eq, t.find(' ')))));
        if (name == "color" && eq != std::string_view::npos) {
            if (auto c = ParseColor(t.substr(eq + 1)))
                return colors.push_back(*c), true;
            return false;
        }
        // Takes exactly '#' and two hex digits. The value is not stacked: it holds until another
        // alpha tag replaces it.
        if (name == "alpha" && eq != std::string_view::npos) {
            std::string v = Lower(Unquote(t.substr(eq + 1)));
            unsigned value = 0;
            if (v.size() != 3 || v[0] != '#')
                return false;
            auto r = std::from_chars(v.data() + 1, v.data() + 3, value, 16);
            if (r.ec != std::errc() || r.ptr != v.data() + 3)
                return false;
            alpha = static_cast<float>(value) / 255.0f;
            return true;
        }
        if (name == "size" && eq != std::string_view::npos) {
            std::string v = Unquote(t.substr(eq + 1));
            // Percentages and signed steps are relative to the size in force here, not to the
            // base: from 32, "<size=150%>" gives 48, and "<size=+4>" inside it gives 52.
            float current = Current().size;
            if (!v.empty() && v.back() == '%') {
                if (auto p = ParseNumber(std::string_view(v).substr(0, v.size() - 1)))
                    return sizes.push_back(current * *p / 100.0f), true;
                return false;
            }
            if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
                if (auto d = ParseNumber(std::string_view(v).substr(1)))
                    return sizes.push_back(current + (v[0] == '+' ? *d : -*d)), true;
                return false;
            }
            if (auto n = ParseNumber(v))
                return sizes.push_back(*n), true;
            return false;
        }
        if (name == "link") {
            // A link without '=' still pushes an empty id, so its closing tag does not pop an
            // outer link. Ids are entity-decoded because a raw '>' inside one would end the tag
            // early.
            links.push_back(eq == std::string_view::npos
                                ? std::string()
                                : DecodeEntities(Unquote(t.substr(eq + 1))));
            return true;
        }
        if (name == "sprite") {
            // <sprite name="x">, also <sprite name=x>
            std::string_view rest = t.substr(6);
            // Lower keeps the length, so an offset found in the lowered copy also fits the
            // original, from which the sprite name is taken with its case intact.
            auto at = Lower(rest).find("name");
            if (at == std::string::npos)
                return false;
            rest = Trim(rest.substr(at + 4));
            if (rest.empty() || rest[0] != '=')
                return false;
            std::string spriteName = DecodeEntities(Unquote(rest.substr(1)));
            if (spriteName.empty())
                return false;
            // The text before the tag has already been flushed by ParseMarkup, so appending
            // directly keeps the reading order.
            runs.push_back({TextRun::Kind::Sprite, spriteName, Current()});
            return true;
        }
        return false;
    }
};

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view markup, const TextStyle& base) {
    Parser p{base, {}, {}, {}, {}};
    std::string literal;
    std::size_t i = 0;
    while (i < markup.size()) {
        char c = markup[i];
        if (c == '<') {
            auto close = markup.find('>', i + 1);
            auto nextOpen = markup.find('<', i + 1);
            // A '<' starts a tag only if a '>' comes before the next '<'. In "a < <b>x" the first
            // one therefore stays literal and the second opens the tag.
            if (close != std::string_view::npos &&
                (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string pending = DecodeEntities(literal);
                // Flush with the style in force before the tag.
                p.AddText(pending);
                literal.clear();
                if (p.Tag(markup.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
                // The refused tag joins the literal text, brackets included. No other '<' lies
                // inside it, so skipping past the '>' misses no tag.
                literal += markup.substr(i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    // Flushes the tail, which may include a '<' that was never closed.
    p.AddText(DecodeEntities(literal));
    return p.runs;
}

// '&' must be escaped as well, or typed text such as "&lt;" would come back from DecodeEntities as
// "<".
std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The base style does not matter as only text is kept. Line breaks, decoded entities and refused
// tags remain in the result.
std::string StripMarkup(std::string_view markup) {
    std::string out;
    for (auto& run : ParseMarkup(markup, TextStyle{}))
        if (run.kind == TextRun::Kind::Text)
            out += run.text;
    return out;
}

}  // namespace engine
