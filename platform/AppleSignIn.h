#pragma once
// Apple account sign-in, through Apple's web sign-in. Shows no dialog of its own.

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

class AppleSignIn : public PluginOf<AppleSignIn> {
public:
    static constexpr const char* CLASS_NAME = "AppleSignIn";
    static constexpr const char* AUTH_FAILED = "AUTH_FAILED";
    static constexpr const char* AUTH_CANCEL = "AUTH_CANCEL";
    static constexpr const char* AUTH_ERROR = "AUTH_ERROR";
    static constexpr const char* INVALID = "INVALID";
    static constexpr const char* NOT_HANDLED = "NOT_HANDLED";
    static constexpr const char* UNKNOWN = "UNKNOWN";

    // "signIn" with the service id, the return address and the scope.
    static void Launch();
    // Only stores the callback; nothing answers it.
    static void IsAvailable(std::function<void(bool)> callback);

    std::function<void(std::optional<std::string> token, std::optional<std::string> name)> OnIn =
        [](std::optional<std::string>, std::optional<std::string>) {};
    std::function<void()> OnCancel = [] {};
    std::function<void(const std::string& code)> OnFail = [](const std::string&) {};

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;

private:
    std::function<void(bool)> _callbackAvailable;
};
