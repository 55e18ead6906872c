/*
 * Passes a mail to the native composer, adding the configured game name between the body and the
 * file.
 */
#include "platform/Mail.h"

void Mail::Send(const std::string& email, const std::string& subject, const std::string& body,
                const std::string& file) {
    auto& self = Instance();
    self.Call("send", {email, subject, body, self.Bridge().GetConfig().GameName(), file});
}

void Mail::HandleError(const Json&, const Json& error) {
    (void)OptionalText(error, "code");
}
