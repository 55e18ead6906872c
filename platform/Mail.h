#pragma once
// The mail plug-in: the device's mail composer.

#include <string>

#include "platform/Plugins.h"

class Mail : public PluginOf<Mail> {
public:
    static constexpr const char* CLASS_NAME = "Mail";
    static constexpr const char* NO_ACCOUNT = "NO_ACCOUNT";
    static constexpr const char* MAIL_ERROR = "MAIL_ERROR";

    // "send" with five texts: email, subject, body, the game's name, file.
    static void Send(const std::string& email, const std::string& subject, const std::string& body,
                     const std::string& file);

protected:
    // NO_ACCOUNT and MAIL_ERROR show nothing.
    void HandleError(const Json& reply, const Json& error) override;
};
