/*
 * Forwards the plug-in's replies to the service's events and asks it for an ad. Init() must run
 * before replies can reach the events; Reward() then goes through the consent question and the
 * advertising id before the show call. The handlers hold weak handles, so a late reply finds no
 * service and is dropped.
 */
#include "platform/ads/HuaweiAds.h"

#include <optional>

#include "account/Client.h"
#include "engine/GameObject.h"
#include "platform/Hardware.h"
#include "platform/ads/HuaweiAdsKit.h"

void HuaweiAds::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

void HuaweiAds::Init() {
    // A second pass would add every handler again and raise each event twice per reply. The flag
    // tells only that the hooks are in place.
    if (_isReady)
        return;
    HuaweiAdsKit::Init();
    auto& kit = HuaweiAdsKit::Instance();
    auto weak = WeakThis<HuaweiAds>();
    kit.OnClosed.Add([weak] {
        if (auto self = weak.Lock())
            self->OnRewardedClosed();
    });
    kit.OnLoadFailed.Add([weak](std::optional<std::string> message) {
        if (auto self = weak.Lock())
            self->OnRewardedLoadFailed(message);
    });
    kit.OnShowFailed.Add([weak](std::optional<std::string> message) {
        if (auto self = weak.Lock())
            self->OnRewardedShowFailed(message);
    });
    kit.OnLoaded.Add([weak] {
        if (auto self = weak.Lock())
            self->OnRewardedLoaded();
    });
    kit.OnShowed.Add([weak] {
        if (auto self = weak.Lock())
            self->OnRewardedShow();
    });
    _isReady = true;
}

void HuaweiAds::Reward() {
    // On false this call ends here; the answer to the question starts Reward() again.
    if (!CheckConsent())
        return;
    // The id itself is ignored, only its arrival is waited for.
    Hardware::GetAdvertisingID([weak = WeakThis<HuaweiAds>()](std::optional<std::string>) {
        auto self = weak.Lock();
        if (!self)
            return;
        const std::string unit = engine::Services::Get<Client>()->Config().RewardHuaweiAdsUnit();
        adservice::LogEvent("Load reward");
        if (!adservice::IsGameScene())
            HuaweiAdsKit::Show(unit, self->_consent == ConsentStatus::PERSONALIZED);
    });
}
