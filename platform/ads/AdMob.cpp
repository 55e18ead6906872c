/*
 * Takes a rewarded ad from consent to display through the mediated ads SDK. Reward refreshes the
 * consent state, shows the consent form if one is needed, then calls Load, whose success leads to
 * OnRewardedLoadedAndShow; AskPersonalTracking is a separate way into Load through the app's own
 * stored choice. The handle in _rewarded links loading and showing, and 0 means no ad. SDK
 * callbacks hold weak references, so an answer that arrives after the object is gone is dropped,
 * and outcomes reach the OnRewarded methods through Later.
 */
#include "platform/ads/AdMob.h"

#include <stdexcept>
#include <utility>

#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "platform/Hardware.h"
#include "ui/Popup.h"

// Sections: the unit, start, consent, load, show.

using Status = native::MediatedAdsSdk::ConsentStatus;

void AdMob::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

native::MediatedAdsSdk& AdMob::Sdk() {
    return engine::Services::Get<native::AdNetworks>()->Mediated();
}

// Queues the action with Exec rather than running it inside the SDK's callback. The object is
// looked up again when the action runs, so the action is dropped if it has gone by then.
void AdMob::Later(std::function<void(AdMob&)> action) {
    engine::Services::Get<Exec>()->RunAction(
        [weak = WeakThis<AdMob>(), action = std::move(action)] {
            if (auto self = weak.Lock())
                action(*self);
        });
}

// ---- the unit ---------------------------------------------------------------------------------

std::string AdMob::UnitOf(const std::string& fullUnit) {
    // For "ab/cd/ef" the slashes are at 2 and 5, so substr(3, 2) gives "cd"; "ab/cd" also gives
    // "cd", and a text without a slash gives an empty one.
    const auto first = fullUnit.find('/');
    if (first == std::string::npos)
        return "";
    const auto second = fullUnit.find('/', first + 1);
    return fullUnit.substr(first + 1,
                           second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string AdMob::RewardAdMobUnit() {
    return UnitOf(engine::Services::Get<Client>()->Config().RewardAdMobUnit());
}

// ---- start ------------------------------------------------------------------------------------

void AdMob::Init() {
    if (_isReady)
        return;
    auto& sdk = Sdk();
    sdk.RaiseEventsOnMainThread(true);
    // Whatever the start reports, ads may be asked for from then on.
    sdk.Initialize(_testIds, [weak = WeakThis<AdMob>()] {
        if (auto self = weak.Lock())
            self->_isReady = true;
    });
}

// ---- consent ----------------------------------------------------------------------------------

void AdMob::Reward() {
    Sdk().RequestConsentUpdate(false, [weak = WeakThis<AdMob>()](native::MediatedAdsSdk::Error e) {
        if (auto self = weak.Lock())
            self->OnConsentUpdated(std::move(e));
    });
}

void AdMob::OnConsentUpdated(native::MediatedAdsSdk::Error error) {
    // A failed consent step ends as a failed load without error text, so one handler covers both.
    auto failed = [](AdMob& self) { self.OnRewardedLoadFailed(std::nullopt); };
    if (error) {
        Later(failed);
        return;
    }
    auto& sdk = Sdk();
    const Status status = sdk.Consent();
    // Obtained and NotRequired load at once. A form is tried only for Required or Unknown, and
    // only when the SDK has one; everything else is a failure.
    if (status == Status::Obtained || status == Status::NotRequired) {
        Load();
    } else if (sdk.IsConsentFormAvailable() &&
               (status == Status::Required || status == Status::Unknown)) {
        ShowConsentForm(false);
    } else {
        Later(failed);
    }
}

// A player who dismisses the form without a choice sees it once more; a second dismissal ends
// the attempt as a failed load, so the points screen can move on instead of asking forever.
void AdMob::ShowConsentForm(bool isRetry) {
    // Each round loads a form of its own before showing it. After the form closes only Obtained
    // leads to Load; with another status the first round starts the second with isRetry true, and
    // the second ends there.
    auto weak = WeakThis<AdMob>();
    Sdk().LoadConsentForm([weak, isRetry](bool hasForm, native::MediatedAdsSdk::Error error) {
        auto self = weak.Lock();
        if (!self)
            return;
        auto failed = [](AdMob& me) { me.OnRewardedLoadFailed(std::nullopt); };
        if (!hasForm || error) {
            self->Later(failed);
            return;
        }
        self->Sdk().ShowConsentForm([weak, isRetry, failed](native::MediatedAdsSdk::Error e) {
            auto me = weak.Lock();
            if (!me)
                return;
            if (e) {
                me->Later(failed);
            } else if (me->Sdk().Consent() == Status::Obtained) {
                me->Load();
            } else if (!isRetry) {
                me->ShowConsentForm(true);
            } else {
                me->Later(failed);
            }
        });
    });
}

// True means a choice was already stored and nothing was started here. False means the question is
// now open and its answer will call Load, so the caller must not load as well.
bool AdMob::AskPersonalTracking() {
    _consent = adservice::LoadConsent();
    if (_consent != ConsentStatus::NOT_SELECTED)
        return true;
    adservice::HideLoader();
    adservice::AskConsent([weak = WeakThis<AdMob>()](int index) {
        adservice::ShowWaitLoader();
        const ConsentStatus status =
            index == 0 ? ConsentStatus::NOT_PERSONALIZED : ConsentStatus::PERSONALIZED;
        // The choice is stored before the object is checked, so it is kept even if this object has
        // gone while the question was open.
        adservice::StoreConsent(status);
        adservice::LogEvent("Consent selected", adservice::ConsentName(status));
        if (auto self = weak.Lock()) {
            self->_consent = status;
            self->Load();
        }
    });
    return false;
}

// ---- load -------------------------------------------------------------------------------------

void AdMob::Load() {
    // The previous ad is released first and its handle cleared, so a load that fails leaves 0
    // rather than a destroyed ad.
    if (_rewarded > 0)
        Sdk().Destroy(_rewarded);
    _rewarded = 0;
    auto weak = WeakThis<AdMob>();
    // The id itself is ignored; the load only waits for the answer to arrive.
    Hardware::GetAdvertisingID([weak](std::optional<std::string>) {
        auto self = weak.Lock();
        if (!self)
            return;
        adservice::LogEvent("Load reward");
        native::MediatedAdsSdk::AdEvents events;
        events.opened = [self = weak] {
            if (auto me = self.Lock())
                me->Later([](AdMob& ads) { ads.OnRewardedShow(); });
        };
        events.showFailed = [self = weak](std::string error) {
            if (auto me = self.Lock())
                me->Later([error](AdMob& ads) { ads.OnRewardedShowFailed(error); });
        };
        events.closed = [self = weak] {
            if (auto me = self.Lock())
                me->Later([](AdMob& ads) { ads.OnRewardedClosed(); });
        };
        self->Sdk().LoadRewarded(engine::Services::Get<Client>()->Config().RewardAdMobUnit(),
                                 std::move(events),
                                 [weak](int ad, native::MediatedAdsSdk::Error error) {
                                     if (auto me = weak.Lock())
                                         me->OnLoaded(ad, std::move(error));
                                 });
    });
}

void AdMob::OnLoaded(int ad, native::MediatedAdsSdk::Error error) {
    auto* stats = engine::Services::Get<Stats>();
    const std::string language = engine::Services::Get<Localization>()->Language();
    if (error) {
        stats->LogException(
            "Admob load failed",
            std::runtime_error(Utils::Format("Language: {0}, error: {1}", {language, *error})));
        Later([error](AdMob& self) { self.OnRewardedLoadFailed(error); });
        return;
    }
    // No error but no positive handle either still counts as a failed load, so _rewarded receives
    // only positive handles below.
    if (ad <= 0) {
        Later([](AdMob& self) { self.OnRewardedLoadFailed(std::nullopt); });
        stats->LogException("Unknown fail admob",
                            std::runtime_error(Utils::Format("Language: {0}", {language})));
        return;
    }
    _rewarded = ad;
    // The handle is set before this runs, and both calls share one action, so OnRewardedLoaded
    // comes before the attempt to show.
    Later([](AdMob& self) {
        self.OnRewardedLoaded();
        self.OnRewardedLoadedAndShow();
    });
}

// ---- show -------------------------------------------------------------------------------------

void AdMob::OnRewardedLoadedAndShow() {
    adservice::LogEvent("Show reward");
    adservice::HideLoader();
    auto& sdk = Sdk();
    // The user id must be on the ad before Show, so that server-side verification of the reward
    // can tell whose it is.
    if (_rewarded > 0)
        sdk.SetServerSideUserId(_rewarded, std::to_string(engine::Services::Get<User>()->ID()));
    if (_rewarded <= 0 || !sdk.CanShow(_rewarded)) {
        adservice::LogEvent("Admob not ready");
        engine::Services::Get<Popup>()->Warning(
            Utils::Format(adservice::Text(Localizations::Client::ADS_UNAVAILABLE),
                          {"Ad not ready"}),
            nullptr);
        return;
    }
    // The table keeps the screen: the ad stays loaded for a later try.
    if (adservice::IsGameScene())
        return;
    sdk.Show(_rewarded);
}
