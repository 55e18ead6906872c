#pragma once
// The share plug-in: the system share sheet with a text.

#include <string>

#include "platform/Plugins.h"

class Share : public PluginOf<Share> {
public:
    static constexpr const char* CLASS_NAME = "Share";
    static constexpr const char* NO_ACCOUNT = "NO_ACCOUNT";

    static void Text(const std::string& data);

protected:
    // Failures (such as NO_ACCOUNT) show nothing.
    void HandleError(const Json& reply, const Json& error) override;
};
