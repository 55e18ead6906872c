/*
 * Forwards sign-in and sign-out to the native side and turns each reply into at most one handler
 * call.
 */
#include "platform/HuaweiSignIn.h"

void HuaweiSignIn::Launch() {
    Instance().Call("signIn");
}
void HuaweiSignIn::Exit() {
    Instance().Call("signOut");
}

void HuaweiSignIn::HandleData(const Json& reply) {
    auto data = DataText(reply);
    if (data == SIGN_OUT) {
        if (OnOut)
            OnOut();
    } else if (OnIn) {
        OnIn(data);
    }
}

void HuaweiSignIn::HandleError(const Json&, const Json& error) {
    auto code = OptionalText(error, "code");
    if (code == AUTH_ERROR) {
        auto& bridge = Bridge();
        std::string message = OptionalText(error, "message").value_or("");
        // OnFail is passed to ShowError as a copy taken now, so assigning another handler later
        // does not change which one this error calls.
        bridge.ShowError(Format(bridge.Localize("plugins.signin-fail-mask"), message),
                         [onFail = OnFail] {
                             if (onFail)
                                 onFail();
                         });
    } else if (code == AUTH_CANCEL) {
        if (OnCancel)
            OnCancel();
    }
}
