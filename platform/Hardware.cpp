/*
 * Turns static device calls into named native calls on the plug-in's instance. Queries return the
 * native answer directly, while the connection, update and advertising-id requests store a
 * callback and are answered through HandleData. That method sorts replies by their "msg" text and
 * also raises the keyboard and orientation events.
 */
#include "platform/Hardware.h"

void Hardware::Init() {
    Instance().Call("init");
}
bool Hardware::IsTablet() {
    return Instance().CallBool("checkIsTablet");
}
bool Hardware::IsGooglePlayServices() {
    return Instance().CallBool("checkPlayServices");
}
bool Hardware::IsHuaweiMobileServices() {
    return Instance().CallBool("checkHuaweiServices");
}
bool Hardware::IsRotatationLocked() {
    return Instance().CallBool("checkIsRotateLocked");
}

void Hardware::CopyToClipboard(const std::string& value) {
    Instance().Call("copyClipboard", {value});
}

std::int64_t Hardware::GetFreeSpace() {
    return Instance().CallLong("freeSpace");
}

void Hardware::SaveDeviceSettings(const std::string& key, const std::string& value) {
    Instance().Call("saveDeviceSettings", {key, value});
}

void Hardware::CheckInternetConnection(std::function<void(bool)> callback) {
    auto& self = Instance();
    // Stored before the native call, so a reply that arrives while the call is still running
    // already finds it.
    self._connectionCallback = std::move(callback);
    self.Call("checkConnection");
}

void Hardware::CheckUpdate(std::function<void(bool)> callback) {
    auto& self = Instance();
    self._updateCallback = std::move(callback);
    self.Call("checkGoogleUpdate");
}

void Hardware::GetAdvertisingID(std::function<void(std::optional<std::string>)> callback) {
    auto& self = Instance();
    self._callbackString = std::move(callback);
    self.Call("getGAID");
}

void Hardware::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    auto msg = OptionalText(data, "msg");
    if (!msg)
        return;
    // Here and in the other callback branches the callback is copied to a local first, so it may
    // start a new request, and so replace the member, while it runs.
    if (*msg == ADV_ACTION) {
        // No request waiting: nothing to answer.
        if (auto callback = _callbackString)
            callback(OptionalText(data, "id"));
    } else if (*msg == KEYBOARD_ACTION) {
        OnKeyboardAction.Raise(data["show"].AsBool(), data["height"].AsInt());
    } else if (*msg == ORIENTATION_ACTION) {
        // Asked anew for each orientation reply; while rotation is locked the event is not raised.
        if (IsRotatationLocked())
            return;
        auto text = OptionalText(data, "orientation").value_or("");
        // Text that matches none of the three names, or a missing one, is still raised, as
        // UNKNOWN.
        DeviceOrientation orientation = DeviceOrientation::UNKNOWN;
        if (text == LANDSCAPE)
            orientation = DeviceOrientation::LANDSCAPE;
        else if (text == PORTRAIT)
            orientation = DeviceOrientation::PORTRAIT;
        else if (text == PORTRAIT_DOWN)
            orientation = DeviceOrientation::PORTRAIT_DOWN;
        OnOrientationChange.Raise(orientation);
    } else if (*msg == CONNECTION_STATE) {
        bool status = data["status"].AsBool();
        if (auto callback = _connectionCallback)
            callback(status);
    } else if (*msg == UPDATE_STATE) {
        bool status = data["status"].AsBool();
        if (auto callback = _updateCallback)
            callback(status);
    }
}
