/*
 * Starts the native sign-in with the configured values and turns its replies into OnIn, OnFail or
 * OnCancel.
 */
#include "platform/AppleSignIn.h"

void AppleSignIn::Launch() {
    auto& self = Instance();
    const Config& config = self.Bridge().GetConfig();
    self.Call("signIn", {config.AppleSignInClient(), config.AppleSignInCallback(),
                         config.AppleSignInScope()});
}

void AppleSignIn::IsAvailable(std::function<void(bool)> callback) {
    Instance()._callbackAvailable = std::move(callback);
}

void AppleSignIn::HandleData(const Json& reply) {
    Json data = DataObject(reply);
    // A token or name that is missing reads as none, like a null one.
    if (OnIn)
        OnIn(OptionalText(data, "token"), OptionalText(data, "name"));
}

void AppleSignIn::HandleError(const Json&, const Json& error) {
    // A missing code becomes "", which matches no branch, so like an unlisted code it raises no
    // callback. Cancelling is kept apart from failing and passes no code.
    auto code = OptionalText(error, "code").value_or("");
    if (code == INVALID || code == NOT_HANDLED || code == AUTH_FAILED || code == AUTH_ERROR ||
        code == UNKNOWN) {
        if (OnFail)
            OnFail(code);
    } else if (code == AUTH_CANCEL) {
        if (OnCancel)
            OnCancel();
    }
}
