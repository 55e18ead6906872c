#include "foundation/DefaultConfig.h"

// Hosts of the base defaults are placeholders under the reserved ".example" domain: a
// configuration that never had its product values set cannot reach anyone by accident.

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
    _avatarsUrl = "https://static.default.example";
    _staticUrl = "https://static.default.example";
    _newsUrl = "news";
    _rulesUrl = "rules";
    _tosUrl = "tos";
    _shareName = "Game Online";
    _shareUrl = "share";
    _googleClientId = "default";
    _iOSGoogleClientId = "default";
    _appleSignInClient = "default";
    _appleSignInCallback = "https://static.default.example/apple/callback";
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
    _isOverlay = false;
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
    _gameConfig = "https://static.default.example/config.json";
    _webPurchasesUrl = DEFAULT_WEB_PURCHASES_URL;
    _achievementsUrl = "https://static.default.example/achieves_{0}.json";
    _achievementsFile = "Achievements.json";
    _achievementsLifetime = 1440;
    _protocolsInfoPath = "Assets/Client/Resources";
    _protocolsInfoFile = "Protocols.json";
    _appMarketUrl = "market://details?id=com.default.game";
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
