#pragma once
// The desktop's native text fields: each field the text-field plug-in creates is an engine
// text-input element on a canvas of its own above the interface, placed over the screen
// rectangle the plug-in sends (fractions of the screen, top from the top). Its focus, text,
// visibility and rectangle follow the plug-in's messages; what the player types goes back as
// the messages a phone's field sends ("READY", "TEXT_CHANGE", "TEXT_END_EDIT", "ON_FOCUS",
// "ON_UNFOCUS", "RETURN_PRESSED").

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Weak.h"

namespace engine {
class GameObject;
class TextInput;
}  // namespace engine

namespace native {

class DesktopTextFields {
public:
    static constexpr int SORTING_ORDER = 250;

    // Sends one message of a field to the plug-in ({"id", "msg", ...}).
    using Reply = std::function<void(const nlohmann::json& message)>;
    explicit DesktopTextFields(Reply reply) : _reply(std::move(reply)) {}

    // One message of the plug-in for field id.
    void Execute(int id, const nlohmann::json& message);

    // The element of a field, or null.
    engine::TextInput* Field(int id) const;

private:
    void Create(int id, const nlohmann::json& message);
    void Place(engine::GameObject* field, const nlohmann::json& message) const;
    engine::GameObject* Canvas();

    Reply _reply;
    engine::Weak<engine::GameObject> _canvas;
    std::map<int, engine::Weak<engine::GameObject>> _fields;
};

}  // namespace native
