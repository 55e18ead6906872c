#pragma once
// Scripted ad SDKs for tests. Each answers at once, inside the call, with the outcome a test
// set beforehand, and counts what it was asked: whether the start completes (ready), the
// consent state and form, what a load gives (an ad, an error, nothing) and what a show does
// (closes, fails, or never reports back).
//
//   auto mediated = FakeMediatedAds::Install();   // into native::AdNetworks
//   mediated->consent = Status::Required; mediated->formAvailable = true;

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "native/AdNetworks.h"

class FakeMediatedAds : public native::MediatedAdsSdk {
public:
    enum class LoadOutcome { AD, ERROR, NOTHING };
    enum class ShowOutcome { CLOSE, FAIL, SILENT };

    static std::shared_ptr<FakeMediatedAds> Install();

    // Scripts.
    bool initCompletes = true;
    Error consentUpdateError;
    ConsentStatus consent = ConsentStatus::NotRequired;
    bool formAvailable = false;
    bool formLoads = true;
    // The consent after each dismissal of the form, in order; the last one stays.
    std::vector<ConsentStatus> afterDismissal{ConsentStatus::Obtained};
    LoadOutcome load = LoadOutcome::AD;
    std::string loadError = "No fill";
    bool canShow = true;
    ShowOutcome show = ShowOutcome::CLOSE;

    // What was asked.
    int initializations = 0;
    bool mainThreadEvents = false;
    std::vector<std::string> testDeviceIds;
    int consentUpdates = 0;
    int formShows = 0;
    int loads = 0;
    std::string loadedUnit;
    int shows = 0;
    std::string userId;
    std::vector<int> destroyed;

    void RaiseEventsOnMainThread(bool value) override { mainThreadEvents = value; }
    void Initialize(const std::vector<std::string>& ids, std::function<void()> onComplete) override;
    void RequestConsentUpdate(bool underAge, std::function<void(Error)> onDone) override;
    ConsentStatus Consent() const override { return consent; }
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadConsentForm(std::function<void(bool, Error)> onDone) override;
    void ShowConsentForm(std::function<void(Error)> onDismissed) override;
    void LoadRewarded(const std::string& unit, AdEvents events,
                      std::function<void(int, Error)> onLoaded) override;
    bool CanShow(int ad) const override { return canShow && ad == _lastAd; }
    void SetServerSideUserId(int, const std::string& id) override { userId = id; }
    void Show(int ad) override;
    void Destroy(int ad) override { destroyed.push_back(ad); }

private:
    int _lastAd = 0;
    AdEvents _events;
    std::size_t _dismissals = 0;
};

class FakeVideoAds : public native::VideoAdsSdk {
public:
    enum class LoadOutcome { LOADED, FAILED };
    enum class ShowOutcome { COMPLETE, SKIP, FAIL, SILENT };

    static std::shared_ptr<FakeVideoAds> Install();

    bool supported = true;
    bool initialized = false;
    bool initSucceeds = true;
    LoadOutcome load = LoadOutcome::LOADED;
    ShowOutcome show = ShowOutcome::COMPLETE;

    int initializations = 0;
    std::string gameId;
    std::optional<bool> debugMode;
    std::map<std::string, bool> metaData;  // "category/key"
    int loads = 0;
    std::string loadedPlacement;
    int shows = 0;
    std::string serverId;

    bool IsSupported() const override { return supported; }
    bool IsInitialized() const override { return initialized; }
    void SetDebugMode(bool value) override { debugMode = value; }
    void Initialize(const std::string& id, bool testMode,
                    std::function<void(bool, std::string)> onDone) override;
    void SetMetaData(const std::string& category, const std::string& key, bool value) override {
        metaData[category + "/" + key] = value;
    }
    void Load(const std::string& placement, LoadListener listener) override;
    void Show(const std::string& placement, const std::string& id, ShowListener listener) override;
};
