#pragma once
// A text-input element: the text a screen lays out and reads, shown through a label (masked for
// passwords, escaped so typed text never becomes markup) with a placeholder while empty. A tap
// focuses it; while focused it takes the typed text and editing keys of each frame (Input); a
// press elsewhere or Return on a single line ends the edit. Native text fields on the device
// sit on top of it and drive it through SetText and the events.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"

namespace engine {

class GameObject;
class Label;

class TextInput : public Component, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    enum class InputType { Standard, AutoCorrect, Password };
    enum class KeyboardType {
        Default,
        ASCIICapable,
        NumbersAndPunctuation,
        URL,
        NumberPad,
        PhonePad,
        NamePhonePad,
        EmailAddress,
        Social,
        Search,
        DecimalPad,
        OneTimeCode
    };

    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    InputType inputType = InputType::Standard;
    KeyboardType keyboardType = KeyboardType::Default;
    int characterLimit = 0;  // code points; 0: no limit
    bool interactable = true;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return _text; }
    // Sets the text (cut to the limit); raises onValueChanged when it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    void SetTextComponent(GameObject* labelObject);
    void SetPlaceholder(GameObject* placeholder);
    Label* textComponent() const;
    Label* placeholderLabel() const;
    GameObject* placeholder() const { return _placeholder.Get(); }

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();  // raises onEndEdit when it was focused

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();
    std::string Limit(const std::string& text) const;
    bool Accepts(char32_t c, const std::string& current) const;

    std::string _text;
    bool _focused = false;
    int _pressListener = 0;
    Weak<GameObject> _label, _placeholder;
};

}  // namespace engine
