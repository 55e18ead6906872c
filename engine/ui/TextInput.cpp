/*
 * Edits a UTF-8 string from the keyboard while the field has focus and shows it in a label.
 * Gaining focus adds a press listener to the EventSystem, and a press outside the field, a disable
 * or a finishing line break removes it and raises onEndEdit. Each frame Update applies backspace,
 * typed characters and return to a copy, then commits it once through SetText, so listeners see
 * one change per commit. Lengths and limits are counted in code points, not bytes.
 */
#include "engine/ui/TextInput.h"

#include <cctype>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/ErrorReporter.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelMarkup.h"

namespace engine {

namespace {
// UTF-8 helpers: code point boundaries only, invalid bytes count as one character each.
std::size_t NextBoundary(const std::string& s, std::size_t i) {
    // Moves at least one byte, so loops always advance, then skips continuation bytes (10xxxxxx).
    // The index must lie inside the string.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}
std::size_t CountCodePoints(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i = NextBoundary(s, i))
        ++n;
    return n;
}
char32_t Decode(const std::string& s, std::size_t i, std::size_t end) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80 || end - i < 2)
        return b;
    // The sequence length selects how many payload bits the lead byte has; each later byte adds
    // six. For C3 A9 this is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (end - i == 2 ? 0x1F : end - i == 3 ? 0x0F : 0x07);
    for (std::size_t k = i + 1; k < end; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return cp;
}
}  // namespace

std::string TextInput::Limit(const std::string& text) const {
    // Zero or less means no limit. Otherwise the cut falls on a code point boundary, so no
    // character is split.
    if (characterLimit <= 0)
        return text;
    std::size_t i = 0, n = 0;
    while (i < text.size() && n < static_cast<std::size_t>(characterLimit)) {
        i = NextBoundary(text, i);
        ++n;
    }
    return text.substr(0, i);
}

bool TextInput::Accepts(char32_t c, const std::string& current) const {
    if (c == '\n')
        return lineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F)
        return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            // The ASCII test comes first because isdigit is defined only for unsigned char values
            // and EOF. A minus is accepted only as the first character: "-5" can be typed, "5-"
            // can't.
            return c < 0x80 && (std::isdigit(static_cast<int>(c)) || (c == '-' && current.empty()));
        case ContentType::DecimalNumber:
            return c < 0x80 &&
                   (std::isdigit(static_cast<int>(c)) || c == '.' || (c == '-' && current.empty()));
        case ContentType::Alphanumeric:
            return c < 0x80 && std::isalnum(static_cast<int>(c));
        default:
            return true;
    }
}

void TextInput::SetText(const std::string& text) {
    std::string next = Limit(text);
    // Equal text raises no event, which lets Update call this on every focused frame.
    if (next == _text)
        return;
    _text = next;
    Refresh();
    CallGuarded("Text input value changed", [&] { onValueChanged.Invoke(_text); });
}

void TextInput::SetTextWithoutNotify(const std::string& text) {
    _text = Limit(text);
    Refresh();
}

void TextInput::SetTextComponent(GameObject* labelObject) {
    _label = Weak<GameObject>(labelObject);
    Refresh();
}

void TextInput::SetPlaceholder(GameObject* placeholder) {
    _placeholder = Weak<GameObject>(placeholder);
    Refresh();
}

Label* TextInput::textComponent() const {
    GameObject* o = _label.Get();
    return o ? o->GetComponent<Label>() : nullptr;
}

Label* TextInput::placeholderLabel() const {
    GameObject* o = _placeholder.Get();
    return o ? o->GetComponent<Label>() : nullptr;
}

void TextInput::Refresh() {
    if (Label* label = textComponent()) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin ||
                      inputType == InputType::Password;
        // Masking writes one star per code point, so an accented letter stored in two bytes shows
        // as one. Other text is escaped so that typed markup appears literally.
        label->SetText(masked ? std::string(CountCodePoints(_text), '*') : EscapeMarkup(_text));
    }
    if (GameObject* p = _placeholder.Get())
        p->SetActive(_text.empty());
}

void TextInput::ActivateInputField() {
    // Returning when already focused also keeps a second press listener from being added and the
    // first one's id from being lost.
    if (_focused || !interactable || !isActiveAndEnabled())
        return;
    _focused = true;
    auto weak = WeakThis<TextInput>();
    _pressListener = Services::Get<EventSystem>()->onPress.AddListener([weak](GameObject* hit) {
        auto self = weak.Lock();
        if (!self)
            return;
        // Walking up the parents makes a press on a child, such as the label, count as a press on
        // the field.
        for (GameObject* o = hit; o; o = o->parent())
            if (o == self->gameObject())
                return;  // a press on the field keeps the focus
        self->DeactivateInputField();
    });
}

void TextInput::DeactivateInputField() {
    if (!_focused)
        return;
    // Cleared before onEndEdit runs, so a listener that disables or deactivates the field doesn't
    // end the edit twice.
    _focused = false;
    if (auto* events = Services::Find<EventSystem>())
        events->onPress.RemoveListener(_pressListener);
    _pressListener = 0;
    CallGuarded("Text input end edit", [&] { onEndEdit.Invoke(_text); });
}

void TextInput::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void TextInput::OnDisable() {
    DeactivateInputField();
}

void TextInput::Update() {
    if (!_focused)
        return;
    auto* input = Services::Find<Input>();
    if (!input)
        return;
    std::string next = _text;
    if (input->backspacePressed() && !next.empty()) {
        // Finds where the last code point starts, so backspace removes all its bytes: in "a"
        // followed by a two-byte letter, last ends at 1 and both bytes go.
        std::size_t last = 0;
        for (std::size_t i = 0; i < next.size(); i = NextBoundary(next, i))
            last = i;
        next.erase(last);
    }
    const std::string& typed = input->inputString();
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t end = NextBoundary(typed, i);
        char32_t c = Decode(typed, i, end);
        if (c == '\n' || c == '\r') {
            // In the other line types a line break submits what has been gathered so far, and the
            // rest of this frame's input is dropped.
            if (lineType != LineType::MultiLineNewline) {
                SetText(next);
                DeactivateInputField();
                return;
            }
            c = '\n';
        }
        std::string piece = c == '\n' ? std::string("\n") : typed.substr(i, end - i);
        // Both checks use the text built so far, so several characters arriving in one frame can't
        // pass the limit together.
        if (Accepts(c, next) && (characterLimit <= 0 ||
                                 CountCodePoints(next) < static_cast<std::size_t>(characterLimit)))
            next += piece;
        i = end;
    }
    bool end = false;
    if (input->returnPressed()) {
        if (lineType == LineType::MultiLineNewline) {
            if (characterLimit <= 0 ||
                CountCodePoints(next) < static_cast<std::size_t>(characterLimit))
                next += '\n';
        } else {
            end = true;
        }
    }
    // The text is committed before the edit ends, so onEndEdit receives the final value, after its
    // change event.
    SetText(next);
    if (end)
        DeactivateInputField();
}

}  // namespace engine
