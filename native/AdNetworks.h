#pragma once
// The seams to the rewarded-video SDKs that are linked into a phone build: a mediated network
// with its own user-consent service (MediatedAdsSdk) and a video network (VideoAdsSdk). The
// system's ad services call these; the SDKs answer through the callbacks given with each call,
// on the main thread. AdNetworks holds the SDKs in use; without others set it holds the
// desktop's, which have no network behind them: the mediated SDK never completes its start and
// the video SDK reports the device unsupported, so every ad service stays not ready.
//
// Sections: the mediated SDK, the video SDK, the holder.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace native {

// ---- the mediated SDK -------------------------------------------------------------------------

class MediatedAdsSdk {
public:
    enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
    // An error as the SDK describes it.
    using Error = std::optional<std::string>;
    // The full-screen events of one loaded ad.
    struct AdEvents {
        std::function<void()> opened;
        std::function<void(std::string error)> showFailed;
        std::function<void()> closed;
    };

    virtual ~MediatedAdsSdk() = default;

    // Events are raised on the main thread from now on.
    virtual void RaiseEventsOnMainThread(bool value) = 0;
    virtual void Initialize(const std::vector<std::string>& testDeviceIds,
                            std::function<void()> onComplete) = 0;

    // The consent service.
    virtual void RequestConsentUpdate(bool underAgeOfConsent,
                                      std::function<void(Error error)> onDone) = 0;
    virtual ConsentStatus Consent() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // hasForm false: no form came; the form is then shown with ShowConsentForm.
    virtual void LoadConsentForm(std::function<void(bool hasForm, Error error)> onDone) = 0;
    // Ends when the player dismisses the form.
    virtual void ShowConsentForm(std::function<void(Error error)> onDismissed) = 0;

    // Loads a rewarded ad; the callback gets an ad id above 0, or 0 with or without an error.
    virtual void LoadRewarded(const std::string& unit, AdEvents events,
                              std::function<void(int ad, Error error)> onLoaded) = 0;
    virtual bool CanShow(int ad) const = 0;
    virtual void SetServerSideUserId(int ad, const std::string& userId) = 0;
    virtual void Show(int ad) = 0;
    virtual void Destroy(int ad) = 0;
};

// ---- the video SDK ----------------------------------------------------------------------------

class VideoAdsSdk {
public:
    struct LoadListener {
        std::function<void(std::string placement)> loaded;
        std::function<void(std::string placement, std::string code, std::string message)> failed;
    };
    struct ShowListener {
        std::function<void(std::string placement, std::string code, std::string message)> failed;
        std::function<void(std::string placement)> started;
        std::function<void(std::string placement)> clicked;
        // state: "COMPLETED", "SKIPPED" or another of the SDK's completion states.
        std::function<void(std::string placement, std::string state)> completed;
    };

    virtual ~VideoAdsSdk() = default;

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetDebugMode(bool value) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode,
                            std::function<void(bool ok, std::string message)> onDone) = 0;
    virtual void SetMetaData(const std::string& category, const std::string& key, bool value) = 0;
    virtual void Load(const std::string& placement, LoadListener listener) = 0;
    // serverId: the text the network passes to the game server with its reward report.
    virtual void Show(const std::string& placement, const std::string& serverId,
                      ShowListener listener) = 0;
};

// ---- the holder -------------------------------------------------------------------------------

class AdNetworks : public engine::Service<AdNetworks> {
public:
    void OnServiceCreate() override;

    // The SDKs in use; the desktop's until others are set.
    MediatedAdsSdk& Mediated();
    VideoAdsSdk& Video();
    void SetMediated(std::shared_ptr<MediatedAdsSdk> sdk) { _mediated = std::move(sdk); }
    void SetVideo(std::shared_ptr<VideoAdsSdk> sdk) { _video = std::move(sdk); }

private:
    std::shared_ptr<MediatedAdsSdk> _mediated;
    std::shared_ptr<VideoAdsSdk> _video;
};

// What a desktop offers: no ad network at all.
class DesktopMediatedAds : public MediatedAdsSdk {
public:
    void RaiseEventsOnMainThread(bool) override {}
    // Without a network the start never completes.
    void Initialize(const std::vector<std::string>&, std::function<void()>) override {}
    void RequestConsentUpdate(bool, std::function<void(Error)> onDone) override;
    ConsentStatus Consent() const override { return ConsentStatus::Unknown; }
    bool IsConsentFormAvailable() const override { return false; }
    void LoadConsentForm(std::function<void(bool, Error)> onDone) override;
    void ShowConsentForm(std::function<void(Error)> onDismissed) override;
    void LoadRewarded(const std::string&, AdEvents,
                      std::function<void(int, Error)> onLoaded) override;
    bool CanShow(int) const override { return false; }
    void SetServerSideUserId(int, const std::string&) override {}
    void Show(int) override {}
    void Destroy(int) override {}

    static constexpr const char* NO_NETWORK = "No ad network on this device";
};

class DesktopVideoAds : public VideoAdsSdk {
public:
    bool IsSupported() const override { return false; }
    bool IsInitialized() const override { return false; }
    void SetDebugMode(bool) override {}
    void Initialize(const std::string&, bool,
                    std::function<void(bool, std::string)> onDone) override;
    void SetMetaData(const std::string&, const std::string&, bool) override {}
    void Load(const std::string& placement, LoadListener listener) override;
    void Show(const std::string& placement, const std::string&, ShowListener listener) override;
};

}  // namespace native
