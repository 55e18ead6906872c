#pragma once
// The gems store ("Gems"): the gems packs of the catalogue priced by the platform store, a
// store purchase checked by the lobby ("PG") before the store finishes it, the web payment
// links of the payment-link service, and one special offer now and then.
//
// One store purchase: Buy -> the store (WAIT, then PURCHASE, CANCEL or an error) -> the
// receipt's product id and token go to the lobby with "PG" -> its order is finished in the
// store: at once on success or on "PAP" (credited before), or when the push "ATC" names it.
// Where the store lists no product at all (a device without a store), the packs that have a
// web payment link are offered through that link alone.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "shop/store/AssetsRequest.h"
#include "shop/store/BalanceCounter.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"

class Client;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class Popup;
class Scroller;
class Sounds;
class Stats;
class User;

namespace engine {
class GameObject;
}

class GemsView : public ScreenView {
public:
    std::string Name() const override;
};

// How the player pays for a pack when both roads are open.
enum class PaymentSelectType { GOOGLE = 0, ROBOKASSA = 1 };

struct PurchaseInfo {
    double Price = 0;
    std::string Currency;
};

struct PurchaseStat {
    std::string Order;
    std::string Product;
    PurchaseInfo Purchase;
    Json Data;
    std::string Signature;
};

class GemsScreen : public ScreenController, public IAuthAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Gems";
    static constexpr const char* ROW_TEMPLATE = "Prefabs/GemItem";
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr float HIDE_DELAY = 0.35f;
    static constexpr const char* ROBO_CURRENCY = "RUB";
    static constexpr const char* SPECIAL_TIME_KEY = "";
    static constexpr float BUY_DELAY = 0.2f;
    static constexpr const char* CATEGORY = "Gems";
    static constexpr int GEMS_ASSET = 10;
    static constexpr int SPECIALS_ASSET = 40;
    static constexpr int DEFAULT_SPECIAL_TIMER = 90;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void AuthComplete() override;

    // A row's or the special offer's purchase of a store product.
    void Buy(const std::string& product);

    // What the screen holds, for its rows and for tests.
    const Json& ListData() const { return _listData; }
    const Json& Specials() const { return _specials; }
    const std::map<std::string, PurchaseStat>& Transactions() const { return _transactions; }
    bool IsRobokassaAvailable() const { return _isRobokassaAvailable; }
    bool IsRobokassaCurrency() const { return _isRobokassaCurrency; }
    bool IsWebOnly() const { return _isWebOnly; }

    // The price record of a product on show for the revenue record.
    PurchaseInfo GetInfoForProduct(const std::string& product);

private:
    void Prepare();
    void Attach();
    void Detach();
    void RequestAssets();
    void OnLoadList(const Json& reply);
    void OnPurchasesList(const Json& list);
    void OnPurchasesVerify(const Json& receipt);
    void OnCompleteVerify(const Json& reply, const std::string& product, const std::string& token);
    void OnAppleConsume(const Json& data);
    void OnAssetUpdate(const Json& data);
    void OnPurchasesCancel();
    void OnPurchasesFail(const std::string& message);
    void FinishOrder(const std::string& order, bool withRevenue);
    void RequestRobokassaLinks();
    void OnRobokassaLinks(const std::string& text);
    void CheckCurrencyForRobokassa();
    void ShowRows();
    void ShowSpecial();
    void OnPaymentSelected(const std::string& product, int choice);
    void OpenPaymentLink(const std::string& product);
    std::string GetUrlByProduct(const std::string& product) const;
    void StoreBuy(const std::string& product);
    void SetOverlay(bool value);
    void OnFill(int index, engine::GameObject* view);
    void LogEvent(const std::string& action, const std::string& label = "");
    std::string Text(const std::string& key) const;

    std::map<std::string, PurchaseStat> _transactions;
    // Purchase token -> store order, for the receipts sent with "PG" and not yet finished.
    std::map<std::string, std::string> _tokens;
    engine::Weak<Scroller> _list;
    engine::Weak<GemsView> _view;
    engine::Weak<DataBindContext> _context;
    Json _listData = Json::Array();
    Json _specials = Json::Array();
    Json _purchases = Json::Array();
    Json _robokassa = Json::Array();
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    User* _user = nullptr;
    Client* _client = nullptr;
    Exec* _exec = nullptr;
    Popup* _popup = nullptr;
    Stats* _stats = nullptr;
    Sounds* _sounds = nullptr;
    AssetsRequest _assets;
    int _linksRequest = -1;
    std::int64_t _previousGems = 0;
    BalanceCounter _gemsCounter{"gems"};
    bool _isRobokassaAvailable = false;
    bool _isRobokassaCurrency = false;
    bool _isWebOnly = false;
    bool _isListing = false;  // the store's list is on its way
    bool _overlay = false;
    bool _attached = false;
    int _listHandlers[4] = {0, 0, 0, 0};
    int _fillHandler = 0;
};
