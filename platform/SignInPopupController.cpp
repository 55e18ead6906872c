#include "platform/SignInPopupController.h"

#include <exception>
#include <utility>

#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/Storage.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "net/Connector.h"
#include "platform/AppleSignIn.h"
#include "platform/GoogleSignIn.h"
#include "platform/Hardware.h"
#include "platform/HuaweiSignIn.h"
#include "ui/Loader.h"
#include "ui/Popup.h"

namespace {

constexpr const char* CATEGORY = "Sign in";
constexpr const char* POPUPS = "Popups";
constexpr const char* ERROR_RESULT = "ERROR";
constexpr const char* CANCEL_RESULT = "CANCEL";
constexpr const char* TOS_RESULT = "TOS";
constexpr const char* GOOGLE = "GOOGLE";
constexpr const char* APPLE = "APPLE";
constexpr const char* HUAWEI = "HUAWEI";
constexpr const char* UNKNOWN_NAME = "Unknown";
constexpr const char* DEFAULT_NAME = "Player";
constexpr const char* NULL_NAME = "(null) (null)";

engine::ProtectedStore& Store() {
    return engine::Engine::Current().protectedStore();
}

std::string StoredText(const char* key) {
    return Store().Get(key).value_or("");
}

// Element 0 of an error reply as text.
std::string ErrorCode(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

bool IsAccount(const Json& reply) {
    return reply.IsArray() && reply.Size() >= 2 && reply[0].IsInt() && reply[1].IsString();
}

void ClearStoredTokens() {
    // The name Apple gave stays: Apple sends it only once.
    Store().Delete(SignInPopupController::APPLE_TOKEN_KEY);
    Store().Delete(SignInPopupController::GOOGLE_TOKEN_KEY);
    Store().Delete(SignInPopupController::HUAWEI_TOKEN_KEY);
}

// What a registration reply that is no captcha take-over comes to: the stored tokens go, and
// the result is the server's success reply or ["ERROR", code].
Json RegisterOutcome(Json reply, RequestCheck check, Stats* stats) {
    ClearStoredTokens();
    std::string code;
    if (check == RequestCheck::ERROR) {
        code = ErrorCode(reply);
        // The server refused the Google token: the next Google attempt lets the player choose
        // an account again.
        if (code == "JW") {
            try {
                GoogleSignIn::Exit();
            } catch (const std::exception& e) {
                if (stats)
                    stats->LogException("Sign in Google exit error", e);
            }
        }
    } else if (!IsAccount(reply)) {
        code = SignInPopupController::BAD_REPLY;
    } else {
        return reply;
    }
    if (stats)
        stats->LogEvent(CATEGORY, "Register fail", code, 0);
    return Json::Array({ERROR_RESULT, code});
}

}  // namespace

void SignInPopupController::OnInit() {
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _client = engine::Services::Get<Client>();
    _exec = engine::Services::Get<Exec>();
    _stats = engine::Services::Get<Stats>();
    _view = engine::Weak<SignInPopupView>(GetComponent<SignInPopupView>());
    auto weak = WeakThis<SignInPopupController>();
    _registerCallback = MakeRegisterCallback(weak, _isCaptchaHanded);
    BindPlugins();
}

Connection::Callback SignInPopupController::MakeRegisterCallback(
    engine::Weak<SignInPopupController> weak, std::shared_ptr<bool> isCaptchaHanded) {
    return [weak, isCaptchaHanded](Json reply) {
        if (auto self = weak.Lock()) {
            self->OnRegister(std::move(reply));
            return;
        }
        // Only a registration handed to the captcha prompt goes on without its popup.
        if (!*isCaptchaHanded)
            return;
        auto* connector = engine::Services::Find<Connector>();
        auto* client = engine::Services::Find<Client>();
        if (!connector || !client)
            return;
        RequestCheck check = connector->IsRequestValidated(
            reply, MakeRegisterCallback(weak, isCaptchaHanded), false);
        if (check == RequestCheck::CAPTCHA)
            return;
        *isCaptchaHanded = false;
        if (auto* loader = engine::Services::Find<Loader>())
            loader->Hide(nullptr);
        client->OnSignIn(RegisterOutcome(std::move(reply), check, engine::Services::Find<Stats>()));
    };
}

// Each popup takes the plug-ins' events over; the handlers of an older popup are replaced.
// Google's OnOff stays unassigned.
void SignInPopupController::BindPlugins() {
    auto weak = WeakThis<SignInPopupController>();
    auto with = [weak](auto action) {
        return [weak, action](auto&&... args) {
            if (auto self = weak.Lock())
                (self.get()->*action)(std::forward<decltype(args)>(args)...);
        };
    };
    if (auto* google = GoogleSignIn::TryInstance()) {
        google->OnIn = with(&SignInPopupController::OnGoogleIn);
        google->OnFail = with(&SignInPopupController::OnGoogleFail);
        google->OnCancel = with(&SignInPopupController::OnGoogleCancel);
        google->OnOut = with(&SignInPopupController::OnGoogleOut);
    }
    if (auto* apple = AppleSignIn::TryInstance()) {
        apple->OnIn = with(&SignInPopupController::OnAppleIn);
        apple->OnFail = with(&SignInPopupController::OnAppleFail);
        apple->OnCancel = with(&SignInPopupController::OnAppleCancel);
    }
    if (auto* huawei = HuaweiSignIn::TryInstance()) {
        huawei->OnIn = with(&SignInPopupController::OnHuaweiIn);
        huawei->OnFail = with(&SignInPopupController::OnHuaweiFail);
        huawei->OnCancel = with(&SignInPopupController::OnHuaweiCancel);
        huawei->OnOut = with(&SignInPopupController::OnHuaweiOut);
    }
}

void SignInPopupController::OnShowed() {
    if (_isHanded)
        return;
    LogEvent(POPUPS, "Sign in");
    auto view = _view.Lock();
    if (view)
        view->SwitchButton(SignInType::HUAWEI, false);
    if (Hardware::IsGooglePlayServices()) {
        if (view)
            view->ShowMainButton(SignInType::GOOGLE);
    } else {
        _popup->Error(Frontend::Text(BaseLocalizations::Common::GOOGLE_SERVICES_FAIL), nullptr);
    }

    // A registration that a previous run left pending goes out again; the other stored tokens
    // wait for a later showing.
    if (std::string token = StoredText(GOOGLE_TOKEN_KEY); !token.empty())
        RegisterToken(SignInType::GOOGLE, token, std::nullopt, false);
    else if (std::string apple = StoredText(APPLE_TOKEN_KEY); !apple.empty())
        RegisterToken(SignInType::APPLE, apple, Store().Get(APPLE_NAME_KEY).value_or(DEFAULT_NAME),
                      false);
    else if (std::string huawei = StoredText(HUAWEI_TOKEN_KEY); !huawei.empty())
        RegisterToken(SignInType::HUAWEI, huawei, std::nullopt, false);
}

void SignInPopupController::OnHided() {
    EndOverlay();
    // Opened over by the Apple error popup, this popup is no longer the one the popup service
    // tracks, so it is not destroyed for us.
    if (_isDetached && gameObject())
        engine::Destroy(gameObject());
}

// The popup may go with its scene before its exit has ended, and OnHided then never runs.
void SignInPopupController::OnDestroy() {
    EndOverlay();
    CustomPopupController::OnDestroy();
}

void SignInPopupController::EndOverlay() {
    if (!_overlayRaised)
        return;
    _overlayRaised = false;
    if (auto* client = engine::Services::Find<Client>())
        client->Config().SetIsOverlay(false);
}

void SignInPopupController::OnApplicationFocus(bool hasFocus) {
    // Back from the browser of the Apple sign-in: its answer may never come.
    if (hasFocus && _isBrowserAuth && _loader)
        _loader->Hide(nullptr);
}

void SignInPopupController::Google() {
    Launch("Google", [] { GoogleSignIn::Launch(); });
}

void SignInPopupController::Apple() {
    if (_isHanded)
        return;
    Launch("Apple", [] { AppleSignIn::Launch(); });
    _isBrowserAuth = true;
}

void SignInPopupController::Huawei() {
    Launch("Huawei", [] { HuaweiSignIn::Launch(); });
}

void SignInPopupController::OpenTOS() {
    if (_isHanded)
        return;
    LogEvent(CATEGORY, "Open TOS");
    Result(Json::Array({TOS_RESULT, Json::Null()}));
}

void SignInPopupController::Launch(const std::string& provider, std::function<void()> launch) {
    if (_isHanded)
        return;
    LogEvent(CATEGORY, provider);
    _isLaunched = true;
    // The connections stay up while the provider's screen is in front.
    if (!_overlayRaised) {
        _overlayRaised = true;
        _client->Config().SetIsOverlay(true);
    }
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), true, true);
    _exec->RunAfterDelay(DELAY, std::move(launch));
}

void SignInPopupController::OnGoogleIn(std::optional<std::string> token) {
    if (_isHanded)
        return;
    // A reply without a token leaves the popup open for another try.
    if (!token || token->empty())
        ClearAuthParams();
    else
        RegisterToken(SignInType::GOOGLE, *token, std::nullopt, true);
}

void SignInPopupController::OnAppleIn(std::optional<std::string> token,
                                      std::optional<std::string> name) {
    if (_isHanded)
        return;
    if (!token || token->empty())
        ClearAuthParams();
    else
        RegisterToken(SignInType::APPLE, *token, name, true);
}

void SignInPopupController::OnHuaweiIn(std::optional<std::string> token) {
    if (_isHanded)
        return;
    // A reply without a token leaves the popup open for another try.
    if (!token || token->empty())
        ClearAuthParams();
    else
        RegisterToken(SignInType::HUAWEI, *token, std::nullopt, true);
}

void SignInPopupController::RegisterToken(SignInType type, const std::string& token,
                                          const std::optional<std::string>& name, bool storeName) {
    ClearAuthParams();
    const char* key = GOOGLE_TOKEN_KEY;
    std::string provider = "Google";
    std::string code = "RG";
    Json params = Json::Array({token});
    if (type == SignInType::APPLE) {
        key = APPLE_TOKEN_KEY;
        provider = "Apple";
        code = "RA";
        // The stored name keeps what Apple sent; the server gets a usable one.
        bool isUnnamed = !name || name->empty() || *name == NULL_NAME;
        params = Json::Array({isUnnamed ? std::string(UNKNOWN_NAME) : *name, token});
    } else if (type == SignInType::HUAWEI) {
        key = HUAWEI_TOKEN_KEY;
        provider = "Huawei";
        code = "RH";
    }
    Store().Set(key, token);
    if (type == SignInType::APPLE && storeName && name)
        Store().Set(APPLE_NAME_KEY, *name);
    LogEvent(CATEGORY, "Success " + provider + ", register");
    _connector->Use(Connector::USER)->SendRequest(code, params, _registerCallback, true);
}

void SignInPopupController::OnRegister(Json reply) {
    if (_isHanded)
        return;
    RequestCheck check = _connector->IsRequestValidated(reply, _registerCallback, false);
    // A captcha was taken over: the request goes again with the answer and its reply comes
    // back here. The token stays stored meanwhile, so it is not lost if this popup goes.
    // The captcha prompt replaces this popup; the repeated request's reply still completes
    // the sign-in (see MakeRegisterCallback).
    if (check == RequestCheck::CAPTCHA) {
        *_isCaptchaHanded = true;
        return;
    }
    *_isCaptchaHanded = false;
    ClearAuthParams();
    Result(RegisterOutcome(std::move(reply), check, _stats));
}

void SignInPopupController::ProviderEnd(const std::string& action, const char* outcome,
                                        const char* provider) {
    if (_isHanded)
        return;
    ClearAuthParams();
    LogEvent(CATEGORY, action);
    Result(Json::Array({outcome, provider}));
}

void SignInPopupController::OnGoogleFail() {
    ProviderEnd("Fail Google", ERROR_RESULT, GOOGLE);
}
void SignInPopupController::OnGoogleCancel() {
    ProviderEnd("Cancel Google", CANCEL_RESULT, GOOGLE);
}
void SignInPopupController::OnGoogleOut() {
    // The client signs the account out before it reopens this popup ("UW"/"UN"); that answer
    // is no cancellation of a sign-in this popup started.
    if (!_isLaunched)
        return;
    ProviderEnd("Out Google", CANCEL_RESULT, GOOGLE);
}
void SignInPopupController::OnHuaweiFail() {
    ProviderEnd("Fail Huawei", ERROR_RESULT, HUAWEI);
}
void SignInPopupController::OnHuaweiCancel() {
    ProviderEnd("Cancel Huawei", CANCEL_RESULT, HUAWEI);
}
void SignInPopupController::OnHuaweiOut() {
    if (!_isLaunched)
        return;
    ProviderEnd("Out Huawei", CANCEL_RESULT, HUAWEI);
}
void SignInPopupController::OnAppleCancel() {
    ProviderEnd("Cancel Apple", CANCEL_RESULT, APPLE);
}
void SignInPopupController::ActionOnAppleFail() {
    ProviderEnd("Fail Apple", ERROR_RESULT, APPLE);
}

void SignInPopupController::OnAppleFail(const std::string& code) {
    if (_isHanded)
        return;
    ClearAuthParams();
    LogEvent(CATEGORY, Frontend::Format("Sign in with Apple fail: {0}", {code}));
    auto weak = WeakThis<SignInPopupController>();
    if (code == AppleSignIn::UNKNOWN) {
        _popup->Warning(Frontend::Text(BaseLocalizations::Plugins::APPLE_SIGNIN_UNKNOWN), [weak] {
            if (auto self = weak.Lock())
                self->ActionOnAppleFail();
        });
        return;
    }
    // The error popup opens over this one instead of replacing it: this popup must still be
    // there to hand its result when the error popup closes.
    try {
        _popup->Custom(_client->Config().AppleErrorPopup, Json::Object({{"error", code}}),
                       PopupTransition::DEFAULT, false, [weak](Json result) {
                           if (auto self = weak.Lock())
                               self->OnAppleErrorClosed(result);
                       });
        _isDetached = true;
    } catch (const std::exception& e) {
        // Without the error popup the player still gets the failure, not a stuck popup.
        _stats->LogException("Sign in Apple error popup fail", e);
        ActionOnAppleFail();
    }
}

void SignInPopupController::OnAppleErrorClosed(const Json& result) {
    ActionOnAppleFail();
    if (!result.IsInt())
        return;
    switch (static_cast<AppleErrorAction>(result.AsInt64())) {
        case AppleErrorAction::SUPPORT:
            LogEvent(CATEGORY, "Send to support");
            if (SendToSupport)
                SendToSupport();
            break;
        case AppleErrorAction::HELP:
            LogEvent(CATEGORY, "Open help");
            if (OpenAppleHelp)
                OpenAppleHelp();
            break;
        case AppleErrorAction::CLOSE:
            break;
    }
}

// The provider has reported back: its page is no longer in front of the app.
void SignInPopupController::ClearAuthParams() {
    _isBrowserAuth = false;
    EndOverlay();
    if (_loader)
        _loader->Hide(nullptr);
}

void SignInPopupController::Result(Json result) {
    _isHanded = true;
    OnPopupResult(std::move(result));
}

void SignInPopupController::LogEvent(const std::string& category, const std::string& action,
                                     const std::string& label) {
    _stats->LogEvent(category, action, label, 0);
}
