/*
 * Turns the plug-in's JSON messages into engine text-input elements, and what happens in those
 * elements back into JSON replies. Execute is the way in: CREATE_EDIT builds a field, while the
 * other messages look up a live field by id and do nothing when there is none. The canvas and the
 * field map hold weak references, so an element may vanish without notice and each use locks its
 * reference first. Text changes come back through the input's own listeners; focus changes and
 * Return come from a component that polls once per update.
 */
#include "native/DesktopHostTextFields.h"

#include <charconv>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"

namespace native {
namespace {

// The plug-in writes numbers as text; anything unreadable counts as 0.
float Number(const nlohmann::json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end())
        return 0;
    if (found->is_number())
        return found->get<float>();
    if (!found->is_string())
        return 0;
    const std::string& text = found->get_ref<const std::string&>();
    float value = 0;
    // from_chars ignores the locale, so "0.5" reads the same on every machine. It stops at the
    // first character that does not fit: "12px" gives 12, while a leading space or "+" leaves
    // value at 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A missing key and a value that is not text both give "", so callers cannot tell either from an
// empty text.
std::string Text(const nlohmann::json& message, const char* key) {
    auto found = message.find(key);
    return found != message.end() && found->is_string() ? found->get<std::string>() : "";
}

// Only a JSON true counts. The text "true" or the number 1 reads as false, as does a missing key.
bool Flag(const nlohmann::json& message, const char* key) {
    auto found = message.find(key);
    return found != message.end() && found->is_boolean() && found->get<bool>();
}

// The red key alone decides between message and fallback. Once it is present the fallback is not
// used at all, and a channel left out of the message, alpha included, reads as 0.
engine::Color Colour(const nlohmann::json& message, const std::string& prefix,
                     engine::Color fallback) {
    if (!message.contains(prefix + "_r"))
        return fallback;
    return {Number(message, (prefix + "_r").c_str()), Number(message, (prefix + "_g").c_str()),
            Number(message, (prefix + "_b").c_str()), Number(message, (prefix + "_a").c_str())};
}

// Reports what the element does between the plug-in's messages: focus changes and Return.
class FieldWatch : public engine::Component {
public:
    std::function<void(const char* msg)> report;

protected:
    void Update() override {
        auto* input = GetComponent<engine::TextInput>();
        // The callback is assigned after the component has been added, so it can still be empty
        // here.
        if (!input || !report)
            return;
        bool focused = input->isFocused();
        auto* keys = engine::Services::Find<engine::Input>();
        // Return is tested before the focus change is reported, so when both fall in one update
        // RETURN_PRESSED goes out before ON_FOCUS. A field that has already lost focus reports no
        // Return.
        if (focused && keys && keys->returnPressed())
            report("RETURN_PRESSED");
        if (focused != _focused) {
            _focused = focused;
            report(focused ? "ON_FOCUS" : "ON_UNFOCUS");
        }
    }

private:
    // The focus state last reported. It starts as false, so a new field stays silent until it
    // first gains focus.
    bool _focused = false;
};

}  // namespace

// The canvas is made on first need and made again if it has been destroyed since. It is kept
// across scene loads because the plug-in's fields do not belong to a scene.
engine::GameObject* DesktopTextFields::Canvas() {
    if (auto canvas = _canvas.Lock())
        return canvas.get();
    engine::GameObject* canvas = engine::CreateCanvas("NativeTextFields", SORTING_ORDER);
    engine::DontDestroyOnLoad(canvas);
    _canvas = canvas->WeakThis();
    return canvas;
}

// Null covers both an id that was never created and one whose element has since been destroyed.
engine::TextInput* DesktopTextFields::Field(int id) const {
    auto found = _fields.find(id);
    if (found == _fields.end())
        return nullptr;
    auto field = found->second.Lock();
    return field ? field->GetComponent<engine::TextInput>() : nullptr;
}

// The plug-in measures y downwards from the top and anchors run upwards, so the vertical values
// are flipped. With x 0.1, y 0.2, width 0.5 and height 0.1 the anchors are (0.1, 0.7) and (0.6,
// 0.8).
void DesktopTextFields::Place(engine::GameObject* field, const nlohmann::json& message) const {
    float x = Number(message, "x"), y = Number(message, "y");
    float w = Number(message, "width"), h = Number(message, "height");
    auto* rect = field->TransformAs<engine::RectTransform>();
    // Fractions of the screen; the canvas covers the screen, y up.
    rect->SetAnchors({x, 1 - y - h}, {x + w, 1 - y});
    // Zero offsets put the edges exactly on the anchors, so the field keeps its share of the
    // screen when the canvas changes size.
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

void DesktopTextFields::Create(int id, const nlohmann::json& message) {
    if (!engine::Engine::HasCurrent())
        return;
    // A second CREATE_EDIT for an id replaces the earlier element. For a new id the lookup adds an
    // empty entry, which is filled in at the end.
    if (auto old = _fields[id].Lock())
        engine::Destroy(old.get());
    engine::GameObject* field = engine::CreateUIObject("TextField" + std::to_string(id), Canvas());
    Place(field, message);
    field->AddComponent<engine::Image>()->color = Colour(message, "back_color", {1, 1, 1, 1});
    engine::GameObject* text = engine::CreateUIObject("Text", field);
    text->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* label = text->AddComponent<engine::Label>();
    label->color = Colour(message, "text_color", {0, 0, 0, 1});
    // A missing, unreadable or non-positive size keeps the label's default. The placeholder copies
    // the result below, so both texts match in size.
    if (float size = Number(message, "font_size"); size > 0)
        label->fontSize = size;
    engine::GameObject* placeholder = engine::CreateUIObject("Placeholder", field);
    placeholder->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* hint = placeholder->AddComponent<engine::Label>();
    hint->SetText(Text(message, "placeholder"));
    hint->color = Colour(message, "placeholder_color", {0.5f, 0.5f, 0.5f, 1});
    hint->fontSize = label->fontSize;

    auto* input = field->AddComponent<engine::TextInput>();
    input->SetTextComponent(text);
    input->SetPlaceholder(placeholder);
    input->lineType = Flag(message, "multiline") ? engine::TextInput::LineType::MultiLineNewline
                                                 : engine::TextInput::LineType::SingleLine;
    if (auto limit = message.find("character_limit");
        limit != message.end() && limit->is_number_integer())
        input->characterLimit = limit->get<int>();
    if (Text(message, "content_type") == "Password" || Text(message, "input_type") == "Password")
        input->contentType = engine::TextInput::ContentType::Password;

    // The listeners capture a local copy of the callback; naming the member inside them would
    // capture this object instead.
    Reply reply = _reply;
    input->onValueChanged.AddListener([reply, id](const std::string& value) {
        reply({{"id", id}, {"msg", "TEXT_CHANGE"}, {"text", value}});
    });
    input->onEndEdit.AddListener([reply, id](const std::string& value) {
        reply({{"id", id}, {"msg", "TEXT_END_EDIT"}, {"text", value}});
    });
    field->AddComponent<FieldWatch>()->report = [reply, id](const char* msg) {
        reply({{"id", id}, {"msg", msg}});
    };
    // The field is stored before READY goes out, so a message sent in direct answer to READY
    // already finds it.
    _fields[id] = field->WeakThis();
    reply({{"id", id}, {"msg", "READY"}});
}

void DesktopTextFields::Execute(int id, const nlohmann::json& message) {
    std::string msg = Text(message, "msg");
    // Creation comes before the lookup because it is the one message that is valid for an id
    // without a live field.
    if (msg == "CREATE_EDIT") {
        Create(id, message);
        return;
    }
    auto found = _fields.find(id);
    auto field = found == _fields.end() ? nullptr : found->second.Lock();
    if (!field)
        return;
    auto* input = field->GetComponent<engine::TextInput>();
    if (msg == "REMOVE_EDIT") {
        engine::Destroy(field.get());
        // With the entry gone, later messages for this id are ignored until another CREATE_EDIT.
        _fields.erase(found);
    } else if (msg == "SET_TEXT") {
        // The form without notification keeps the plug-in's own text from coming back to it as
        // TEXT_CHANGE.
        input->SetTextWithoutNotify(Text(message, "text"));
    } else if (msg == "SET_RECT") {
        Place(field.get(), message);
    } else if (msg == "SET_VISIBLE") {
        field->SetActive(Flag(message, "is_visible"));
    } else if (msg == "SET_FOCUS") {
        if (Flag(message, "is_focus"))
            input->ActivateInputField();
        else if (input->isFocused())
            input->DeactivateInputField();
    }
    // Typed keys reach the element from the engine's own input; ANDROID_KEY_DOWN is a phone's.
}

}  // namespace native
