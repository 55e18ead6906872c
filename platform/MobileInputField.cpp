/*
 * Puts a native text field in the place of an engine text input and keeps the two in step. Start
 * registers the receiver and queues Create, which measures the element and sends CREATE; until
 * READY comes back, text, visibility and focus wishes are only stored, and OnReady then replays
 * them. Afterwards Update follows the element's screen rectangle and drops focus on outside
 * touches, while native messages pass from Send through Exec to Process. Queued actions hold weak
 * references, so a field destroyed in the meantime is skipped.
 */
#include "platform/MobileInputField.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "foundation/Exec.h"
#include "foundation/Utils.h"
#include "platform/MobileInput.h"

// ---- the receiver base

void MobileInputReceiver::Start() {
    _id = MobileInput::Register(*this);
}

void MobileInputReceiver::OnDestroy() {
    if (_id >= 0)
        MobileInput::RemoveReceiver(_id);
}

void MobileInputReceiver::Execute(Json data) {
    MobileInput::Execute(_id, std::move(data));
}

// ---- names

namespace {

// The names are the words used in the CREATE message, so they are written out here and do not
// follow a renamed enumerator. The same holds for the name functions below.
std::string ContentTypeName(engine::TextInput::ContentType type) {
    using T = engine::TextInput::ContentType;
    switch (type) {
        case T::Standard:
            return "Standard";
        case T::Autocorrected:
            return "Autocorrected";
        case T::IntegerNumber:
            return "IntegerNumber";
        case T::DecimalNumber:
            return "DecimalNumber";
        case T::Alphanumeric:
            return "Alphanumeric";
        case T::Name:
            return "Name";
        case T::EmailAddress:
            return "EmailAddress";
        case T::Password:
            return "Password";
        case T::Pin:
            return "Pin";
        case T::Custom:
            return "Custom";
    }
    return "Standard";
}

std::string InputTypeName(engine::TextInput::InputType type) {
    using T = engine::TextInput::InputType;
    switch (type) {
        case T::Standard:
            return "Standard";
        case T::AutoCorrect:
            return "AutoCorrect";
        case T::Password:
            return "Password";
    }
    return "Standard";
}

std::string KeyboardTypeName(engine::TextInput::KeyboardType type) {
    using T = engine::TextInput::KeyboardType;
    switch (type) {
        case T::Default:
            return "Default";
        case T::ASCIICapable:
            return "ASCIICapable";
        case T::NumbersAndPunctuation:
            return "NumbersAndPunctuation";
        case T::URL:
            return "URL";
        case T::NumberPad:
            return "NumberPad";
        case T::PhonePad:
            return "PhonePad";
        case T::NamePhonePad:
            return "NamePhonePad";
        case T::EmailAddress:
            return "EmailAddress";
        case T::Social:
            return "Social";
        case T::Search:
            return "Search";
        case T::DecimalPad:
            return "DecimalPad";
        case T::OneTimeCode:
            return "OneTimeCode";
    }
    return "Default";
}

std::string AlignName(engine::TextAlignment align) {
    using A = engine::TextAlignment;
    switch (align) {
        case A::TopLeft:
            return "TopLeft";
        case A::Top:
            return "Top";
        case A::TopRight:
            return "TopRight";
        case A::Left:
            return "Left";
        case A::Center:
            return "Center";
        case A::Right:
            return "Right";
        case A::BottomLeft:
            return "BottomLeft";
        case A::Bottom:
            return "Bottom";
        case A::BottomRight:
            return "BottomRight";
    }
    return "TopLeft";
}

// Writes four keys per color, as text: prefix "text_color" gives "text_color_r" to "text_color_a".
void PutColor(Json& message, const std::string& prefix, const engine::Color& color) {
    message.Set(prefix + "_r", MobileInputField::FormatNumber(color.r));
    message.Set(prefix + "_g", MobileInputField::FormatNumber(color.g));
    message.Set(prefix + "_b", MobileInputField::FormatNumber(color.b));
    message.Set(prefix + "_a", MobileInputField::FormatNumber(color.a));
}

// An empty element displays one invisible format character; one visible character is sent at
// creation, longer texts only through Text.
bool IsSingleVisibleCharacter(const std::string& shown) {
    std::size_t begin = shown.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return false;
    std::size_t end = shown.find_last_not_of(" \t\r\n") + 1;
    std::string_view trimmed(shown.data() + begin, end - begin);
    unsigned char lead = static_cast<unsigned char>(trimmed[0]);
    // The first byte of a UTF-8 character tells its length. An "é" has lead 0xC3 and two bytes, so
    // it counts as one character; "ab" also has two bytes, but its lead asks for one, so the
    // result is false.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (trimmed.size() != length)
        return false;
    // U+200B (zero width space) and its neighbours are format characters.
    return !(trimmed.size() == 3 && lead == 0xE2 &&
             static_cast<unsigned char>(trimmed[1]) == 0x80 &&
             static_cast<unsigned char>(trimmed[2]) >= 0x8B &&
             static_cast<unsigned char>(trimmed[2]) <= 0x8F);
}

}  // namespace

std::string MobileInputField::ReturnKeyName(ReturnKeyType key) {
    switch (key) {
        case ReturnKeyType::Next:
            return "Next";
        case ReturnKeyType::Done:
            return "Done";
        case ReturnKeyType::Search:
            return "Search";
        case ReturnKeyType::Send:
            return "Send";
        default:
            return "Default";
    }
}

// std::to_chars writes the shortest text that reads back as the same float and uses a point
// whatever the locale: 0.25f gives "0.25". The buffer has room for a float in that form, so the
// result's error code is not checked.
std::string MobileInputField::FormatNumber(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Sends fractions of the screen instead of pixels: x 270 on a screen 1080 wide becomes "0.25".
// Both screen sizes must be above zero.
void MobileInputField::PutRect(Json& message, const engine::Rect& rect, float screenWidth,
                               float screenHeight) {
    message.Set("x", FormatNumber(rect.x / screenWidth));
    message.Set("y", FormatNumber(rect.y / screenHeight));
    message.Set("width", FormatNumber(rect.width / screenWidth));
    message.Set("height", FormatNumber(rect.height / screenHeight));
}

// ---- the field

engine::TextInput* MobileInputField::InputField() const {
    return _inputObject.Lock().get();
}

std::string MobileInputField::Text() const {
    auto* input = InputField();
    return input ? input->text() : std::string();
}

void MobileInputField::SetText(const std::string& value) {
    // Before READY the value is only kept, and a later call replaces it; the element's own text
    // stays unchanged until OnReady passes the value back in.
    if (!_isMobileInputCreated) {
        _textOnCreate = value;
        return;
    }
    // Without notify, so text set by code does not fire onValueChanged.
    if (auto* input = InputField())
        input->SetTextWithoutNotify(value);
    Json data = Json::Object();
    data.Set("text", value);
    SendMessage(SET_TEXT, data);
}

void MobileInputField::SetVisible(bool isVisible) {
    if (!_isMobileInputCreated) {
        _isVisibleOnCreate = isVisible;
        return;
    }
    Json data = Json::Object();
    data.Set("is_visible", isVisible);
    SendMessage(SET_VISIBLE, data);
    _visible = isVisible;
    // Forgetting the last rectangle lets Update send it again even if the element has not moved.
    _lastRect.reset();
}

void MobileInputField::SetFocus(bool isFocus) {
    if (!_isMobileInputCreated) {
        _isFocusOnCreate = isFocus;
        return;
    }
    Json data = Json::Object();
    data.Set("is_focus", isFocus);
    SendMessage(SET_FOCUS, data);
}

void MobileInputField::Hide() {
    SetFocus(false);
}

void MobileInputField::SendMessage(const std::string& msg, Json data) {
    data.Set("msg", msg);
    Execute(std::move(data));
}

void MobileInputField::Awake() {
    auto* input = GetComponent<engine::TextInput>();
    if (input) {
        _inputObject = engine::Weak<engine::TextInput>(input);
        if (auto* label = input->textComponent())
            _inputObjectText = engine::Weak<engine::Label>(label);
    }
}

void MobileInputField::Start() {
    // Registration comes first because CREATE carries the id it assigns.
    MobileInputReceiver::Start();
    _exec = engine::Services::Get<Exec>();
    engine::Weak<MobileInputField> weak(this);
    _exec->RunAction([weak] {
        if (auto self = weak.Lock())
            self->Create();
    });
    // From now on OnEnable may queue a creation of its own while the native field is not ready.
    _isFirstCreation = false;
}

// In screen pixels; an empty rectangle when the label or its transform is gone.
engine::Rect MobileInputField::TextRect() const {
    auto label = _inputObjectText.Lock();
    if (!label || !label->rectTransform())
        return {};
    return Utils::GetScreenRectFromUiRect(*label->rectTransform());
}

void MobileInputField::Create() {
    auto input = _inputObject.Lock();
    auto label = _inputObjectText.Lock();
    // Thrown before anything is sent, so no half-described native field is created.
    if (!input || !label)
        throw std::logic_error("MobileInputField needs a text-input element with a text");
    auto& device = engine::Engine::Current().device();
    engine::Rect rect = TextRect();
    _config.Multiline = input->lineType != engine::TextInput::LineType::SingleLine;
    _config.TextColor = label->color;
    _config.BackgroundColor = BackgroundColor;
    _config.ContentType = ContentTypeName(input->contentType);
    _config.InputType = InputTypeName(input->inputType);
    _config.KeyboardType = KeyboardTypeName(input->keyboardType);
    // The label's font size is in layout units, the native one in screen pixels, and the ratio of
    // the two heights converts it: size 24 in a label 50 units high that covers 100 pixels gives
    // 48. With no height there is no ratio, so the size is kept.
    float unitsHeight = label->rectTransform()->rect().height;
    _config.FontSize =
        unitsHeight > 0 ? label->fontSize * (rect.height / unitsHeight) : label->fontSize;
    _config.Align = AlignName(label->alignment);
    if (auto* placeholder = input->placeholderLabel()) {
        _config.Placeholder = placeholder->text();
        _config.PlaceholderColor = placeholder->color;
    }
    _config.CharacterLimit = input->characterLimit;

    Json data = Json::Object();
    PutRect(data, rect, static_cast<float>(device.screenWidth),
            static_cast<float>(device.screenHeight));
    data.Set("character_limit", static_cast<std::int64_t>(_config.CharacterLimit));
    PutColor(data, "text_color", _config.TextColor);
    PutColor(data, "back_color", _config.BackgroundColor);
    data.Set("font_size", FormatNumber(_config.FontSize));
    data.Set("content_type", _config.ContentType);
    data.Set("align", _config.Align);
    data.Set("with_done_button", IsWithDoneButton);
    data.Set("with_clear_button", IsWithClearButton);
    data.Set("font", CustomFont);
    data.Set("placeholder", _config.Placeholder);
    PutColor(data, "placeholder_color", _config.PlaceholderColor);
    data.Set("multiline", _config.Multiline);
    data.Set("input_type", _config.InputType);
    data.Set("keyboard_type", _config.KeyboardType);
    data.Set("return_key_type", ReturnKeyName(ReturnKey));
    SendMessage(CREATE, data);

    // Sent directly, because SetText would only store the text until READY. It follows CREATE so
    // that the native field is described first.
    if (IsSingleVisibleCharacter(label->text())) {
        Json text = Json::Object();
        text.Set("text", label->text());
        SendMessage(SET_TEXT, text);
    }
    if (auto* placeholder = input->placeholder())
        placeholder->SetActive(false);
    // From here the native field takes over display and typing, so the engine's label and input
    // are switched off; the input keeps holding the text, which Text reads.
    input->SetEnabled(false);
    label->SetEnabled(false);
}

void MobileInputField::OnReady() {
    // Must be set first: the setters below would otherwise store their values again instead of
    // sending them.
    _isMobileInputCreated = true;
    if (_textOnCreate && !_textOnCreate->empty())
        SetText(*_textOnCreate);
    _textOnCreate.reset();
    // Text goes first, then visibility, then focus; no message is sent for a field that is to be
    // visible and unfocused.
    if (!_isVisibleOnCreate)
        SetVisible(false);
    if (_isFocusOnCreate)
        SetFocus(true);
}

void MobileInputField::ForwardKeys() {
    auto* input = engine::Services::Find<engine::Input>();
    if (!input)
        return;
    // Backspace takes the whole frame: typed text of the same frame is not forwarded.
    if (input->backspacePressed()) {
        Json data = Json::Object();
        data.Set("key", "backspace");
        SendMessage(ANDROID_KEY_DOWN, data);
        return;
    }
    const std::string& typed = input->inputString();
    std::size_t i = 0;
    while (i < typed.size()) {
        unsigned char lead = static_cast<unsigned char>(typed[i]);
        // Splits the text into UTF-8 characters by lead byte, one message each: "aé\n" sends "a",
        // "é" and "enter". The length is cut to the bytes left, so a truncated last character
        // stays within the string.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, typed.size() - i);
        std::string character = typed.substr(i, length);
        i += length;
        Json data = Json::Object();
        data.Set("key", character == "\n" ? std::string("enter") : character);
        SendMessage(ANDROID_KEY_DOWN, data);
    }
}

void MobileInputField::Update() {
    if (_id >= 0)
        ForwardKeys();
    if (!_isMobileInputCreated || !_inputObject.Lock())
        return;
    engine::Rect rect = TextRect();
    if (auto* input = engine::Services::Find<engine::Input>(); input && input->touchCount() > 0) {
        float screenHeight = static_cast<float>(engine::Engine::Current().device().screenHeight);
        for (const auto& touch : input->touches()) {
            // Touches count y from the bottom, the rectangle from the top: with a height of 1920,
            // a touch at 1800 becomes 120.
            float x = touch.position.x, y = screenHeight - touch.position.y;
            bool inside =
                x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
            // One touch outside is enough to give up focus and end this frame's work, so a moved
            // rectangle goes out on a later frame. Edges count as inside. With IsManualHideControl
            // the frame still ends here, but focus stays.
            if (!inside) {
                if (!IsManualHideControl)
                    Hide();
                return;
            }
        }
    }
    if (_lastRect && *_lastRect == rect)
        return;
    auto& device = engine::Engine::Current().device();
    Json data = Json::Object();
    PutRect(data, rect, static_cast<float>(device.screenWidth),
            static_cast<float>(device.screenHeight));
    SendMessage(SET_RECT, data);
    _lastRect = rect;
}

// Runs Process through Exec instead of directly. The message is copied into the action, so it
// outlives the caller's object; Exec is fetched here when Start has not done so yet.
void MobileInputField::Send(Json data) {
    if (!_exec)
        _exec = engine::Services::Get<Exec>();
    engine::Weak<MobileInputField> weak(this);
    _exec->RunAction([weak, data] {
        if (auto self = weak.Lock())
            self->Process(data);
    });
}

void MobileInputField::Process(const Json& data) {
    std::string msg = data["msg"].AsString();
    if (msg == READY) {
        OnReady();
    } else if (msg == ON_FOCUS) {
        OnFocusChanged(true);
    } else if (msg == ON_UNFOCUS) {
        OnFocusChanged(false);
    } else if (msg == TEXT_CHANGE) {
        std::string text = data["text"].AsString();
        auto input = _inputObject.Lock();
        // An echo of text the element already holds raises no event. Otherwise the listener gets
        // the text read back from the element, after the silent update.
        if (input && input->text() != text) {
            input->SetTextWithoutNotify(text);
            input->onValueChanged.Invoke(input->text());
        }
    } else if (msg == TEXT_END_EDIT) {
        std::string text = data["text"].AsString();
        if (auto input = _inputObject.Lock()) {
            // Unlike a text change, the end of editing is reported even when the text is the same.
            input->SetTextWithoutNotify(text);
            input->onEndEdit.Invoke(input->text());
        }
        SetFocus(false);
    } else if (msg == RETURN_PRESSED) {
        OnReturnPressed();
        OnReturnPressedEvent.Invoke();
    }
}

void MobileInputField::OnEnable() {
    // Does nothing before Start has run, as Start queues the first creation itself.
    if (_isMobileInputCreated) {
        SetVisible(true);
    } else if (!_isFirstCreation && _exec) {
        engine::Weak<MobileInputField> weak(this);
        _exec->RunAction([weak] {
            if (auto self = weak.Lock())
                self->Create();
        });
    }
}

void MobileInputField::OnDisable() {
    if (!_isMobileInputCreated)
        return;
    SetFocus(false);
    SetVisible(false);
}

void MobileInputField::OnDestroy() {
    _isMobileInputCreated = false;
    // Execute needs the plug-in, so its existence is checked first. REMOVE is sent before the base
    // class unregisters the id, and also for a field whose READY never came.
    if (_id >= 0 && MobileInput::TryInstance()) {
        Json data = Json::Object();
        data.Set("msg", REMOVE);
        Execute(data);
    }
    MobileInputReceiver::OnDestroy();
}

void MobileInputField::OnApplicationFocus(bool hasFocus) {
    if (_isMobileInputCreated && _visible)
        SetVisible(hasFocus);
}

void MobileInputField::OnApplicationPause(bool paused) {
    if (_isMobileInputCreated && _visible)
        SetVisible(!paused);
}
