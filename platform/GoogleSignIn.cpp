/*
 * Sends the Google account commands to the native side and turns the replies into handler calls,
 * with an error dialog before OnFail where one is due.
 */
#include "platform/GoogleSignIn.h"

namespace {
template <class F, class... Args>
void Raise(const F& handler, Args&&... args) {
    // Calling an empty std::function would throw, so an unset handler is skipped.
    if (handler)
        handler(std::forward<Args>(args)...);
}
}  // namespace

void GoogleSignIn::Init() {
    auto& self = Instance();
    self.Call("init", {self.Bridge().GetConfig().GoogleClientId()});
}

void GoogleSignIn::Launch() {
    Instance().Call("signIn");
}
void GoogleSignIn::Exit() {
    Instance().Call("signOut");
}
void GoogleSignIn::SwitchOff() {
    Instance().Call("switchOff");
}

void GoogleSignIn::HandleData(const Json& reply) {
    // Sign-out and switch-off answers are recognized by their marker text; anything else counts as
    // a sign-in and goes to OnIn.
    auto data = DataText(reply);
    if (data == SIGN_OUT)
        Raise(OnOut);
    else if (data == SWITCH_OFF)
        Raise(OnOff);
    else
        Raise(OnIn, data);
}

void GoogleSignIn::HandleError(const Json&, const Json& error) {
    auto code = OptionalText(error, "code");
    // A missing message is shown as an empty one rather than failing the reply.
    std::string message = OptionalText(error, "message").value_or("");
    auto& bridge = Bridge();
    // The dialog's closing raises the handler assigned when the error arrived.
    auto fail = [onFail = OnFail] { Raise(onFail); };
    // The first three codes open a dialog and leave OnFail to its closing. A cancel raises
    // OnCancel at once without a dialog, and other codes do nothing.
    if (code == NO_CODE)
        bridge.ShowError(bridge.Localize("plugins.signin-code"), fail);
    else if (code == AUTH_ERROR)
        bridge.ShowError(Format(bridge.Localize("plugins.signin-fail-mask"), message), fail);
    else if (code == OUT_ERROR)
        bridge.ShowError(Format(bridge.Localize("plugins.signout-fail-mask"), message), fail);
    else if (code == AUTH_CANCEL)
        Raise(OnCancel);
}
