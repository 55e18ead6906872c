/*
 * Starts native picture jobs and routes their replies to one of two stored callbacks. Pick and
 * Capture share one, so the later request of either kind takes over the answer; Save has its own.
 * Callbacks stay stored after they ran.
 */
#include "platform/Images.h"

void Images::Init() {
    auto& self = Instance();
    self.Call("init", {self.Bridge().GetConfig().GameName()});
}

void Images::Pick(Callback callback) {
    auto& self = Instance();
    self._callback = std::move(callback);
    self.Call("pick");
}

void Images::Capture(Callback callback) {
    auto& self = Instance();
    self._callback = std::move(callback);
    self.Call("capture");
}

void Images::Save(const std::string& filePath, std::function<void(bool saved)> callback) {
    auto& self = Instance();
    self._callbackSave = std::move(callback);
    self.Call("save", {filePath});
}

void Images::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    std::string path = OptionalText(data, "path").value_or("");
    int degree = data["degree"].AsInt();
    // Carries no result, so neither callback runs and both stay in place for a later reply.
    if (path == WAIT_STATE)
        return;
    if (path == SAVE_SUCCESS) {
        if (_callbackSave)
            _callbackSave(true);
        return;
    }
    if (_callback)
        _callback(path, degree);
}

void Images::HandleError(const Json& reply, const Json& error) {
    (void)reply;
    if (OptionalText(error, "code").value_or("") == SAVE_ERROR) {
        if (_callbackSave)
            _callbackSave(false);
        return;
    }
    // An empty path with degree 0 is how a failed pick or capture is told.
    if (_callback)
        _callback("", 0);
}
