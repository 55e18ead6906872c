#pragma once
// Rewarded videos of the video ad network through its SDK. "AO" naming "vendra" starts the SDK
// when the device is supported; Reward() asks the consent question once per installation, then
// loads the placement and shows it with the server-side id text that the network hands on to
// the game server. The SDK's callbacks arrive on the main thread and go straight to the events.

#include <cstdint>
#include <optional>
#include <string>

#include "native/AdNetworks.h"
#include "platform/ads/RewardedAdService.h"

class VendraAds : public RewardedAdService<VendraAds> {
public:
    static constexpr const char* NAME = "vendra";

    void OnServiceCreate() override;

    void Init();
    void Reward();

    // {"user_id": userId, "unit": unit}, compact, keys in that order.
    static std::string ServerId(std::int64_t userId, const std::string& unit);

private:
    friend class RewardedAdService<VendraAds>;
    native::VideoAdsSdk& Sdk();
    void Load();
    void OnRewardedLoadedAndShow();
};
