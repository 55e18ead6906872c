#pragma once
// Fills the placeholders of a label's text from the view's context. The label's first text is
// the template, kept for good; "{{key}}" shows the value of key in plain text form and
// "{{key:pattern}}" a number formatted with pattern (DataValue::Format: F2, N0, D3, ...).
// A pattern that holds ':' itself, or that does not apply, gives the plain text form. Nothing
// changes until the context holds the key of at least one placeholder; then every placeholder
// is replaced at once, a key not held by an empty text.
//
// It has no key: it is bound on every store of its view.

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "ui/DataContext.h"
#include "ui/IBindable.h"

namespace engine {
class Label;
}

class BindTextTemplate : public engine::Component, public IBindable {
public:
    void SetKey(std::string) override {}
    std::string Key() const override { return std::string(); }
    void Bind(const DataContext& context) override;

    // The filled text, or none when the context holds no key of the template.
    static std::optional<std::string> Fill(const std::string& original, const DataContext& context);

private:
    engine::Weak<engine::Label> _target;
    std::optional<std::string> _originalText;
};
