#include "ui/BindTextTemplate.h"

#include <regex>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace {

const std::regex& PlaceholderPattern() {
    static const std::regex pattern(R"(\{\{[^}]*\}\})");
    return pattern;
}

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

std::string Inside(const std::string& placeholder) {
    return placeholder.substr(2, placeholder.size() - 4);
}

std::string Replacement(const std::string& placeholder, const DataContext& context) {
    auto parts = SplitColons(Inside(placeholder));
    if (!context.ContainsKey(parts[0]))
        return "";
    const DataValue& value = context.Get(parts[0]);
    if (parts.size() == 2 && value.IsFormattable())
        if (auto formatted = value.Format(parts[1]))
            return *formatted;
    return value.ToText();
}

}  // namespace

std::optional<std::string> BindTextTemplate::Fill(const std::string& original,
                                                  const DataContext& context) {
    bool anyHeld = false;
    for (auto it = std::sregex_iterator(original.begin(), original.end(), PlaceholderPattern());
         it != std::sregex_iterator() && !anyHeld; ++it) {
        anyHeld = context.ContainsKey(SplitColons(Inside(it->str()))[0]);
    }
    if (!anyHeld)
        return std::nullopt;
    std::string result;
    auto last = original.cbegin();
    for (auto it = std::sregex_iterator(original.begin(), original.end(), PlaceholderPattern());
         it != std::sregex_iterator(); ++it) {
        result.append(last, original.cbegin() + it->position());
        result += Replacement(it->str(), context);
        last = original.cbegin() + it->position() + it->length();
    }
    result.append(last, original.cend());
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
    if (auto filled = Fill(*_originalText, context))
        label->SetText(*filled);
}
