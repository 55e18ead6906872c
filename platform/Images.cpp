#include "platform/Images.h"

#include <stdexcept>

#include "engine/Services.h"
#include "foundation/Localization.h"
#include "ui/Loader.h"

namespace {

constexpr const char* WAIT_TEXT = "common.wait";

}  // namespace

void Images::Init() {
    auto& self = Instance();
    self.Call("init", {self.Bridge().GetConfig().GameName()});
}

void Images::Pick(PictureCallback callback) {
    auto& self = Instance();
    self._callback = std::move(callback);
    self.Call("pick");
}

void Images::Capture(PictureCallback callback) {
    auto& self = Instance();
    self._callback = std::move(callback);
    self.Call("capture");
}

void Images::Save(const std::string& filePath, SaveCallback callback) {
    auto& self = Instance();
    self._callbackSave = std::move(callback);
    self.Call("save", {filePath});
}

void Images::Close() {
    Instance().Call("close");
}

void Images::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    // Both keys come with every reply; a null path is the player's cancel.
    Json value = data["path"];
    std::optional<std::string> path;
    if (!value.IsNull())
        path = value.AsString();
    int degree = static_cast<int>(data["degree"].AsInt64());
    if (!path) {
        // The player left the picker without a picture: the caller hears a cancel.
        engine::Services::Get<Loader>()->Hide(nullptr);
        if (auto callback = _callback)
            callback(std::nullopt, degree);
        return;
    }
    if (*path == WAIT_STATE) {
        engine::Services::Get<Loader>()->Loading(Bridge().Localize(WAIT_TEXT), false, true);
        return;
    }
    if (*path == SAVE_SUCCESS) {
        if (!_callbackSave)
            throw std::logic_error("a saved picture without a save");
        _callbackSave(true);
        return;
    }
    engine::Services::Get<Loader>()->Hide(nullptr);
    if (auto callback = _callback)
        callback(path, degree);
}

void Images::HandleError(const Json&, const Json& error) {
    auto code = OptionalText(error, "code");
    auto& bridge = Bridge();
    if (code == NEVER_ASK_STATE) {
        bridge.ShowDialog(
            bridge.Localize("headers.permissions"), bridge.Localize("plugins.images-settings"),
            bridge.Localize("buttons.no-yes"), [weak = WeakThis<Images>()](int index) {
                if (index < 1)
                    return;
                if (auto self = weak.Lock())
                    self->Call("settings");
            });
    } else if (code == IMAGE_ERROR) {
        std::string message = OptionalText(error, "message").value_or("");
        std::string text = bridge.Localize("plugins.images-error");
        if (!message.empty())
            text += " (" + message + ")";
        bridge.ShowError(text, nullptr);
    } else if (code == SAVE_ERROR) {
        if (!_callbackSave)
            throw std::logic_error("a failed save without a save");
        _callbackSave(false);
    }
}
