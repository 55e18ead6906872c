#pragma once
// Rewarded videos of the mediated ad network. "AO" naming "admob" starts its SDK; the points
// screen runs the server's check through it, hooks the events and calls Reward(): the SDK's
// consent service first, then one ad loaded and shown. Every event towards the caller runs on a
// later frame. The network reports a watched ad to the game server itself, so no reward passes
// through here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "native/AdNetworks.h"
#include "platform/ads/RewardedAdService.h"

class AdMob : public RewardedAdService<AdMob> {
public:
    static constexpr const char* NAME = "admob";
    // The SDK's marker for emulators, the only test device it is told of.
    static constexpr const char* EMULATOR = "EMULATOR";

    void OnServiceCreate() override;

    // The unit id's piece the server checks: the text between the first and second "/" of
    // Config.RewardAdMobUnit (all of it after the first "/" when there is no second).
    static std::string RewardAdMobUnit();
    static std::string UnitOf(const std::string& fullUnit);

    void Init();
    void Reward();
    // The consent question of the video services, for a caller that wants it asked here.
    bool AskPersonalTracking();

    int LoadedAd() const { return _rewarded; }

private:
    native::MediatedAdsSdk& Sdk();
    void OnConsentUpdated(native::MediatedAdsSdk::Error error);
    void ShowConsentForm(bool isRetry);
    void Load();
    void OnLoaded(int ad, native::MediatedAdsSdk::Error error);
    void OnRewardedLoadedAndShow();
    // Runs action on a later frame, while the service lives.
    void Later(std::function<void(AdMob&)> action);

    int _rewarded = 0;
    std::vector<std::string> _testIds{EMULATOR};
};
