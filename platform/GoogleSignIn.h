/*
 * Couples static sign-in calls with replaceable handlers for their outcomes. Callers assign
 * handlers on the plug-in's instance and start an action through a static call, while native
 * replies enter through the two protected overrides.
 */
#pragma once
// Google account sign-in. The events hold one handler each, assigned by the sign-in popup;
// an assignment replaces the handler held before.

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

class GoogleSignIn : public PluginOf<GoogleSignIn> {
public:
    static constexpr const char* CLASS_NAME = "GoogleSignIn";
    static constexpr const char* SIGN_OUT = "SIGN_OUT";
    static constexpr const char* SWITCH_OFF = "SWITCH_OFF";
    static constexpr const char* NO_CODE = "NO_CODE";
    static constexpr const char* AUTH_ERROR = "AUTH_ERROR";
    static constexpr const char* OUT_ERROR = "OUT_ERROR";
    static constexpr const char* AUTH_CANCEL = "AUTH_CANCEL";

    static void Init();
    static void Launch();
    static void Exit();
    static void SwitchOff();

    // Each handler starts as an empty lambda, not an empty std::function, so invoking one that
    // nobody assigned does nothing instead of throwing std::bad_function_call.
    std::function<void(std::optional<std::string> token)> OnIn = [](std::optional<std::string>) {};
    std::function<void()> OnCancel = [] {};
    std::function<void()> OnOut = [] {};
    std::function<void()> OnOff = [] {};
    std::function<void()> OnFail = [] {};

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;
};
