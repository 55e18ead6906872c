/*
 * Turns the scripted fields into callbacks on the spot. The methods first record what was asked
 * and then call back before returning, so a callback already sees the updated counters and state.
 * For mediated ads the events handed to LoadRewarded are kept and fired by Show, so a load has to
 * come first.
 */
#include "tests/support/FakeAds.h"

#include <algorithm>
#include <utility>

#include "engine/Services.h"

// The caller and the ad service share one object, so scripts can still be changed after
// installing.
std::shared_ptr<FakeMediatedAds> FakeMediatedAds::Install() {
    auto fake = std::make_shared<FakeMediatedAds>();
    engine::Services::Get<native::AdNetworks>()->SetMediated(fake);
    return fake;
}

void FakeMediatedAds::Initialize(const std::vector<std::string>& ids,
                                 std::function<void()> onComplete) {
    ++initializations;
    testDeviceIds = ids;
    if (initCompletes && onComplete)
        onComplete();
}

void FakeMediatedAds::RequestConsentUpdate(bool, std::function<void(Error)> onDone) {
    ++consentUpdates;
    onDone(consentUpdateError);
}

void FakeMediatedAds::LoadConsentForm(std::function<void(bool, Error)> onDone) {
    onDone(formLoads, std::nullopt);
}

void FakeMediatedAds::ShowConsentForm(std::function<void(Error)> onDismissed) {
    ++formShows;
    // With {Required, Obtained} the dismissals use index 0, then 1, then 1 again, so the last
    // entry stays. An empty list leaves the consent alone and keeps size() - 1 from wrapping.
    if (!afterDismissal.empty()) {
        consent = afterDismissal[std::min(_dismissals, afterDismissal.size() - 1)];
        ++_dismissals;
    }
    onDismissed(std::nullopt);
}

void FakeMediatedAds::LoadRewarded(const std::string& unit, AdEvents events,
                                   std::function<void(int, Error)> onLoaded) {
    ++loads;
    loadedUnit = unit;
    _events = std::move(events);
    if (load == LoadOutcome::AD) {
        // The load count doubles as the ad's id: a third load gives ad 3. A failed load keeps the
        // previous id, and 0 stands for no ad.
        _lastAd = loads;
        onLoaded(_lastAd, std::nullopt);
    } else if (load == LoadOutcome::ERROR) {
        onLoaded(0, loadError);
    } else {
        onLoaded(0, std::nullopt);
    }
}

void FakeMediatedAds::Show(int) {
    ++shows;
    if (show == ShowOutcome::CLOSE) {
        if (_events.opened)
            _events.opened();
        if (_events.closed)
            _events.closed();
    } else if (show == ShowOutcome::FAIL) {
        if (_events.showFailed)
            _events.showFailed("Show failed");
    }
}

std::shared_ptr<FakeVideoAds> FakeVideoAds::Install() {
    auto fake = std::make_shared<FakeVideoAds>();
    engine::Services::Get<native::AdNetworks>()->SetVideo(fake);
    return fake;
}

void FakeVideoAds::Initialize(const std::string& id, bool,
                              std::function<void(bool, std::string)> onDone) {
    ++initializations;
    gameId = id;
    // Set before the callback, which may ask IsInitialized.
    initialized = initSucceeds;
    onDone(initSucceeds, initSucceeds ? "" : "init failed");
}

void FakeVideoAds::Load(const std::string& placement, LoadListener listener) {
    ++loads;
    loadedPlacement = placement;
    if (load == LoadOutcome::LOADED)
        listener.loaded(placement);
    else
        listener.failed(placement, "NO_FILL", "No fill");
}

void FakeVideoAds::Show(const std::string& placement, const std::string& id,
                        ShowListener listener) {
    ++shows;
    serverId = id;
    if (show == ShowOutcome::FAIL) {
        listener.failed(placement, "VIDEO_PLAYER_ERROR", "Player failed");
        return;
    }
    if (show == ShowOutcome::SILENT)
        return;
    listener.started(placement);
    // A skipped video also ends in "completed"; only the state text differs.
    listener.completed(placement, show == ShowOutcome::SKIP ? "SKIPPED" : "COMPLETED");
}
