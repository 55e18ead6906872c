#include "foundation/DefaultConfig.h"

// The base defaults name no host at all: every address is on this machine until the server list
// in use gives the static host, so a configuration that never had its deployment values set
// reaches no one, not even a name server.

DefaultConfig::DefaultConfig()
    : ScreenPixelHeight([this] { return ReferenceScreenHeight(); }),
      NavigatorScreenHeight([this] { return ReferenceScreenHeight(); }),
      HardwareScreenScale([] { return 1.0f; }) {
    _pluginsList = {"AppleSignIn", "Browser",   "GoogleSignIn", "Hardware", "Images", "Mail",
                    "MobileInput", "Purchases", "Push",         "Review",   "Share",  "Vibro"};
    _rewardAdMobUnit = "ca-app-pub-3940256099942544/5224354917";  // AdMob's public test unit
    _vendraAdsId = "0000000";
    _rewardHuaweiAdsUnit = "testx9dtjwj8hp";  // Huawei's test unit
    _languages = {"ru", "en"};
    _menuScene = "Menu";
    _splashScene = "Splash";
    _gameScene = "Game";
    _gameName = "default";
    _avatarsUrl = LOCAL_STATIC_URL;
    _staticUrl = LOCAL_STATIC_URL;
    _newsUrl = "news";
    _rulesUrl = "rules";
    _tosUrl = "tos";
    _shareName = "Game Online";
    _shareUrl = "share";
    _googleClientId = "default";
    _iOSGoogleClientId = "default";
    _appleSignInClient = "default";
    _appleSignInScope = "name%20email";
    _userFlagMask = "user_flag_{0}";
    _supportMail = "support@default.example";
    _commonAtlas = "Common";
    _assetsAtlas = "Assets";
    _runtimeAtlas = "Runtime";
    _referenceScreenWidth = 1920;
    _referenceScreenHeight = 1080;
    _debugger = "Prefabs/Debugger";
    _passwordPopup = "Prefabs/PasswordPopup";
    _profilePopup = "Prefabs/ProfilePopup";
    _captchaPopup = "Prefabs/CaptchaPopup";
    _signInPopup = "Prefabs/SignInPopup";
    _imageSelectPopup = "Prefabs/ImageSelectPopup";
    _isOverlay = 0;
    _loaderTimeout = 20000;
    _pingTimeout = static_cast<int>(PING_TIMEOUT_RANGE.Default);
    _connectionTimeout = static_cast<int>(CONNECTION_TIMEOUT_RANGE.Default);
    _backgroundLifetime = static_cast<int>(BACKGROUND_LIFETIME_RANGE.Default);
    _reconnectInterval = RECONNECT_INTERVAL_RANGE.Default;
    _protocol = 6;
    _smallAvatar = 96;
    _bigAvatar = 256;
    _chatImagePreview = 288;
    _chatImageSize = 1920;
    _loaderDelay = 1;
    _rpcTimeout = static_cast<int>(RPC_TIMEOUT_RANGE.Default);
    _httpTimeout = static_cast<int>(HTTP_TIMEOUT_RANGE.Default);
    _webPurchasesUrl = DEFAULT_WEB_PURCHASES_URL;
    _achievementsFile = "Achievements.json";
    _achievementsLifetime = 1440;
    _protocolsInfoPath = "Assets/Client/Resources";
    _protocolsInfoFile = "Protocols.json";
    _appMarketUrl = "market://details?id=com.default.game";
}

// These live on the static host: they follow StaticUrl unless set on their own.
std::string DefaultConfig::AppleSignInCallback() const {
    return StaticUrl() + "/apple/callback";
}

std::string DefaultConfig::GameConfig() const {
    return _gameConfig.empty() ? StaticUrl() + "/config.json" : _gameConfig;
}

std::string DefaultConfig::AchievementsUrl() const {
    return StaticUrl() + "/achieves_{0}.json";
}

std::string DefaultConfig::RewardVendraAdsUnit() const {
    return "rewardedVideo";
}

std::string DefaultConfig::Platform() const {
    return "android";
}

int DefaultConfig::PlatformType() const {
    return 2;
}

float DefaultConfig::ScreenRatio() const {
    float canvasHeight = NavigatorScreenHeight ? NavigatorScreenHeight() : 0;
    float scale = HardwareScreenScale ? HardwareScreenScale() : 0;
    // A screen that is not measured yet has no ratio; 1 keeps the insets finite.
    if (!(canvasHeight > 0) || !(scale > 0) || !ScreenPixelHeight)
        return 1;
    return ScreenPixelHeight() / canvasHeight / scale;
}
