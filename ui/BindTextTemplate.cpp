/*
 * Fills placeholders such as {{key}} or {{key:format}} in a label's text from a context. Bind
 * keeps the label's first text as the template and passes it to Fill, which finds the
 * placeholders, checks that the context holds at least one of their keys and then joins the plain
 * stretches with the replacements.
 */
#include "ui/BindTextTemplate.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace {

// "{{" then anything but "}" up to "}}", found left to right as the patterns of old did. The
// label's text may come from a server, so the search is one pass: a start that fails at the
// first "}" makes every start before that "}" fail too.
struct Placeholder {
    std::size_t position;
    std::size_t length;
};

std::vector<Placeholder> FindPlaceholders(std::string_view text) {
    std::vector<Placeholder> found;
    std::size_t from = 0;
    while (true) {
        std::size_t open = text.find("{{", from);
        if (open == std::string_view::npos)
            return found;
        std::size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            return found;
        if (close + 1 < text.size() && text[close + 1] == '}') {
            // The length covers both pairs of braces: in "a {{x}} b" open is 2 and close is 5, so
            // the length is 5 and the search goes on from 7.
            found.push_back({open, close + 2 - open});
            from = close + 2;
        } else {
            // In "{{a} {{b}}" the first start fails at the "}" in position 3; the search resumes
            // at 4 and finds "{{b}}" at 5.
            from = close + 1;
        }
    }
}

// The result has at least one part, even for an empty text, so callers may read the first part
// unchecked.
std::vector<std::string> SplitColons(const std::string& inside) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = inside.find(':', start);
        if (colon == std::string::npos) {
            parts.push_back(inside.substr(start));
            return parts;
        }
        parts.push_back(inside.substr(start, colon - start));
        start = colon + 1;
    }
}

// Needs the braces at both ends; the shortest match, "{{}}", gives an empty key.
std::string Inside(const std::string& placeholder) {
    return placeholder.substr(2, placeholder.size() - 4);
}

std::string Replacement(const std::string& placeholder, const DataContext& context) {
    auto parts = SplitColons(Inside(placeholder));
    if (!context.ContainsKey(parts[0]))
        return "";
    const DataValue& value = context.Get(parts[0]);
    // A format counts only with exactly one colon: "t:a:b" splits into three parts, so its format
    // is ignored and the plain text form is used.
    if (parts.size() == 2 && value.IsFormattable())
        if (auto formatted = value.Format(parts[1]))
            return *formatted;
    return value.ToText();
}

}  // namespace

std::optional<std::string> BindTextTemplate::Fill(const std::string& original,
                                                  const DataContext& context) {
    const std::vector<Placeholder> placeholders = FindPlaceholders(original);
    bool anyHeld = false;
    for (const Placeholder& p : placeholders) {
        if (context.ContainsKey(SplitColons(Inside(original.substr(p.position, p.length)))[0])) {
            anyHeld = true;
            break;
        }
    }
    // No held key means no text at all, which leaves the label alone. With one key held, the
    // missing ones become empty: "{{a}}/{{b}}" with only a, holding "x", gives "x/".
    if (!anyHeld)
        return std::nullopt;
    std::string result;
    std::size_t last = 0;
    for (const Placeholder& p : placeholders) {
        result.append(original, last, p.position - last);
        result += Replacement(original.substr(p.position, p.length), context);
        last = p.position + p.length;
    }
    result.append(original, last, std::string::npos);
    return result;
}

void BindTextTemplate::Bind(const DataContext& context) {
    auto* label = _target.Get();
    if (!label) {
        label = GetComponent<engine::Label>();
        if (!label)
            throw std::logic_error("BindTextTemplate needs a label on " + gameObject()->name());
        _target = engine::Weak<engine::Label>(label);
    }
    // The label's first text is the template for good.
    if (!_originalText)
        _originalText = label->text();
    // Filled from the template, since the label's current text has lost its placeholders after the
    // first fill. A context with none of the keys leaves the earlier result showing.
    if (auto filled = Fill(*_originalText, context))
        label->SetText(*filled);
}
