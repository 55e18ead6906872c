/*
 * Runs the points store: it lists ad items and packs, buys packs, and walks an ad request through
 * its fallbacks. The catalogue reaches LoadPoints through UseCatalogue, OnFill hands each record
 * to its row, and the row calls back Buy or ShowAds. An ad goes through ShowAds, ValidateAd,
 * OnValidate and one of the load methods, and ends in OnAdEnded, where a failure moves on to the
 * next source and finally to RequestFreePoints. Replies and ad events hold the screen weakly,
 * because they can arrive after it is gone. _holdsOverlay records whether this screen raised the
 * overlay flag in the shared config, so each way out can lower it.
 */
#include "shop/points/PointsScreen.h"

#include <utility>

#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"
#include "platform/ads/AdMob.h"
#include "platform/ads/HuaweiAds.h"
#include "platform/ads/VendraAds.h"
#include "shop/points/PointItemController.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/ShopReplies.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"

std::string PointsView::Name() const {
    return ScreensNames::POINTS;
}

// ---- showing and hiding -----------------------------------------------------------------------

void PointsScreen::OnStartShow(Json) {
    // Preparation runs once per screen object, while the balances are refreshed on each show.
    // AuthComplete checks the same flag before it touches anything set up here.
    if (!_isPrepared) {
        _isPrepared = true;
        Prepare();
        _adMob = engine::Services::Get<AdMob>();
        _vendraAds = engine::Services::Get<VendraAds>();
        engine::Services::Get<HuaweiAds>();
        _balances.SetTags(_client->Config());
    }
    SetGemsPoint();
}

void PointsScreen::OnShowed() {
    OpenCatalogue(ScreensNames::POINTS);
}

void PointsScreen::Attach() {
    // Detaching first makes a repeated Attach harmless: the fill listener and the push handler are
    // replaced, not doubled.
    Detach();
    auto weak = WeakThis<PointsScreen>();
    if (auto* list = GroupsList.Get()) {
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
        _fillListener = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
    }
    _connector->Use(Connector::USER)
        ->On(BaseCommands::SILENT_ASSET_UPDATE,
             shopreplies::Push(weak, &PointsScreen::OnAssetUpdated), true, this);
    _isAttached = true;
}

void PointsScreen::OnHide() {
    CatalogueScreen::OnHide();
    // An ad that never reported back must not keep the connections from being dropped.
    LowerOverlay();
}

void PointsScreen::OnDestroy() {
    LowerOverlay();
    CatalogueScreen::OnDestroy();
}

// Can run before any Attach and more than once: _isAttached guards the push handler, and a
// _fillListener of 0 means no listener is registered. OnValidate also reads _isAttached to tell
// whether the screen is still in use.
void PointsScreen::Detach() {
    if (_isAttached && _connector)
        _connector->Use(Connector::USER)->Off(BaseCommands::SILENT_ASSET_UPDATE, this);
    _isAttached = false;
    if (auto* list = GroupsList.Get(); list && _fillListener != 0) {
        list->OnFill.RemoveListener(_fillListener);
        list->OnHeight = nullptr;
    }
    _fillListener = 0;
}

// A completed sign-in can bring other balances and another catalogue, so both are refreshed. A
// screen that was not yet opened skips this, since OnStartShow will prepare it.
void PointsScreen::AuthComplete() {
    if (!_isPrepared)
        return;
    SetGemsPoint();
    RequestAssets();
}

// ---- rows -------------------------------------------------------------------------------------

void PointsScreen::UseCatalogue() {
    LoadPoints();
}

// Collects ad items and packs separately, then joins them with the ads in front. The sort is
// stable, so an ad item and a pack with the same "s" key keep that order. For example, an ad item
// and two packs that all have key 5 stay as ad, pack, pack. A product listed under both categories
// gets two rows, and the "ads" mark goes on its ad row alone.
void PointsScreen::LoadPoints() {
    Json ads = Json::Array();
    Json packs = Json::Array();
    for (const Json& product : _dataCache[AssetsCatalog::PRODUCTS].Elements()) {
        if (AssetsCatalog::IsListedUnder(product, static_cast<int>(ServiceAsset::ADS))) {
            // The mark is set on a clone so that the cached catalogue record stays unmarked for
            // the pack test below and for later loads.
            Json item = product.Clone();
            item.Set("ads", true);
            ads.Add(item);
        }
        if (AssetsCatalog::IsListedUnder(product, static_cast<int>(ServiceAsset::POINTS)))
            packs.Add(product.Clone());
    }
    for (const Json& pack : packs.Elements())
        ads.Add(pack);
    // With nothing to list, the previous rows and _listData stay in place.
    if (ads.Size() == 0)
        return;
    AssetsCatalog::StableSort(ads, "s");
    _listData = std::move(ads);
    if (auto* list = GroupsList.Get())
        list->InitData(static_cast<int>(_listData.Size()), false);
}

void PointsScreen::OnFill(int index, engine::GameObject* view) {
    // The negative check has to come before the cast, which would turn -1 into a huge unsigned
    // index.
    if (index < 0 || static_cast<std::size_t>(index) >= _listData.Size() || !view)
        return;
    try {
        if (auto* row = view->GetComponent<PointItemController>())
            row->SetData(this, _listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // A record that cannot be shown leaves its row as it was; the others fill normally.
    }
}

// ---- balances ---------------------------------------------------------------------------------

void PointsScreen::SetGemsPoint() {
    _balances.Show(Context(), *_user);
}

// The push carries the asset's id first and its new balance second. The value is the whole
// balance, not a difference, so the label counts up or down to it.
void PointsScreen::OnAssetUpdated(const Json& data) {
    const int asset = data[0].AsInt();
    const std::int64_t value = data[1].AsInt64();
    LogEvent("Asset update", std::to_string(asset), value);
    _balances.CountTo(Context(), asset, value, _client->Config().CounterDuration, *_sounds);
}

// ---- buying -----------------------------------------------------------------------------------

void PointsScreen::Buy(int id) {
    // Buying takes three steps: find the record for its name, ask the player, then send the
    // request. The dialog's callback keeps the id and not the index, because the list may be
    // reloaded while the dialog is open.
    LogEvent("Buy product attempt", std::to_string(id));
    const int index = Utils::FindItem(_listData, "id", id);
    if (index < 0)
        return;
    const std::string name = _listData[static_cast<std::size_t>(index)]["n"].AsString();
    auto weak = WeakThis<PointsScreen>();
    _popup->Dialog(
        Text(BaseLocalizations::Headers::CONFIRM),
        Utils::Format(Text(BaseLocalizations::Common::CONFIRM_BUY_MASK), {name}),
        Text(BaseLocalizations::Buttons::NO_YES), [weak, id](int button) {
            auto self = weak.Lock();
            if (!self)
                return;
            // Zero is the "no" button, and a negative value is treated as a refusal too, so a
            // request goes out for a positive button alone.
            if (button <= 0) {
                self->LogEvent("Buy product canceled", std::to_string(id));
                return;
            }
            self->_loader->Loading(self->Text(BaseLocalizations::Common::WAIT), false, true);
            self->_connector->Use(Connector::USER)
                ->SendRequest(BaseCommands::BUY_PRODUCT, Json::Array({id}),
                              shopreplies::Again(weak, &PointsScreen::OnBuyProduct, id), true);
        });
}

// Handles the first reply and any later one that comes back through the handler given to the
// check. On CAPTCHA it returns at once, since the purchase is not decided yet and that handler
// leads back here with the same id.
void PointsScreen::OnBuyProduct(const Json& reply, int id) {
    _loader->Hide(nullptr);
    auto weak = WeakThis<PointsScreen>();
    const RequestCheck check = _connector->IsRequestValidated(
        reply, shopreplies::Again(weak, &PointsScreen::OnBuyProduct, id), false);
    if (check == RequestCheck::CAPTCHA)
        return;
    // Success changes no balance here: the new values arrive by the push that OnAssetUpdated
    // handles.
    if (check == RequestCheck::SUCCESS) {
        _sounds->PlaySound(ClientSounds::SPEND);
        LogEvent("Buy product success");
        return;
    }
    const std::string code = shopreplies::Code(reply);
    LogEvent("Buy product fail", code);
    // A lack of the paying asset is answered with an offer of gems; other codes are shown as
    // errors.
    if (code != BaseErrors::PRODUCT_NOT_ENOUGH_ASSET) {
        shopreplies::ShowError(code);
        return;
    }
    OfferGems();
}

// ---- choosing the network ---------------------------------------------------------------------

void PointsScreen::ShowAds(bool isAdMobFailed) {
    // Picks the source of the reward. With isAdMobFailed set, both AdMob branches are closed, so
    // the retry ends at Vendra or at the server and cannot loop. For example, after a failed AdMob
    // ad with Vendra ready, the order list is skipped and ValidateAd(false) runs; with Vendra not
    // ready, RequestFreePoints runs.
    LogEvent("Rewarder ad attempt");
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), true, false);
    const bool adMobReady = _adMob->IsReady();
    const bool vendraReady = _vendraAds->IsReady();
    if (!vendraReady && !adMobReady) {
        RequestFreePoints();
        return;
    }
    // Only whether the order names the first network matters, not where.
    if (!isAdMobFailed && Utils::Contains(_user->AdsOrderList(), std::string(AdMob::NAME))) {
        if (adMobReady)
            ValidateAd(true);
        else
            RequestFreePoints();
        return;
    }
    if (vendraReady)
        ValidateAd(false);
    else if (adMobReady && !isAdMobFailed)
        ValidateAd(true);
    else
        RequestFreePoints();
}

// Asks the chosen network whether the player may watch an ad now. The answer comes back as a time,
// and isAdMob travels with it so that OnValidate loads from the network that was asked.
void PointsScreen::ValidateAd(bool isAdMob) {
    auto callback = [weak = WeakThis<PointsScreen>(), isAdMob](std::int64_t time) {
        if (auto self = weak.Lock())
            self->OnValidate(time, isAdMob);
    };
    if (isAdMob)
        _adMob->Validate(AdMob::RewardAdMobUnit(), std::move(callback));
    else
        _vendraAds->Validate(_client->Config().RewardVendraAdsUnit(), std::move(callback));
}

void PointsScreen::OnValidate(std::int64_t time, bool isAdMob) {
    // A check answered after the screen was left starts no ad: nothing would lower its overlay.
    if (!_isAttached) {
        _loader->Hide(nullptr);
        return;
    }
    // A time of -1 means there is no wait and the ad can start. Any other value is the time the
    // cooldown message counts down to. When an ad starts, the loader stays up until the ad's end
    // hides it.
    if (time != -1) {
        _loader->Hide(nullptr);
        LogEvent("Rewarder ad wait");
        ShowDelayMessage(time);
        return;
    }
    if (isAdMob)
        LoadAdMobAd();
    else
        LoadVendraAd();
}

void PointsScreen::LoadAdMobAd() {
    LogEvent("Rewarder ad load");
    // The handlers and the overlay must be in place before Reward. If the ad failed during that
    // call, OnAdEnded would run at once, and an overlay raised afterwards would have nothing left
    // to lower it.
    HookEvents(*_adMob, true);
    RaiseOverlay();
    _adMob->Reward();
}

void PointsScreen::LoadVendraAd() {
    LogEvent("Rewarder ad load");
    HookEvents(*_vendraAds, false);
    // Readiness is tested again because the validation in between is answered through a callback,
    // and the ad may have gone since ShowAds looked. Leaving here comes before RaiseOverlay, so
    // there is no overlay to undo.
    if (!_vendraAds->IsReady()) {
        RequestFreePoints();
        return;
    }
    RaiseOverlay();
    _vendraAds->Reward();
}

// ---- the ad's events --------------------------------------------------------------------------

template <class Ads>
void PointsScreen::HookEvents(Ads& ads, bool isAdMob) {
    // Assigning the handlers replaces those of an earlier ad, so one event leads to one OnAdEnded.
    // It is a template so that both networks, which share no visible base type, can use the same
    // wiring.
    auto weak = WeakThis<PointsScreen>();
    ads.OnRewardedClosed = [weak, isAdMob] {
        if (auto self = weak.Lock())
            self->OnAdEnded("Rewarder closed", isAdMob, false);
    };
    ads.OnRewardedLoadFailed = [weak, isAdMob](std::optional<std::string>) {
        if (auto self = weak.Lock())
            self->OnAdEnded("Rewarder ad load fail", isAdMob, true);
    };
    ads.OnRewardedShowFailed = [weak, isAdMob](std::optional<std::string>) {
        if (auto self = weak.Lock())
            self->OnAdEnded("Rewarder ad show fail", isAdMob, true);
    };
}

// The common end of an ad, whether closed or failed. The loader and overlay are cleared before any
// retry, because ShowAds puts up its own loader and may lead to a new overlay. A failed AdMob ad
// tries the remaining sources, while a failed Vendra ad goes straight to the server.
void PointsScreen::OnAdEnded(const char* action, bool isAdMob, bool isFailure) {
    _loader->Hide(nullptr);
    LogEvent(action);
    LowerOverlay();
    // The server credits a watched ad itself and pushes the new balance.
    if (!isFailure)
        return;
    if (isAdMob)
        ShowAds(true);
    else
        RequestFreePoints();
}

void PointsScreen::RaiseOverlay() {
    if (_holdsOverlay)
        return;
    // The flag notes that the overlay is this screen's own, so LowerOverlay leaves the shared
    // setting alone when something else has set it.
    _holdsOverlay = true;
    _client->Config().SetIsOverlay(true);
}

void PointsScreen::LowerOverlay() {
    if (!_holdsOverlay)
        return;
    _holdsOverlay = false;
    // Looked up again: on the way out the client service may already be gone.
    if (!engine::Engine::HasCurrent())
        return;
    if (auto* client = engine::Services::Find<Client>())
        client->Config().SetIsOverlay(false);
}

// ---- free points ------------------------------------------------------------------------------

void PointsScreen::RequestFreePoints() {
    // The last step of the ad flow: no ad could be given, so the server is asked for the points.
    // Its answer goes to OnFreePoints.
    LogEvent("Request free points");
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    _connector->Use(Connector::USER)
        ->SendRequest(BaseCommands::ADS_VIEW_FAIL,
                      Json::Array({_client->Config().RewardVendraAdsUnit(), VendraAds::NAME}),
                      shopreplies::Again(WeakThis<PointsScreen>(), &PointsScreen::OnFreePoints),
                      true);
}

void PointsScreen::OnFreePoints(const Json& reply) {
    _loader->Hide(nullptr);
    const RequestCheck check = _connector->IsRequestValidated(
        reply, shopreplies::Again(WeakThis<PointsScreen>(), &PointsScreen::OnFreePoints), false);
    // Success needs no work here, because the points come as a balance push, and a captcha leads
    // back through the handler given to the check.
    if (check != RequestCheck::ERROR)
        return;
    LogEvent("Request free points failed");
    const std::string code = shopreplies::Code(reply);
    // A cooldown reply has the form of a code followed by a time. If the time is absent or not a
    // number, the code is shown as an ordinary error.
    if (code == BaseErrors::ADS_COOLDOWN && reply.Size() > 1 && reply[1].IsNumber()) {
        ShowDelayMessage(reply[1].AsInt64());
        return;
    }
    shopreplies::ShowError(code);
}

// ---- the cooldown message ---------------------------------------------------------------------

void PointsScreen::ShowDelayMessage(std::int64_t timestamp) {
    // Used for both cooldowns, the one a network reports in OnValidate and the one the server
    // reports in OnFreePoints.
    const std::string left = Utils::GetCountDown(static_cast<double>(timestamp));
    _popup->Info(Text(BaseLocalizations::Headers::INFO),
                 Utils::Format(Text(Localizations::Client::ADS_WAIT), {left}), nullptr);
}
