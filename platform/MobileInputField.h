#pragma once
// A native text field over an engine text-input element. The device draws the field; this
// component creates it over the element's text area, keeps its place, visibility, focus and text
// in step, and copies what the player types back into the element, raising the element's own
// value-changed and end-edit events. Requests made before the native side reports READY are held
// and applied then. Native messages are handled a frame later through the executor.
//
// Sections: the receiver base, the field, its messages.

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Event.h"
#include "foundation/Json.h"

namespace engine {
class Label;
class TextInput;
}  // namespace engine
class Exec;

// A field known to the plug-in: registered at its start, forgotten when destroyed.
class MobileInputReceiver : public engine::Component {
public:
    // A native message for this field (a JSON object with "msg").
    virtual void Send(Json data) = 0;
    // Takes the focus away.
    virtual void Hide() = 0;

    int Id() const { return _id; }

protected:
    void Start() override;
    void OnDestroy() override;
    // Sends a message for this field; the plug-in adds "id".
    void Execute(Json data);

    int _id = -1;
};

class MobileInputField : public MobileInputReceiver {
public:
    enum class ReturnKeyType { Default = 0, Next = 1, Done = 2, Search = 3, Send = 4 };

    static constexpr const char* CREATE = "CREATE_EDIT";
    static constexpr const char* REMOVE = "REMOVE_EDIT";
    static constexpr const char* SET_TEXT = "SET_TEXT";
    static constexpr const char* SET_RECT = "SET_RECT";
    static constexpr const char* SET_FOCUS = "SET_FOCUS";
    static constexpr const char* SET_VISIBLE = "SET_VISIBLE";
    static constexpr const char* ANDROID_KEY_DOWN = "ANDROID_KEY_DOWN";
    static constexpr const char* READY = "READY";
    static constexpr const char* ON_FOCUS = "ON_FOCUS";
    static constexpr const char* ON_UNFOCUS = "ON_UNFOCUS";
    static constexpr const char* TEXT_CHANGE = "TEXT_CHANGE";
    static constexpr const char* TEXT_END_EDIT = "TEXT_END_EDIT";
    static constexpr const char* RETURN_PRESSED = "RETURN_PRESSED";

    struct MobileInputConfig {
        bool Multiline = false;
        engine::Color TextColor{0, 0, 0, 1};
        engine::Color BackgroundColor{1, 1, 1, 1};
        std::string ContentType, InputType, KeyboardType, Align, Placeholder;
        float FontSize = 0;
        engine::Color PlaceholderColor{0, 0, 0, 1};
        int CharacterLimit = 0;
    };

    // Settings of the scene.
    std::string CustomFont = "default";
    engine::Color BackgroundColor{1, 1, 1, 1};
    bool IsManualHideControl = false;
    bool IsWithDoneButton = false;
    bool IsWithClearButton = false;
    ReturnKeyType ReturnKey = ReturnKeyType::Default;
    engine::Event<> OnReturnPressedEvent;

    std::function<void()> OnReturnPressed = [] {};
    std::function<void(bool)> OnFocusChanged = [](bool) {};

    bool Visible() const { return _visible; }
    bool IsReady() const { return _isMobileInputCreated; }
    engine::TextInput* InputField() const;
    std::string Text() const;
    void SetText(const std::string& value);
    void SetVisible(bool isVisible);
    void SetFocus(bool isFocus);
    void Hide() override;
    void Send(Json data) override;

    // The names the native side reads.
    static std::string ReturnKeyName(ReturnKeyType key);
    // Fractions of the screen of a rectangle in pixels, y from the top, as JSON texts.
    static void PutRect(Json& message, const engine::Rect& rect, float screenWidth,
                        float screenHeight);
    // "G" of the invariant culture: the shortest text that reads back as the same float.
    static std::string FormatNumber(float value);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void Create();
    void Process(const Json& data);
    void OnReady();
    void ForwardKeys();
    engine::Rect TextRect() const;
    void SendMessage(const std::string& msg, Json data = Json::Object());

    engine::Weak<engine::TextInput> _inputObject;
    engine::Weak<engine::Label> _inputObjectText;
    bool _isMobileInputCreated = false;
    bool _isFirstCreation = true;
    bool _isFocusOnCreate = false;
    bool _isVisibleOnCreate = true;
    std::optional<std::string> _textOnCreate;
    std::optional<engine::Rect> _lastRect;
    bool _visible = true;
    MobileInputConfig _config;
    Exec* _exec = nullptr;
};
