#pragma once
// The native plug-in of the third ad network (not in the configured plug-in list, so it has no
// instance unless one is listed). "init" () and "show" (unit, user id, personalised); replies
// "data" SHOWED, CLOSED or LOADED, errors LOAD_FAIL or SHOW_FAIL with a message.

#include <optional>
#include <string>

#include "platform/Plugins.h"

class HuaweiAdsKit : public PluginOf<HuaweiAdsKit> {
public:
    static constexpr const char* CLASS_NAME = "HuaweiAdsKit";
    static constexpr const char* SHOWED = "SHOWED";
    static constexpr const char* CLOSED = "CLOSED";
    static constexpr const char* LOADED = "LOADED";
    static constexpr const char* LOAD_FAIL = "LOAD_FAIL";
    static constexpr const char* SHOW_FAIL = "SHOW_FAIL";

    static void Init();
    static void Show(const std::string& unit, bool isPersonalized);

    PluginEvent<> OnShowed;
    PluginEvent<> OnClosed;
    PluginEvent<> OnLoaded;
    PluginEvent<std::optional<std::string>> OnLoadFailed;
    PluginEvent<std::optional<std::string>> OnShowFailed;

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;
};
