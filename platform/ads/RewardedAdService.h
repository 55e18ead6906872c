#pragma once
// What the three rewarded-ad services share: the network key, the ready flag, the consent
// answer, the server's ad check ("ADS", cooldown "ADC") and the five events. Each event holds
// one handler that an assignment replaces; they start as no-ops and keep the last handler
// after an ad ends.
//
//   ads->OnRewardedClosed = [weak] { ... };
//   ads->Validate(unit, [weak](std::int64_t time) { ... });   // -1: an ad may run now

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"

enum class ConsentStatus { NOT_SELECTED = 0, PERSONALIZED = 1, NOT_PERSONALIZED = 2 };

namespace adservice {

inline constexpr const char* CONSENT_KEY = "consent_key";
inline constexpr const char* CATEGORY = "Ads";

// "PERSONALIZED", "NOT_PERSONALIZED" or "NOT_SELECTED".
const char* ConsentName(ConsentStatus status);
ConsentStatus LoadConsent();
void StoreConsent(ConsentStatus status);
// Sends "ADS" [id, network] on "user"; the reply goes to onReply on the main thread.
void SendCheck(const std::string& id, const std::string& network,
               std::function<void(const Json& reply)> onReply);
// Reads a reply of the check. -1: an ad may run; a Unix time (seconds): the cooldown's end;
// none: the check failed (its error popup was shown, the loader hidden) or a captcha repeats it.
std::optional<std::int64_t> ReadCheck(const Json& reply,
                                      const std::function<void(const Json&)>& again);
void LogEvent(const std::string& action, const std::string& label = "");
void HideLoader();
void ShowWaitLoader();
std::string Text(const std::string& key);
bool IsGameScene();

}  // namespace adservice

template <class T>
class RewardedAdService : public engine::Service<T> {
public:
    using Callback = std::function<void(std::int64_t time)>;
    using ErrorHandler = std::function<void(std::optional<std::string> error)>;

    bool IsReady() const { return _isReady; }
    ConsentStatus Consent() const { return _consent; }

    // The server's check before an ad; replaces a pending callback.
    void Validate(const std::string& id, Callback callback) {
        _callback = std::move(callback);
        adservice::SendCheck(id, T::NAME, Answer(this->template WeakThis<T>()));
    }

    std::function<void()> OnRewardedLoaded = [] {};
    ErrorHandler OnRewardedLoadFailed = [](std::optional<std::string>) {};
    std::function<void()> OnRewardedShow = [] {};
    ErrorHandler OnRewardedShowFailed = [](std::optional<std::string>) {};
    std::function<void()> OnRewardedClosed = [] {};

protected:
    bool _isReady = false;
    ConsentStatus _consent = ConsentStatus::NOT_SELECTED;

    // The consent question of the video services: true to go on; false after asking, when the
    // answer runs Reward() again.
    bool CheckConsent() {
        _consent = adservice::LoadConsent();
        if (_consent != ConsentStatus::NOT_SELECTED)
            return true;
        adservice::HideLoader();
        AskConsent(this->template WeakThis<T>());
        return false;
    }

private:
    static std::function<void(const Json&)> Answer(engine::Weak<T> weak) {
        return [weak](const Json& reply) {
            auto self = weak.Lock();
            if (!self)
                return;
            auto time = adservice::ReadCheck(reply, Answer(weak));
            if (!time)
                return;
            // A copy: the callback may start another check that replaces it.
            Callback callback = self->_callback;
            if (callback)
                callback(*time);
        };
    }
    static void AskConsent(engine::Weak<T> weak);

    Callback _callback;
};

namespace adservice {
// The dialog of the consent question; answer gets the button index.
void AskConsent(std::function<void(int index)> answer);
}  // namespace adservice

template <class T>
void RewardedAdService<T>::AskConsent(engine::Weak<T> weak) {
    adservice::AskConsent([weak](int index) {
        adservice::ShowWaitLoader();
        const ConsentStatus status =
            index == 0 ? ConsentStatus::NOT_PERSONALIZED : ConsentStatus::PERSONALIZED;
        adservice::StoreConsent(status);
        adservice::LogEvent("Consent selected", adservice::ConsentName(status));
        if (auto self = weak.Lock()) {
            self->_consent = status;
            self->Reward();
        }
    });
}
