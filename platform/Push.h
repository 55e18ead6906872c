#pragma once
// The push plug-in: the device's push token, the notification the player tapped to open the
// app, the notification permission, and local notifications.

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

// The "cmd" values of the notifications the main screen acts on.
struct PushType {
    static constexpr const char* CONTACT_ADDED = "contact_added";
    static constexpr const char* CONTACT_MESSAGE = "contact_message";
    static constexpr const char* INVITE_TO_GAME = "invite_to_game";
};

class Push : public PluginOf<Push> {
public:
    static constexpr const char* CLASS_NAME = "Push";
    static constexpr const char* PUSH_TOKEN_KEY = "push_token";
    static constexpr const char* TYPE_TOKEN = "TOKEN";
    static constexpr const char* TYPE_PUSH = "PUSH";
    static constexpr const char* TYPE_PERMISSION = "PERMISSION";
    static constexpr const char* NO_PERMISSIONS = "NO_PERMISSIONS";
    static constexpr const char* PERMISSION_ERROR = "PERMISSION_ERROR";
    static constexpr const char* REMOTE_ERROR = "REMOTE_ERROR";

    // The permission check: answered once by the first PERMISSION reply or any error reply.
    static void IsAvailable(std::function<void(bool isAvailable)> callback);
    static void RequestPermissions();
    static void GetCurrentToken();
    static void GetCurrentNotification();
    static void ScheduleNotification(const std::string& title, const std::string& message,
                                     const std::string& payload, int id, int delay,
                                     const std::string& sound, bool vibrate,
                                     const std::string& small, const std::string& large);
    // id < 0 clears every local notification.
    static void ClearNotification(int id);

    // The token last sent to the server, kept in the protected store; none before the first.
    static std::optional<std::string> Token();
    static void SetToken(const std::string& token);

    PluginEvent<std::optional<std::string>> OnToken;  // a null token passes as none
    PluginEvent<Json> OnReceive;                      // the tapped notification object

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;

private:
    std::function<void(bool)> _callbackAvailable;
};
