/*
 * Starts the video SDK and takes each request through consent, readiness, the advertising id,
 * loading and showing, in that order. Load() runs only after the id has arrived, and a loaded ad
 * leads straight to the show step. The SDK's listeners hold weak handles, so an answer that comes
 * after the service is gone does nothing. Load and show failures reach their events as one text
 * made of code and message.
 */
#include "platform/ads/VendraAds.h"

#include <utility>

#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "foundation/Json.h"
#include "foundation/Localizations.h"
#include "foundation/Utils.h"
#include "platform/Hardware.h"
#include "ui/Popup.h"

void VendraAds::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

native::VideoAdsSdk& VendraAds::Sdk() {
    return engine::Services::Get<native::AdNetworks>()->Video();
}

std::string VendraAds::ServerId(std::int64_t userId, const std::string& unit) {
    return Json::Object({{"user_id", userId}, {"unit", unit}}).ToString();
}

void VendraAds::Init() {
    auto& sdk = Sdk();
    // Initialization is asked for only on a supported device whose SDK is not initialized yet.
    if (_isReady || !sdk.IsSupported() || sdk.IsInitialized())
        return;
    sdk.SetDebugMode(false);
    sdk.Initialize(engine::Services::Get<Client>()->Config().VendraAdsId(), false,
                   [weak = WeakThis<VendraAds>()](bool ok, std::string) {
                       // The only place that sets the flag, so Reward() answers with the warning
                       // until the SDK has reported success.
                       if (auto self = weak.Lock())
                           self->_isReady = ok;
                   });
}

void VendraAds::Reward() {
    if (!CheckConsent())
        return;
    if (!_isReady) {
        adservice::LogEvent("Not ready");
        // The consent answer may have put up the wait loader before calling Reward() again, so it
        // is taken down before the warning appears.
        adservice::HideLoader();
        engine::Services::Get<Popup>()->Warning(
            Utils::Format(adservice::Text(Localizations::Client::ADS_UNAVAILABLE),
                          {"Service not ready"}),
            nullptr);
        return;
    }
    Hardware::GetAdvertisingID([weak = WeakThis<VendraAds>()](std::optional<std::string>) {
        if (auto self = weak.Lock())
            self->Load();
    });
}

void VendraAds::Load() {
    adservice::LogEvent("Load reward");
    auto& sdk = Sdk();
    // Set before each load, so the request goes out with the answer that CheckConsent() has just
    // read or the dialog has just stored.
    sdk.SetMetaData("gdpr", "consent", _consent == ConsentStatus::PERSONALIZED);
    auto weak = WeakThis<VendraAds>();
    native::VideoAdsSdk::LoadListener listener;
    listener.loaded = [weak](std::string) {
        if (auto self = weak.Lock()) {
            self->OnRewardedLoaded();
            // Locked a second time because the event runs the caller's handler, which may end the
            // service before the show step.
            if (auto again = weak.Lock())
                again->OnRewardedLoadedAndShow();
        }
    };
    listener.failed = [weak](std::string, std::string code, std::string message) {
        if (auto self = weak.Lock())
            self->OnRewardedLoadFailed(code + ": " + message);
    };
    sdk.Load(engine::Services::Get<Client>()->Config().RewardVendraAdsUnit(), std::move(listener));
}

void VendraAds::OnRewardedLoadedAndShow() {
    adservice::LogEvent("Show reward");
    // Done before the scene test below, so the loader also goes away when no ad is shown.
    adservice::HideLoader();
    const std::string unit = engine::Services::Get<Client>()->Config().RewardVendraAdsUnit();
    // Built at show time from the current user, with the same unit string that is passed to
    // Show().
    const std::string serverId = ServerId(engine::Services::Get<User>()->ID(), unit);
    // The table keeps the screen: nothing is shown and no event follows.
    if (adservice::IsGameScene())
        return;
    auto weak = WeakThis<VendraAds>();
    native::VideoAdsSdk::ShowListener listener;
    listener.failed = [weak](std::string, std::string code, std::string message) {
        if (auto self = weak.Lock())
            self->OnRewardedShowFailed(code + ": " + message);
    };
    listener.started = [weak](std::string) {
        if (auto self = weak.Lock())
            self->OnRewardedShow();
    };
    // Clicks are dropped, as the service has no event for them.
    listener.clicked = [](std::string) {};
    // A skipped video closes the ad as well as a completed one.
    listener.completed = [weak](std::string, std::string) {
        if (auto self = weak.Lock())
            self->OnRewardedClosed();
    };
    Sdk().Show(unit, serverId, std::move(listener));
}
