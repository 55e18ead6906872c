#pragma once
// Generic base defaults of the configuration, all behind virtual properties so that `Config`
// can put the product's values in their place. Only `Config` is ever instantiated.
//
// A property `X` is read with `X()`; a settable one is written with `SetX(value)`. Members that
// the connections' timers read from pool threads (the time-outs and `IsOverlay`) are atomics;
// everything else is written on the main thread only.

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ServerData.h"

// A tuning value that comes from outside ("config.json", "CFG"): its built-in default and the
// range a value must lie in to be applied. The setters themselves take any value; whoever
// applies an outside value checks it first (RemoteConfig).
struct TuningRange {
    double Default;
    double Min;
    double Max;
    bool Contains(double value) const { return value >= Min && value <= Max; }
};

class DefaultConfig {
public:
    // The static host until a server list names one: this machine, at the port the local lobby's
    // web server takes by default.
    static constexpr const char* LOCAL_STATIC_URL = "http://127.0.0.1:7701";
    // In milliseconds: half a second at least, at most minutes (a day for the background).
    static constexpr TuningRange RECONNECT_INTERVAL_RANGE{5000, 500, 600000};
    static constexpr TuningRange RPC_TIMEOUT_RANGE{30000, 500, 600000};
    static constexpr TuningRange CONNECTION_TIMEOUT_RANGE{25000, 500, 300000};
    static constexpr TuningRange PING_TIMEOUT_RANGE{4000, 500, 300000};
    static constexpr TuningRange HTTP_TIMEOUT_RANGE{30000, 500, 600000};
    static constexpr TuningRange BACKGROUND_LIFETIME_RANGE{10000, 500, 86400000};
    static constexpr const char* DEFAULT_WEB_PURCHASES_URL =
        "http://127.0.0.1:7701/shop/purchases/";

    DefaultConfig();
    virtual ~DefaultConfig() = default;
    DefaultConfig(const DefaultConfig&) = delete;
    DefaultConfig& operator=(const DefaultConfig&) = delete;

    // Virtual properties in their slot order.
    virtual std::vector<std::string> PluginsList() const { return _pluginsList; }
    virtual std::string RewardAdMobUnit() const { return _rewardAdMobUnit; }
    virtual std::string RewardVendraAdsUnit() const;  // fixed
    virtual std::string VendraAdsId() const { return _vendraAdsId; }
    virtual std::string RewardHuaweiAdsUnit() const { return _rewardHuaweiAdsUnit; }
    virtual std::vector<std::string> Languages() const { return _languages; }
    virtual std::string MenuScene() const { return _menuScene; }
    virtual std::string SplashScene() const { return _splashScene; }
    virtual std::string GameScene() const { return _gameScene; }
    virtual bool IsShowRawPackage() const { return _isShowRawPackage; }
    virtual void SetIsShowRawPackage(bool value) { _isShowRawPackage = value; }
    virtual bool IsShowRawData() const { return _isShowRawData; }
    virtual void SetIsShowRawData(bool value) { _isShowRawData = value; }
    virtual std::string GameName() const { return _gameName; }
    virtual std::string AvatarsUrl() const { return _avatarsUrl; }
    virtual void SetAvatarsUrl(std::string value) { _avatarsUrl = std::move(value); }
    virtual std::string StaticUrl() const { return _staticUrl; }
    virtual void SetStaticUrl(std::string value) { _staticUrl = std::move(value); }
    virtual std::string NewsUrl() const { return _newsUrl; }
    virtual std::string RulesUrl() const { return _rulesUrl; }
    virtual std::string TosUrl() const { return _tosUrl; }
    virtual std::string ShareName() const { return _shareName; }
    virtual std::string ShareUrl() const { return _shareUrl; }
    virtual std::string GoogleClientId() const { return _googleClientId; }
    virtual std::string iOSGoogleClientId() const { return _iOSGoogleClientId; }
    virtual std::string AppleSignInClient() const { return _appleSignInClient; }
    virtual std::string AppleSignInCallback() const;  // on the static host
    virtual std::string AppleSignInScope() const { return _appleSignInScope; }
    virtual std::string UserFlagMask() const { return _userFlagMask; }
    virtual std::string SupportMail() const { return _supportMail; }
    virtual std::string CommonAtlas() const { return _commonAtlas; }
    virtual std::string AssetsAtlas() const { return _assetsAtlas; }
    virtual std::string RuntimeAtlas() const { return _runtimeAtlas; }
    virtual float ReferenceScreenWidth() const { return _referenceScreenWidth; }
    virtual float ReferenceScreenHeight() const { return _referenceScreenHeight; }
    virtual std::string Debugger() const { return _debugger; }
    virtual std::string PasswordPopup() const { return _passwordPopup; }
    virtual std::string ProfilePopup() const { return _profilePopup; }
    virtual std::string CaptchaPopup() const { return _captchaPopup; }
    virtual std::string SignInPopup() const { return _signInPopup; }
    virtual std::string ImageSelectPopup() const { return _imageSelectPopup; }
    // A count of the native overlays up (a picker, a sign-in page, chat rows fetching pictures):
    // true raises it, false lowers it, never below zero; the flag reads true while any is up.
    virtual bool IsOverlay() const { return _isOverlay.load() > 0; }
    virtual void SetIsOverlay(bool value) {
        if (value) {
            _isOverlay.fetch_add(1);
            return;
        }
        int count = _isOverlay.load();
        while (count > 0 && !_isOverlay.compare_exchange_weak(count, count - 1)) {
        }
    }
    int OverlayCount() const { return _isOverlay.load(); }
    virtual std::string Platform() const;  // fixed
    virtual int PlatformType() const;      // fixed
    virtual float ScreenRatio() const;     // computed on every read
    virtual int LoaderTimeout() const { return _loaderTimeout; }
    virtual int PingTimeout() const { return _pingTimeout.load(); }
    virtual void SetPingTimeout(int value) { _pingTimeout.store(value); }
    virtual int ConnectionTimeout() const { return _connectionTimeout.load(); }
    virtual void SetConnectionTimeout(int value) { _connectionTimeout.store(value); }
    virtual int BackgroundLifetime() const { return _backgroundLifetime.load(); }
    virtual void SetBackgroundLifetime(int value) { _backgroundLifetime.store(value); }
    virtual double ReconnectInterval() const { return _reconnectInterval.load(); }
    virtual void SetReconnectInterval(double value) { _reconnectInterval.store(value); }
    virtual int Protocol() const { return _protocol; }
    virtual float SmallAvatar() const { return _smallAvatar; }
    virtual float BigAvatar() const { return _bigAvatar; }
    virtual int ChatImagePreview() const { return _chatImagePreview; }
    virtual float ChatImageSize() const { return _chatImageSize; }
    virtual std::string AssetsFolder() const { return _assetsFolder; }
    virtual void SetAssetsFolder(std::string value) { _assetsFolder = std::move(value); }
    virtual std::string DataFolder() const { return _dataFolder; }
    virtual void SetDataFolder(std::string value) { _dataFolder = std::move(value); }
    // The server records are values: a read gives a copy, a change needs the setter.
    virtual ServerData UserServer() const { return _userServer; }
    virtual void SetUserServer(ServerData value) { _userServer = std::move(value); }
    virtual ServerData GameServer() const { return _gameServer; }
    virtual void SetGameServer(ServerData value) { _gameServer = std::move(value); }
    virtual float LoaderDelay() const { return _loaderDelay; }  // seconds
    virtual int RPCTimeout() const { return _rpcTimeout.load(); }
    virtual void SetRPCTimeout(int value) { _rpcTimeout.store(value); }
    virtual int HttpTimeout() const { return _httpTimeout.load(); }
    virtual void SetHttpTimeout(int value) { _httpTimeout.store(value); }
    // "config.json" on the static host, unless an address was set.
    virtual std::string GameConfig() const;
    virtual void SetGameConfig(std::string value) { _gameConfig = std::move(value); }
    virtual std::string WebPurchasesUrl() const { return _webPurchasesUrl; }
    virtual void SetWebPurchasesUrl(std::string value) { _webPurchasesUrl = std::move(value); }
    virtual std::string AchievementsUrl() const;  // on the static host; {0} = language
    virtual std::string AchievementsFile() const { return _achievementsFile; }
    virtual void SetAchievementsLifetime(int value) { _achievementsLifetime = value; }  // minutes
    virtual int AchievementsLifetime() const { return _achievementsLifetime; }
    virtual std::string ProtocolsInfoPath() const { return _protocolsInfoPath; }
    virtual std::string ProtocolsInfoFile() const { return _protocolsInfoFile; }
    virtual std::string AppMarketUrl() const { return _appMarketUrl; }

    // Sources of `ScreenRatio` (screen height in pixels / the navigator's canvas height / the
    // hardware plug-in's screen scale). The client service points them at the device, the
    // navigator and the plug-in; by themselves they describe the reference canvas at scale 1.
    std::function<float()> ScreenPixelHeight;
    std::function<float()> NavigatorScreenHeight;
    std::function<float()> HardwareScreenScale;

private:
    std::vector<std::string> _pluginsList;
    std::string _rewardAdMobUnit;
    std::string _vendraAdsId;
    std::string _rewardHuaweiAdsUnit;
    std::vector<std::string> _languages;
    std::string _menuScene;
    std::string _splashScene;
    std::string _gameScene;
    bool _isShowRawPackage = false;
    bool _isShowRawData = false;
    std::string _gameName;
    std::string _avatarsUrl;
    std::string _staticUrl;
    std::string _newsUrl;
    std::string _rulesUrl;
    std::string _tosUrl;
    std::string _shareName;
    std::string _shareUrl;
    std::string _googleClientId;
    std::string _iOSGoogleClientId;
    std::string _appleSignInClient;
    std::string _appleSignInScope;
    std::string _userFlagMask;
    std::string _supportMail;
    std::string _commonAtlas;
    std::string _assetsAtlas;
    std::string _runtimeAtlas;
    float _referenceScreenWidth = 0;
    float _referenceScreenHeight = 0;
    std::string _debugger;
    std::string _passwordPopup;
    std::string _profilePopup;
    std::string _captchaPopup;
    std::string _signInPopup;
    std::string _imageSelectPopup;
    std::atomic<int> _isOverlay{0};
    int _loaderTimeout = 0;
    std::atomic<int> _pingTimeout{0};
    std::atomic<int> _connectionTimeout{0};
    std::atomic<int> _backgroundLifetime{0};
    std::atomic<double> _reconnectInterval{0};
    int _protocol = 0;
    float _smallAvatar = 0;
    float _bigAvatar = 0;
    int _chatImagePreview = 0;
    float _chatImageSize = 0;
    std::string _assetsFolder;
    std::string _dataFolder;
    ServerData _userServer;
    ServerData _gameServer;
    float _loaderDelay = 0;
    std::atomic<int> _rpcTimeout{0};
    std::atomic<int> _httpTimeout{0};
    std::string _gameConfig;
    std::string _webPurchasesUrl;
    std::string _achievementsFile;
    int _achievementsLifetime = 0;
    std::string _protocolsInfoPath;
    std::string _protocolsInfoFile;
    std::string _appMarketUrl;
};
