#include "foundation/Config.h"

std::vector<std::string> Config::PluginsList() const {
    return {"AppleSignIn", "Browser",   "GoogleSignIn", "Hardware", "Images", "Mail",
            "MobileInput", "Purchases", "Push",         "Review",   "Share",  "Vibro"};
}

// The ad identifiers are the product's registrations; these stand in until they are issued.
std::string Config::RewardAdMobUnit() const {
    return "ca-app-pub-0000000000000000/0000000000";
}

std::string Config::VendraAdsId() const {
    return "0000000";
}

std::string Config::AppMarketUrl() const {
    return "market://details?id=com.quorvane.ruveve";
}
