/*
 * Forwards notification and permission requests to the native side and raises events from the
 * replies. An availability check is answered through a single stored callback: a PERMISSION reply
 * gives true, an error reply false. Errors that arrive with no check waiting can lead to a dialog
 * offering the settings.
 */
#include "platform/Push.h"

#include "engine/Storage.h"

void Push::IsAvailable(std::function<void(bool)> callback) {
    auto& self = Instance();
    // Stored before the native call, so the answer finds it even if it comes at once. There is one
    // slot: a second check replaces a callback still waiting.
    self._callbackAvailable = std::move(callback);
    self.Call("checkPermissions");
}

void Push::RequestPermissions() {
    Instance().Call("requestPermissions");
}
void Push::GetCurrentToken() {
    Instance().Call("getCurrentToken");
}
void Push::GetCurrentNotification() {
    Instance().Call("getCurrentNotification");
}

void Push::ScheduleNotification(const std::string& title, const std::string& message,
                                const std::string& payload, int id, int delay,
                                const std::string& sound, bool vibrate, const std::string& small,
                                const std::string& large) {
    Instance().Call("scheduleLocalNotification",
                    {title, message, payload, std::int32_t{id}, std::int32_t{delay}, sound, vibrate,
                     small, large});
}

void Push::ClearNotification(int id) {
    // Zero is an ordinary id; any negative one clears all local notifications.
    if (id >= 0)
        Instance().Call("clearLocalNotification", {std::int32_t{id}});
    else
        Instance().Call("clearAllLocalNotifications");
}

std::optional<std::string> Push::Token() {
    return engine::Engine::Current().protectedStore().Get(PUSH_TOKEN_KEY);
}

void Push::SetToken(const std::string& token) {
    engine::Engine::Current().protectedStore().Set(PUSH_TOKEN_KEY, token);
}

void Push::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    auto type = OptionalText(data, "type");
    if (type == TYPE_TOKEN) {
        // A missing or null token is still raised, as nullopt, so handlers must check for it.
        OnToken.Raise(OptionalText(data, "data"));
    } else if (type == TYPE_PUSH) {
        Json notification = data["data"];
        if (!notification.IsObject())
            throw JsonError("PUSH data is not an object");
        OnReceive.Raise(notification);
    } else if (type == TYPE_PERMISSION) {
        if (auto callback = std::move(_callbackAvailable)) {
            // Emptied before the callback runs, because a moved-from std::function has no
            // specified content and because the callback may start a new check, whose own callback
            // must not be wiped.
            _callbackAvailable = nullptr;
            callback(true);
        }
    }
}

void Push::HandleError(const Json&, const Json& error) {
    // While a check is waiting, an error of any code answers it with false and opens no dialog.
    if (auto callback = std::move(_callbackAvailable)) {
        _callbackAvailable = nullptr;
        callback(false);
        return;
    }
    if (OptionalText(error, "code") != NO_PERMISSIONS)
        return;
    auto& bridge = Bridge();
    bridge.ShowDialog(bridge.Localize("headers.permissions"),
                      bridge.Localize("plugins.push-settings"), bridge.Localize("buttons.no-yes"),
                      [weak = WeakThis<Push>()](int index) {
                          // The first button, index 0, declines; the settings open from index 1
                          // on.
                          if (index < 1)
                              return;
                          // The dialog can outlive this component, so the weak handle is locked
                          // only when the answer comes.
                          if (auto self = weak.Lock())
                              self->Call("settings");
                      });
}
