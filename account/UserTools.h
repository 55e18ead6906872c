#pragma once
// The shared game-level operations that need the player's account: the support mail with the
// player's details and the periodic offer to watch an ad for points. The rest of the shared
// operations are `Tools`, below the services.

class UserTools {
public:
    UserTools() = delete;

    static constexpr const char* AD_TIME_KEY = "ad_time_key";

    // Opens the device's mail composer to the support address with the player's details.
    static void SendToSupport();
    // Asks at most once per Config.PeriodForAdRequest minutes, while the player has fewer than
    // Config.MinPointForAd points, whether to watch an ad; yes opens the screen "Points". The
    // time asked is a unix time stored as an integer preference, as in `Tools`.
    static void CheckPointsForAd();
};
