#pragma once
// The hardware plug-in: device queries, the clipboard, device settings, the connectivity and
// app-update checks, the advertising id, and the keyboard and orientation reports.

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

enum class DeviceOrientation {
    LANDSCAPE = 0,
    PORTRAIT = 1,
    PORTRAIT_DOWN = 2,
    UNKNOWN = 3,
    FACE_UP = 4,
    FACE_DOWN = 5
};

class Hardware : public PluginOf<Hardware> {
public:
    static constexpr const char* CLASS_NAME = "Hardware";
    static constexpr const char* ADV_ACTION = "ADV_ACTION";
    static constexpr const char* KEYBOARD_ACTION = "KEYBOARD_ACTION";
    static constexpr const char* ORIENTATION_ACTION = "ORIENTATION_ACTION";
    static constexpr const char* CONNECTION_STATE = "CONNECTION_STATE";
    static constexpr const char* UPDATE_STATE = "UPDATE_STATE";
    static constexpr const char* LANDSCAPE = "LANDSCAPE";
    static constexpr const char* PORTRAIT = "PORTRAIT";
    static constexpr const char* PORTRAIT_DOWN = "PORTRAIT_DOWN";
    static constexpr const char* UNKNOWN = "UNKNOWN";

    using KeyboardDelegate = void(bool isShow, int height);

    static void Init();
    static bool IsTablet();
    static bool IsGooglePlayServices();
    static bool IsHuaweiMobileServices();
    static bool IsRotatationLocked();
    static void CopyToClipboard(const std::string& value);
    static std::int64_t GetFreeSpace();
    static void SaveDeviceSettings(const std::string& key, const std::string& value);
    static float ScreenScale() { return 1.0f; }  // no native call
    // The status replies reach the latest caller of the same kind only.
    static void CheckInternetConnection(std::function<void(bool isOnline)> callback);
    static void CheckUpdate(std::function<void(bool isAvailable)> callback);
    static void GetAdvertisingID(std::function<void(std::optional<std::string> id)> callback);

    // Reports nobody asked for.
    PluginEvent<bool, int> OnKeyboardAction;
    PluginEvent<DeviceOrientation> OnOrientationChange;

protected:
    void HandleData(const Json& reply) override;

private:
    // Kept after a reply: a second status reply of the same kind reaches the same caller.
    std::function<void(bool)> _connectionCallback;
    std::function<void(bool)> _updateCallback;
    std::function<void(std::optional<std::string>)> _callbackString;
};
