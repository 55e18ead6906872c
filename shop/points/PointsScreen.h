#pragma once
// The points store ("Points"): the two balances, then one list of the rewarded-ad items and the
// points packs of the catalogue, by their sort keys. A pack is bought for gems ("B"); the ad
// item runs a rewarded video of whichever network can give one, and when none can, asks the
// server for the points directly ("ADFS"). Points only ever arrive as the balance push "A".
//
// Sections of the source: showing and hiding, rows, balances, buying, choosing the network,
// the ad's events, free points, the cooldown message.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "shop/store/BalanceCounter.h"
#include "shop/store/CatalogueScreen.h"
#include "ui/DataBindContext.h"
#include "ui/ScreenView.h"

class AdMob;
class VendraAds;

namespace engine {
class GameObject;
}

class PointsView : public ScreenView {
public:
    std::string Name() const override;
};

class PointsScreen : public CatalogueScreen {
public:
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Points";
    static constexpr const char* CATEGORY = "Points";

    PointsScreen() : CatalogueScreen(CATEGORY) {}

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void OnDestroy() override;
    void AuthComplete() override;

    // A pack's button.
    void Buy(int id);
    // The ad item's button (false), and again after a failed ad of the first network (true).
    void ShowAds(bool isAdMobFailed);

    // Whether this screen holds the overlay flag up for an ad on screen.
    bool HoldsOverlay() const { return _holdsOverlay; }

private:
    void UseCatalogue() override;
    Scroller* ItemsList() const override { return nullptr; }
    void Attach() override;
    void Detach() override;
    void LoadPoints();
    void OnFill(int index, engine::GameObject* view);
    void SetGemsPoint();
    void OnAssetUpdated(const Json& data);
    void OnBuyProduct(const Json& reply, int id);

    void ValidateAd(bool isAdMob);
    void OnValidate(std::int64_t time, bool isAdMob);
    void LoadAdMobAd();
    void LoadVendraAd();
    template <class Ads>
    void HookEvents(Ads& ads, bool isAdMob);
    void OnAdEnded(const char* action, bool isAdMob, bool isFailure);
    void RequestFreePoints();
    void OnFreePoints(const Json& reply);
    void ShowDelayMessage(std::int64_t timestamp);
    void RaiseOverlay();
    void LowerOverlay();

    AdMob* _adMob = nullptr;
    VendraAds* _vendraAds = nullptr;
    BalanceLabels _balances;
    bool _holdsOverlay = false;
    bool _isAttached = false;
    int _fillListener = 0;
};
