#pragma once
// The client's one configuration object, made by `Client` and reached as `Client.Config`.
// It puts the product's values over 23 of the base properties and adds plain fields of its
// own. Most values never change; the server list, the "CFG" reply and the remote
// configuration replace the time-outs, a few switches and the addresses at run time.
//
// Sections: overridden properties, own fields (timing, identifiers, game limits, atlases and
// sprite names, UI templates, preference keys).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DefaultConfig.h"
#include "foundation/InventoryGroup.h"

class Config : public DefaultConfig {
public:
    Config() = default;

    // ---- overridden properties ----
    std::vector<std::string> PluginsList() const override;  // a new array on every read
    std::string RewardAdMobUnit() const override;           // fixed
    std::string VendraAdsId() const override;               // fixed
    std::string RewardHuaweiAdsUnit() const override { return _rewardHuaweiAdsUnit; }
    std::vector<std::string> Languages() const override { return _languages; }
    bool IsShowRawData() const override { return _isShowRawData; }
    void SetIsShowRawData(bool value) override { _isShowRawData = value; }
    std::string GameName() const override { return _gameName; }
    std::string AvatarsUrl() const override { return _avatarsUrl; }
    void SetAvatarsUrl(std::string value) override { _avatarsUrl = std::move(value); }
    std::string StaticUrl() const override { return _staticUrl; }
    void SetStaticUrl(std::string value) override { _staticUrl = std::move(value); }
    std::string NewsUrl() const override { return _newsUrl; }
    std::string RulesUrl() const override { return _rulesUrl; }
    std::string TosUrl() const override { return _tosUrl; }
    std::string ShareName() const override { return _shareName; }
    std::string ShareUrl() const override { return _shareUrl; }
    std::string GoogleClientId() const override { return _googleClientId; }
    std::string iOSGoogleClientId() const override { return _iOSGoogleClientId; }
    std::string AppleSignInClient() const override { return _appleSignInClient; }
    std::string AppleSignInCallback() const override { return StaticUrl() + "/apple/callback"; }
    std::string SupportMail() const override { return _supportMail; }
    int Protocol() const override { return _protocol; }
    // "config.json" on the static host, unless an address was set.
    std::string GameConfig() const override {
        return _gameConfig.empty() ? StaticUrl() + "/config.json" : _gameConfig;
    }
    void SetGameConfig(std::string value) override { _gameConfig = std::move(value); }
    // On the static host; {0} = language.
    std::string AchievementsUrl() const override { return StaticUrl() + "/achieves_{0}.json"; }
    std::string AppMarketUrl() const override;  // fixed

    // ---- own fields: start-up, timing and limits ----
    // Transport of the server connections: the lowest TLS version offered ("1.2" or "1.3"; a
    // server record may lower it for its own server), the password of the client certificate
    // file, and the longest line accepted (bytes, LF excluded); a longer one is discarded.
    std::string MinTlsVersion = "1.2";
    std::string ClientCertificatePassword;
    std::size_t MaxLineLength = 16u << 20;
    // The longest response body an HTTP transfer accepts (bytes); a longer one fails it. The
    // picture downloads keep their own, smaller cap.
    std::size_t HttpMaxBytes = 64u << 20;
    int TweensCapacity = 1000000;
    float SoundsVolume = 1;
    int MaxReconnectTries = 2;
    int AutoRejoinTimeout = 60;                                           // seconds
    int SkipTimer = 5;                                                    // seconds
    int SpecialsTimeout = 720;                                            // minutes
    static constexpr TuningRange SPECIALS_TIMEOUT_RANGE{720, 0, 525600};  // up to a year
    bool SpecialsState = false;
    int PeriodForAdRequest = 60;  // minutes
    int MinPointForAd = 1450;
    float CounterDuration = 0.75f;  // seconds
    // A table command that holds the queue longer than this is reported (seconds).
    float CommandBusyTimeout = 30;

    // ---- own fields: test ids of the outside services (no component reads them) ----
    std::vector<std::string> GoogleAdTestIds = {"GOOGLE-TEST-DEVICE-1", "GOOGLE-TEST-DEVICE-2",
                                                "GOOGLE-TEST-DEVICE-3"};
    std::vector<std::string> iOSAdTestIds = {"IOS-TEST-DEVICE-1", "IOS-TEST-DEVICE-2"};
    std::string HuaweiAdTestId = "testx9dtjwj8hp";

    // ---- own fields: game limits and defaults ----
    int PlayersMinCount = 2;
    int PlayersMaxCount = 4;
    int BetMinDefault = 100;
    int BetMaxDefault = 1000;
    int DefaultSmile = 500;
    int DefaultFrame = 400;
    int DefaultTable = 600;
    int DefaultBone = 300;
    int MaxLeaguesCount = 9;
    // Upper rating bound of each league, league 0 first.
    std::vector<int> MaxLeagueLimits = {2000,    20000,   110000,  520000,  1550000,
                                        3100000, 6400000, 9100000, 15700000};
    int WinScoreToRate = 500;
    std::vector<InventoryGroup> ShopGroupsNotShow = {InventoryGroup::CURRENCIES};
    std::vector<InventoryGroup> InventoryGroupsNotShow = {InventoryGroup::CURRENCIES,
                                                          InventoryGroup::BUNDLES};

    // ---- own fields: atlases, sprite names and resource masks ----
    std::string AchievementsAtlas = "Achievements";
    std::string ProductsAtlas = "Products";
    std::string FlagsAtlas = "Flags";
    std::string ChatAtlas = "Chat";
    std::string GameAtlas = "Game";
    std::string AssetIconMask = "asset-{0}-icon";
    std::string GameTypeMask = "type-{0}-icon";
    std::string SmileysAtlasMask = "Smileys-{0}";
    std::string SmileysResourcesMask = "Smileys/{0}";
    std::string NoProductIcon = "no-product-icon";
    std::string SmileOpen = "smile-open";
    std::string GemsTag = "gems";
    std::string PointsTag = "points";

    // ---- own fields: UI templates ----
    std::string AppleErrorPopup = "Prefabs/AppleErrorPopup";
    std::string PaywallPopup = "Prefabs/PaywallPopup";
    std::string PaymentSelectPopup = "Prefabs/PaymentSelectPopup";
    std::string PreviewImagePopup = "Prefabs/PreviewImagePopup";
    std::string GiftPopup = "Prefabs/GiftPopup";
    std::string InviteToGamePopup = "Prefabs/InviteToGamePopup";
    std::string PreviewAssetPopup = "Prefabs/PreviewAssetPopup";
    std::string PreviewTablePopup = "Prefabs/PreviewTablePopup";
    std::string RatePopup = "Prefabs/RatePopup";
    std::string FiltersPopup = "Prefabs/FiltersPopup";
    std::string ComplaintPopup = "Prefabs/ComplaintPopup";
    std::string SmileysPopup = "SmileysPopup";
    std::string InvitesListPopup = "InvitesListPopup";

    // ---- own fields: preference key names ----
    std::string LanguageKey = "language";
    std::string StaticUrlKey = "static_url";
    std::string AvatarsUrlKey = "avatar_url";
    std::string RejoinKey = "rejoin";
    std::string BetsKey = "bets";
    std::string SettingsSoundsKey = "sounds";
    std::string SettingsVibroKey = "vibro";
    std::string SettingsBonesKey = "bones";
    std::string SettingsTableKey = "table";
    std::string SettingsHighlightKey = "highlight";
    std::string SettingsDebuggerKey = "debugger";
    std::string RateNoShowKey = "rate_no_show";
    std::string RateShowKey = "rate_need_show";
    std::string RatedKey = "rate_confirm";
    std::string RatedValueKey = "rate_value";
    std::string TrackingAsk = "tracking_ask";
    std::string PushAsk = "push_ask";
    std::string SpecialKeysMask = "special-{0}";

private:
    // Stored values of the overridden properties. The static host is a deployment value that
    // the server list in use gives; until it does, the addresses stay on this machine, so an
    // unconfigured build asks no one, not even a name server.
    std::string _rewardHuaweiAdsUnit = "testx9dtjwj8hp";
    std::vector<std::string> _languages = {"ru", "en", "es", "pt", "de", "fr", "tr"};
    bool _isShowRawData = false;
    std::string _gameName = "ruveve";
    std::string _avatarsUrl = LOCAL_STATIC_URL;
    std::string _staticUrl = LOCAL_STATIC_URL;
    std::string _newsUrl = "news";
    std::string _rulesUrl = "rules";
    std::string _tosUrl = "tos";
    std::string _shareName = "Pelmaranthwick";
    std::string _shareUrl = "share";
    std::string _googleClientId = "000000000000-ruveve.apps.googleusercontent.example";
    std::string _iOSGoogleClientId = "000000000000-ruveve-ios.apps.googleusercontent.example";
    std::string _appleSignInClient = "com.quorvane.ruveve.signin";
    std::string _supportMail = "support@ruveve.example";
    int _protocol = 6;
    std::string _gameConfig;  // empty: on the static host
};
