#pragma once
// Rewarded videos of the third ad network through its native plug-in. Nothing sends its
// server check and nothing starts it: the points screen only creates it. Init() hooks the
// plug-in's replies to the events; Reward() asks the consent question, then shows through the
// plug-in.

#include <string>

#include "platform/ads/RewardedAdService.h"

class HuaweiAds : public RewardedAdService<HuaweiAds> {
public:
    static constexpr const char* NAME = "huawei";

    void OnServiceCreate() override;

    void Init();
    void Reward();
};
