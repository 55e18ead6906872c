/*
 * Offers static sign-in and sign-out calls and keeps one replaceable handler per outcome, which
 * the reply overrides call.
 */
#pragma once
// Huawei account sign-in (not in the configured plug-in list; built like its siblings).

#include <functional>
#include <optional>
#include <string>

#include "platform/Plugins.h"

class HuaweiSignIn : public PluginOf<HuaweiSignIn> {
public:
    static constexpr const char* CLASS_NAME = "HuaweiSignIn";
    static constexpr const char* SIGN_OUT = "SIGN_OUT";
    static constexpr const char* AUTH_ERROR = "AUTH_ERROR";
    static constexpr const char* AUTH_CANCEL = "AUTH_CANCEL";

    static void Launch();
    static void Exit();

    // The empty lambdas let an unassigned handler be called without effect. Assigning nullptr is
    // allowed too, since the reply code tests each handler before using it.
    std::function<void(std::optional<std::string> token)> OnIn = [](std::optional<std::string>) {};
    std::function<void()> OnCancel = [] {};
    std::function<void()> OnOut = [] {};
    std::function<void()> OnFail = [] {};

protected:
    void HandleData(const Json& reply) override;
    void HandleError(const Json& reply, const Json& error) override;
};
