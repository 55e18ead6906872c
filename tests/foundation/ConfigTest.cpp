/*
 * Pins the values a fresh configuration starts with and the rules by which its properties change.
 * Many checks go through a reference to the base type, because callers holding only that type must
 * still get the derived values and have their writes reach them. Other tests cover addresses
 * derived from the static one, lists and records handed out as copies, and a screen ratio computed
 * anew on each read. Every test builds its own object, so no setting carries over.
 */
#include "foundation/Config.h"

#include <gtest/gtest.h>

namespace {

// Vectors compare element by element, so the order here is part of what is checked, not just the
// set of names.
const std::vector<std::string> PLUGINS = {"AppleSignIn", "Browser", "GoogleSignIn", "Hardware",
                                          "Images",      "Mail",    "MobileInput",  "Purchases",
                                          "Push",        "Review",  "Share",        "Vibro"};

}  // namespace

TEST(Config, PluginsListIsANewArrayOnEveryRead) {
    Config config;
    // The list is changed and extended after the read. If the getter handed out shared storage,
    // the second read would show those changes.
    auto first = config.PluginsList();
    EXPECT_EQ(first, PLUGINS);
    first[0] = "Changed";
    first.push_back("Extra");
    EXPECT_EQ(config.PluginsList(), PLUGINS);
}

TEST(Config, OverridesHideTheBaseValuesThroughTheBaseType) {
    Config config;
    // Reads through this reference reach the derived values only while the getters stay virtual; a
    // getter that merely hid the base one would return the base value here.
    const DefaultConfig& base = config;
    EXPECT_EQ(base.Languages(),
              (std::vector<std::string>{"ru", "en", "es", "pt", "de", "fr", "tr"}));
    EXPECT_EQ(base.GameName(), "ruveve");
    EXPECT_EQ(base.ShareName(), "Pelmaranthwick");
    EXPECT_EQ(base.Protocol(), 6);
    EXPECT_EQ(base.PlatformType(), 2);
    EXPECT_EQ(base.Platform(), "android");
    // The expected ending is 17 characters long, so the last 17 are compared. An address shorter
    // than that would make the subtraction wrap and substr throw.
    EXPECT_EQ(base.AchievementsUrl().substr(base.AchievementsUrl().size() - 17),
              "achieves_{0}.json");
    // A backward search limited to position 0 can match only at the start, so this is a prefix
    // test.
    EXPECT_EQ(base.AppMarketUrl().rfind("market://details?id=", 0), 0u);
}

TEST(Config, SettersOfOverriddenPropertiesReachTheOverride) {
    Config config;
    // Writing through the base and reading through the derived object fails if a setter stores
    // into the base's field while the getter reads the override's.
    DefaultConfig& base = config;
    base.SetStaticUrl("https://other.example");
    base.SetAvatarsUrl("https://avatars.example");
    base.SetGameConfig("http://127.0.0.1:1/config.json");
    base.SetIsShowRawData(true);
    EXPECT_EQ(config.StaticUrl(), "https://other.example");
    EXPECT_EQ(config.AvatarsUrl(), "https://avatars.example");
    EXPECT_EQ(config.GameConfig(), "http://127.0.0.1:1/config.json");
    EXPECT_TRUE(config.IsShowRawData());
    // The base keeps its own stored value, never seen through a Config.
    EXPECT_EQ(config.DefaultConfig::StaticUrl(), "http://127.0.0.1:7701");
}

// The host part of an http(s) address, or "" for anything else.
std::string HostOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return "";
    std::string rest = url.substr(scheme + 3);
    // The port, path, query or fragment is cut off, whichever comes first. With none of them the
    // search returns npos and the whole rest is kept.
    return rest.substr(0, rest.find_first_of(":/?#"));
}

TEST(Config, EveryBuiltInAddressStaysOnThisMachine) {
    Config config;
    const DefaultConfig& product = config;
    DefaultConfig base;
    // Both list elements need the same type for the loop to compile, hence the cast that adds
    // const to the second pointer. The derived and the plain base configuration are both walked,
    // since each has its own built-in addresses.
    for (const DefaultConfig* c : {&product, static_cast<const DefaultConfig*>(&base)}) {
        for (const std::string& url :
             {c->StaticUrl(), c->AvatarsUrl(), c->GameConfig(), c->AchievementsUrl(),
              c->WebPurchasesUrl(), c->AppleSignInCallback()}) {
            // Adds the address to any failure message, since the loops would otherwise not show
            // which one failed.
            SCOPED_TRACE(url);
            EXPECT_EQ(HostOf(url), "127.0.0.1");
        }
    }
}

TEST(Config, TheServerListAndTheCatalogueFollowTheStaticAddress) {
    Config config;
    // The address is set once and the others are only read. They are built from it by appending a
    // slash and a file path, with the {0} placeholder left in for the caller to fill.
    config.SetStaticUrl("http://127.0.0.1:9/base");
    EXPECT_EQ(config.GameConfig(), "http://127.0.0.1:9/base/config.json");
    EXPECT_EQ(config.AchievementsUrl(), "http://127.0.0.1:9/base/achieves_{0}.json");
    EXPECT_EQ(config.AppleSignInCallback(), "http://127.0.0.1:9/base/apple/callback");
    // An address set on purpose stays.
    config.SetGameConfig("http://127.0.0.1:1/config.json");
    // Changing the static address again must not overwrite the address set explicitly just before,
    // so an explicit value ranks above the derived one.
    config.SetStaticUrl("http://127.0.0.1:10");
    EXPECT_EQ(config.GameConfig(), "http://127.0.0.1:1/config.json");
}

// These defaults are pinned exactly, so changing one in the configuration needs a matching change
// here. Both folders start empty.
TEST(Config, TimeoutsAndSwitchesStartAtTheirDefaults) {
    Config config;
    EXPECT_EQ(config.LoaderTimeout(), 20000);
    EXPECT_FLOAT_EQ(config.LoaderDelay(), 1.0f);
    EXPECT_EQ(config.PingTimeout(), 4000);
    EXPECT_EQ(config.ConnectionTimeout(), 25000);
    EXPECT_EQ(config.BackgroundLifetime(), 10000);
    EXPECT_DOUBLE_EQ(config.ReconnectInterval(), 5000.0);
    EXPECT_EQ(config.RPCTimeout(), 30000);
    EXPECT_EQ(config.HttpTimeout(), 30000);
    EXPECT_EQ(config.AchievementsLifetime(), 1440);
    EXPECT_FALSE(config.IsOverlay());
    EXPECT_FALSE(config.SpecialsState);
    EXPECT_EQ(config.MaxReconnectTries, 2);
    EXPECT_EQ(config.AutoRejoinTimeout, 60);
    EXPECT_EQ(config.SkipTimer, 5);
    EXPECT_EQ(config.SpecialsTimeout, 720);
    EXPECT_TRUE(config.AssetsFolder().empty());
    EXPECT_TRUE(config.DataFolder().empty());
}

TEST(Config, ServerRecordsAreCopiedOutAndWrittenBackWhole) {
    Config config;
    // This is a copy, so editing it leaves the configuration at its default record until the whole
    // record is set back. The user's server is stored separately and stays untouched.
    ServerData server = config.GameServer();
    server.Host = "127.0.0.1";
    server.Port = 7000;
    EXPECT_EQ(config.GameServer(), ServerData());
    config.SetGameServer(server);
    EXPECT_EQ(config.GameServer().Port, 7000);
    EXPECT_EQ(config.UserServer(), ServerData());
}

TEST(Config, LeagueLimitsHoldOneStrictlyIncreasingBoundPerLeague) {
    Config config;
    // A fatal check, because the later reads of the first and last bound rely on the list having
    // its full length.
    ASSERT_EQ(config.MaxLeagueLimits.size(), static_cast<std::size_t>(config.MaxLeaguesCount));
    // Starts at 1 so that each bound has a left neighbour. Equal neighbours fail too, as they
    // would leave a league with no range of its own.
    for (std::size_t i = 1; i < config.MaxLeagueLimits.size(); ++i)
        EXPECT_LT(config.MaxLeagueLimits[i - 1], config.MaxLeagueLimits[i]);
    EXPECT_EQ(config.MaxLeagueLimits.front(), 2000);
    EXPECT_EQ(config.MaxLeagueLimits.back(), 15700000);
}

// Pins the exact strings and groups, so a renamed key or a reordered list shows up here.
TEST(Config, HiddenGroupsAndKeysAreTheStoredNames) {
    Config config;
    EXPECT_EQ(config.ShopGroupsNotShow, std::vector<InventoryGroup>{InventoryGroup::CURRENCIES});
    EXPECT_EQ(config.InventoryGroupsNotShow,
              (std::vector<InventoryGroup>{InventoryGroup::CURRENCIES, InventoryGroup::BUNDLES}));
    EXPECT_EQ(config.UserFlagMask(), "user_flag_{0}");
    EXPECT_EQ(config.RateShowKey, "rate_need_show");
    EXPECT_EQ(config.RatedKey, "rate_confirm");
    EXPECT_EQ(config.SmileysPopup, "SmileysPopup");
    EXPECT_EQ(config.InvitesListPopup, "InvitesListPopup");
    EXPECT_EQ(config.AvatarsUrlKey, "avatar_url");
}

TEST(Config, ScreenRatioFollowsItsSourcesOnEveryRead) {
    Config config;
    EXPECT_FLOAT_EQ(config.ScreenRatio(), 1.0f);  // unmeasured screen = the reference canvas
    float pixels = 2160;
    // The lambda refers to the local variable, so changing that variable changes the next ratio
    // without another assignment. A height of 2160 gives 2 and 540 gives 0.5, which puts the
    // reference at 1080.
    config.ScreenPixelHeight = [&] { return pixels; };
    EXPECT_FLOAT_EQ(config.ScreenRatio(), 2.0f);
    pixels = 540;
    EXPECT_FLOAT_EQ(config.ScreenRatio(), 0.5f);
    // The hardware scale divides the ratio: 540 pixels gave 0.5, and 0.5 / 0.5 is 1.
    config.HardwareScreenScale = [] { return 0.5f; };
    EXPECT_FLOAT_EQ(config.ScreenRatio(), 1.0f);
    // A height of zero would be a division by zero, so the ratio falls back to 1.
    config.NavigatorScreenHeight = [] { return 0.0f; };
    EXPECT_FLOAT_EQ(config.ScreenRatio(), 1.0f);  // no canvas yet: stays finite
}
