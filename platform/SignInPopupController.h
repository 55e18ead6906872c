#pragma once
// The sign-in popup: the player picks a provider, the provider's plug-in returns a token, the
// popup registers it with the lobby ("RG", "RA", "RH" on "user") and closes with one JSON
// array as its result:
//   the server's success reply, unchanged    [user id, login secret, ..., params]
//   ["ERROR", "GOOGLE" | "APPLE" | "HUAWEI"] the provider failed
//   ["ERROR", code]                          the server refused ("RT": no reply in time)
//   ["CANCEL", "GOOGLE" | "APPLE" | "HUAWEI"] the provider was cancelled or signed out
//   ["TOS", null]                            the player asked for the terms
//
// A popup hands one result and ignores every event after it. A success reply counts only with
// an integer id and a text secret; any other shape is a refusal with code BAD_REPLY.
//
// A token is kept in the protected store from the moment the provider returns it until a reply
// to its registration arrives, so a run that dies in between registers it when the next popup
// shows. Tokens never go to the plain preferences, the analytics or the log.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/UserTools.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/Tools.h"
#include "net/Connection.h"
#include "platform/SignInPopupView.h"
#include "ui/CustomPopupController.h"

class Client;
class Connector;
class Exec;
class Loader;
class Popup;
class Stats;

// The button index with which the Apple error popup closes.
enum class AppleErrorAction { CLOSE = -1, HELP = 0, SUPPORT = 1 };

class SignInPopupController : public CustomPopupController {
public:
    static constexpr float DELAY = 0.3f;  // seconds between a provider tap and the plug-in call
    static constexpr const char* APPLE_TOKEN_KEY = "apple_auth_token";
    static constexpr const char* APPLE_NAME_KEY = "apple_auth_name";
    static constexpr const char* GOOGLE_TOKEN_KEY = "google_auth_token";
    static constexpr const char* HUAWEI_TOKEN_KEY = "huawei_auth_token";
    // The error code of a success reply without an integer id and a text secret.
    static constexpr const char* BAD_REPLY = "BAD_REPLY";

    // The template's controls.
    void Google();
    void Apple();
    void Huawei();
    void OpenTOS();
    // The callback of the registration request.
    void OnRegister(Json reply);

    bool IsHanded() const { return _isHanded; }
    bool IsBrowserAuth() const { return _isBrowserAuth; }

    // The support mail and the Apple account help page offered by the Apple error popup (tests
    // put recorders in their place).
    std::function<void()> SendToSupport = &UserTools::SendToSupport;
    std::function<void()> OpenAppleHelp = &Tools::OpenAppleHelp;

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    // The registration's reply callback. It outlives a popup that a captcha prompt replaced:
    // the repeated request's reply then completes the sign-in with the client directly.
    static Connection::Callback MakeRegisterCallback(engine::Weak<SignInPopupController> weak,
                                                     std::shared_ptr<bool> isCaptchaHanded);
    void OnGoogleIn(std::optional<std::string> token);
    void OnGoogleFail();
    void OnGoogleCancel();
    void OnGoogleOut();
    void OnAppleIn(std::optional<std::string> token, std::optional<std::string> name);
    void OnAppleFail(const std::string& code);
    void OnAppleCancel();
    void OnHuaweiIn(std::optional<std::string> token);
    void OnHuaweiFail();
    void OnHuaweiCancel();
    void OnHuaweiOut();

    void BindPlugins();
    void Launch(const std::string& provider, std::function<void()> launch);
    // The token steps: store, log, send. storeName is false when a stored Apple token resumes.
    void RegisterToken(SignInType type, const std::string& token,
                       const std::optional<std::string>& name, bool storeName);
    void ProviderEnd(const std::string& action, const char* outcome, const char* provider);
    void ActionOnAppleFail();
    void OnAppleErrorClosed(const Json& result);
    void ClearAuthParams();
    // Config.IsOverlay off: the provider has answered or this popup is gone.
    void EndOverlay();
    void Result(Json result);
    void LogEvent(const std::string& category, const std::string& action,
                  const std::string& label = "");

    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    Client* _client = nullptr;
    Exec* _exec = nullptr;
    Stats* _stats = nullptr;
    engine::Weak<SignInPopupView> _view;
    Connection::Callback _registerCallback;
    std::shared_ptr<bool> _isCaptchaHanded = std::make_shared<bool>(false);
    bool _isBrowserAuth = false;
    bool _isHanded = false;
    bool _isLaunched = false;  // a provider's sign-in was started from this popup
    // This popup's own raise of the shared overlay count, lowered once.
    bool _overlayRaised = false;
    // The Apple error popup was opened over this one: this popup ends by itself.
    bool _isDetached = false;
};
