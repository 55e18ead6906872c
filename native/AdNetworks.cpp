/*
 * Hands out the ad SDKs in use and implements the desktop ones, whose requests end in a failure
 * callback. That callback runs before the request returns, so a caller must have its own state
 * ready before it calls.
 */
#include "native/AdNetworks.h"

#include "engine/GameObject.h"

namespace native {

void AdNetworks::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

MediatedAdsSdk& AdNetworks::Mediated() {
    // Created on first use only, so an SDK set earlier is kept. The reference returned stays good
    // only while that SDK is held: SetMediated drops the holder's share of the old one.
    if (!_mediated)
        _mediated = std::make_shared<DesktopMediatedAds>();
    return *_mediated;
}

VideoAdsSdk& AdNetworks::Video() {
    if (!_video)
        _video = std::make_shared<DesktopVideoAds>();
    return *_video;
}

// A desktop answers every request at once as failed: there is nothing to wait for.

void DesktopMediatedAds::RequestConsentUpdate(bool, std::function<void(Error)> onDone) {
    if (onDone)
        onDone(std::string(NO_NETWORK));
}

void DesktopMediatedAds::LoadConsentForm(std::function<void(bool, Error)> onDone) {
    if (onDone)
        onDone(false, std::string(NO_NETWORK));
}

void DesktopMediatedAds::ShowConsentForm(std::function<void(Error)> onDismissed) {
    if (onDismissed)
        onDismissed(std::string(NO_NETWORK));
}

void DesktopMediatedAds::LoadRewarded(const std::string&, AdEvents,
                                      std::function<void(int, Error)> onLoaded) {
    // Id 0 stands for no ad, which matches CanShow answering false for whatever id it gets.
    if (onLoaded)
        onLoaded(0, std::string(NO_NETWORK));
}

void DesktopVideoAds::Initialize(const std::string&, bool,
                                 std::function<void(bool, std::string)> onDone) {
    if (onDone)
        onDone(false, "unsupported");
}

void DesktopVideoAds::Load(const std::string& placement, LoadListener listener) {
    // The listener's loaded callback is not called here, so failed is the one answer a caller
    // gets.
    if (listener.failed)
        listener.failed(placement, "NOT_INITIALIZED", "unsupported");
}

void DesktopVideoAds::Show(const std::string& placement, const std::string&,
                           ShowListener listener) {
    if (listener.failed)
        listener.failed(placement, "NOT_INITIALIZED", "unsupported");
}

}  // namespace native
