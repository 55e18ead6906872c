/*
 * Runs the gems store, from loading its catalogue to finishing paid orders. A show requests the
 * catalogue, asks the store to price its packs and specials, and, where web payment is available,
 * fetches payment links as well. Buy then goes to the store or to a link; a store receipt is
 * recorded in _transactions and _tokens, sent to the server for checking and closed by
 * FinishOrder. Answers arrive through callbacks that hold the screen weakly, and _isListing and
 * _isWebOnly tell them which stage or mode they belong to. Attach and Detach frame the time in
 * which the store, the scroller and the server can call in.
 */
#include "shop/gems/GemsScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>

#include "account/Client.h"
#include "account/User.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Http.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"
#include "platform/Purchases.h"
#include "shop/gems/GemItemController.h"
#include "shop/gems/GemsRules.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/ShopReplies.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"

// Sections: showing and hiding, the catalogue and the store's prices, the web payment links,
// buying, receipts and their check, balances, the special offer, helpers.

namespace {

constexpr const char* WEB_PRICE = "gems.pay-online";

// Looks for the asset's number in the product's "r" array. Entries that aren't numbers are passed
// over, and a product without such an array belongs to no section.
bool Lists(const Json& product, int asset) {
    Json listed = product.Find("r");
    if (!listed || !listed.IsArray())
        return false;
    for (const Json& id : listed.Elements())
        if (id.IsNumber() && id.AsInt() == asset)
            return true;
    return false;
}

// An empty result stands for a missing or non-text id, and OnLoadList leaves such products out, as
// neither a price nor a purchase could be matched to them.
std::string StoreId(const Json& product) {
    Json id = product.Find("p");
    return id && id.IsString() ? id.AsString() : "";
}

// A whole number of decimal digits and nothing else.
bool ReadWhole(const std::string& text, int& value) {
    // Nine digits at most keep the result within 999999999, which fits a 32-bit int, so the sum
    // below can't overflow. On failure value is left untouched.
    if (text.empty() || text.size() > 9)
        return false;
    int result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    value = result;
    return true;
}

// The amount a balance label shows ("1 250").
std::int64_t ShownAmount(const std::string& text) {
    std::int64_t value = 0;
    for (char c : Tools::OnlyDigitsString(text)) {
        // The limit is checked before multiplying, so that value * 10 + 9 still fits. A longer
        // text stops here and keeps the digits read so far.
        if (value > (INT64_MAX - 9) / 10)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A receipt is a secret: reports name its size only.
std::string DescribeSecret(const Json& value) {
    return "[" + std::to_string(value.ToString().size()) + " bytes]";
}

}  // namespace

std::string GemsView::Name() const {
    return ScreensNames::GEMS;
}

// ---- showing and hiding -----------------------------------------------------------------------

void GemsScreen::Prepare() {
    _view = engine::Weak<GemsView>(GetComponent<GemsView>());
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _user = engine::Services::Get<User>();
    _client = engine::Services::Get<Client>();
    _exec = engine::Services::Get<Exec>();
    _popup = engine::Services::Get<Popup>();
    _stats = engine::Services::Get<Stats>();
    _sounds = engine::Services::Get<Sounds>();
    // The counter works on the same context key that OnStartShow fills and OnAssetUpdate reads.
    _gemsCounter.SetTag(_client->Config().GemsTag);
}

void GemsScreen::OnStartShow(Json) {
    // The lookups are made on the first show; they have to come before the balances below, which
    // need _client, _user and _context.
    if (!_view.Get())
        Prepare();
    const Config& config = _client->Config();
    if (auto* context = _context.Get()) {
        context->Set(config.GemsTag, Utils::FormatWithSpaces(_user->Gems()));
        context->Set(config.PointsTag, Utils::FormatWithSpaces(_user->Points()));
        context->Set("header", Text("gems.header"));
    }
    // This is the level a later balance must exceed for OnAssetUpdate to play its sound, so gems
    // the player already had stay silent.
    _previousGems = _user->Gems();
    _transactions.clear();
}

void GemsScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::GEMS);
    Signals::Subscribe(this);
    // The handlers go in before the catalogue is requested, so the price list that follows from it
    // finds someone listening.
    Attach();
    RequestAssets();
}

void GemsScreen::Attach() {
    // Dropping earlier handlers first keeps a repeated Attach from running each callback twice.
    Detach();
    _attached = true;
    auto weak = WeakThis<GemsScreen>();
    if (auto* purchases = Purchases::TryInstance()) {
        _listHandlers[0] = purchases->OnList.Add([weak](Json list) {
            if (auto self = weak.Lock())
                self->OnPurchasesList(list);
        });
        _listHandlers[1] = purchases->OnCancel.Add([weak] {
            if (auto self = weak.Lock())
                self->OnPurchasesCancel();
        });
        _listHandlers[2] = purchases->OnFail.Add([weak](std::string message) {
            if (auto self = weak.Lock())
                self->OnPurchasesFail(message);
        });
        // Receipts that came while the screen was hidden arrive here now.
        _listHandlers[3] = Purchases::ListenVerify([weak](Json receipt) {
            if (auto self = weak.Lock())
                self->OnPurchasesVerify(receipt);
        });
    }
    if (auto* list = _list.Get()) {
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
        _fillHandler = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
    }
    auto* user = _connector->Use(Connector::USER);
    // Both commands are registered under this screen as the owner, and Detach passes the same
    // pointer to take them off again.
    user->On(
        BaseCommands::APPLE_CONSUME,
        [weak](Json data) {
            if (auto self = weak.Lock())
                self->OnAppleConsume(data);
        },
        true, this);
    user->On(
        BaseCommands::SILENT_ASSET_UPDATE,
        [weak](Json data) {
            if (auto self = weak.Lock())
                self->OnAssetUpdate(data);
        },
        true, this);
}

void GemsScreen::Detach() {
    // The flag makes a second call harmless, and it lets Attach call here before anything was ever
    // attached.
    if (!_attached)
        return;
    _attached = false;
    if (auto* purchases = Purchases::TryInstance()) {
        purchases->OnList.Remove(_listHandlers[0]);
        purchases->OnCancel.Remove(_listHandlers[1]);
        purchases->OnFail.Remove(_listHandlers[2]);
        purchases->OnVerify.Remove(_listHandlers[3]);
    }
    // The ids are forgotten once removed, so they can't be handed to the store a second time.
    std::fill(std::begin(_listHandlers), std::end(_listHandlers), 0);
    if (auto* list = _list.Get(); list && _fillHandler != 0) {
        list->OnFill.RemoveListener(_fillHandler);
        list->OnHeight = nullptr;
    }
    _fillHandler = 0;
    if (_connector) {
        auto* user = _connector->Use(Connector::USER);
        user->Off(BaseCommands::APPLE_CONSUME, this);
        user->Off(BaseCommands::SILENT_ASSET_UPDATE, this);
    }
}

void GemsScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    Detach();
    _gemsCounter.Stop();
    if (auto* list = _list.Get())
        list->RecycleAll();
    if (Purchases::TryInstance())
        Purchases::Close();
    // Hiding in the middle of a purchase would otherwise leave this screen's share of the overlay
    // raised.
    SetOverlay(false);
}

void GemsScreen::AuthComplete() {
    RequestAssets();
}

// ---- the catalogue and the store's prices -----------------------------------------------------

void GemsScreen::RequestAssets() {
    _assets.Send(*_loader, *_connector,
                 shopreplies::Again(WeakThis<GemsScreen>(), &GemsScreen::OnLoadList));
}

void GemsScreen::OnLoadList(const Json& reply) {
    // Nothing in the reply is read until Accept has taken it. It is given the same callback the
    // request was sent with.
    if (!_assets.Accept(reply, shopreplies::Again(WeakThis<GemsScreen>(), &GemsScreen::OnLoadList)))
        return;
    _isRobokassaAvailable = reply[3].AsBool();
    _isWebOnly = false;
    Json packs = Json::Array();
    _specials = Json::Array();
    Json ids = Json::Array();
    for (const Json& product : reply[2].Elements()) {
        if (StoreId(product).empty())
            continue;
        // The packs are tested first, so a product listed under both assets is shown as a pack and
        // not offered as a special.
        if (Lists(product, GEMS_ASSET))
            packs.Add(product);
        else if (Lists(product, SPECIALS_ASSET))
            _specials.Add(product);
    }
    // Packs and specials go to the store in one request, since ShowSpecial needs the store's price
    // for its offer as well.
    for (const Json& pack : packs.Elements())
        ids.Add(StoreId(pack));
    for (const Json& special : _specials.Elements())
        ids.Add(StoreId(special));
    _listData = packs;
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    // The flag is raised before the request, so that a failure reported at once is already known
    // to concern the price list and not a purchase.
    _isListing = true;
    Purchases::Request(ids.ToString());
}

void GemsScreen::OnPurchasesList(const Json& list) {
    _isListing = false;
    _purchases = list.Clone();
    _loader->Hide(nullptr);
    // An empty answer from the store doesn't empty the screen as long as web payment is available
    // and there are packs to sell.
    if (list.Size() == 0 && _isRobokassaAvailable && _listData.Size() > 0) {
        // No store here: the packs can still be paid on the web, once their links are known.
        _isWebOnly = true;
        RequestRobokassaLinks();
        return;
    }
    _isWebOnly = false;
    // Only packs the store has priced stay on sale, each under the first entry with its id: with
    // packs A, B, C and prices for A and C, B is dropped.
    Json kept = Json::Array();
    for (Json row : _listData.Elements()) {
        const std::string id = StoreId(row);
        for (const Json& entry : _purchases.Elements()) {
            if (!entry.IsObject() || !entry.Has("id") || entry["id"].AsString() != id)
                continue;
            // A price that can't be read doesn't remove the pack. It stays with "0" and "UNK", and
            // the failure goes to the report.
            try {
                row.Set("price", entry["price"].AsString());
                row.Set("currency", entry["currency"].AsString());
            } catch (const std::exception& error) {
                row.Set("price", "0");
                row.Set("currency", "UNK");
                _stats->LogException(Utils::Format("Inject price fail: {0}, error: {1}",
                                                   {entry.Find("price").ToString(), error.what()}),
                                     error);
            }
            kept.Add(row);
            break;
        }
    }
    _listData = kept;
    if (_isRobokassaAvailable)
        RequestRobokassaLinks();
    // With no priced pack left, neither rows nor the special offer are shown.
    if (_listData.Size() == 0)
        return;
    ShowRows();
    ShowSpecial();
}

void GemsScreen::ShowRows() {
    if (_listData.Size() == 0)
        return;
    // Sorting comes before the scroller learns the count, because OnFill picks packs by their
    // place in the sorted array.
    AssetsCatalog::StableSort(_listData, "s");
    if (auto* list = _list.Get()) {
        list->RefreshViews(static_cast<int>(_listData.Size()));
        list->InitData(static_cast<int>(_listData.Size()), false);
    }
}

void GemsScreen::OnFill(int index, engine::GameObject* view) {
    // The list can shrink after the scroller was given its count, for instance when a listing
    // fails, so the index is checked against the present size.
    if (index < 0 || static_cast<std::size_t>(index) >= _listData.Size() || !view)
        return;
    if (auto* row = view->GetComponent<GemItemController>())
        row->SetData(this, _listData[static_cast<std::size_t>(index)]);
}

// ---- the web payment links --------------------------------------------------------------------

void GemsScreen::RequestRobokassaLinks() {
    const Config& config = _client->Config();
    const std::string url = config.WebPurchasesUrl();
    auto weak = WeakThis<GemsScreen>();
    // One handler serves both a refused address and a failed transfer. It turns web payment off,
    // so Buy goes straight to the store from then on.
    auto fail = [weak](HttpState state) {
        auto self = weak.Lock();
        if (!self)
            return;
        self->_linksRequest = -1;
        self->_loader->Hide(nullptr);
        self->_isRobokassaAvailable = false;
        // In web-only mode the packs have no store price to fall back on, so without links there
        // is nothing left to sell.
        if (self->_isWebOnly)
            self->_listData = Json::Array();
        self->_stats->LogException(
            Utils::Format("Can't request Robokassa links: {0}",
                          {state == HttpState::CANCELED ? "CANCELED" : "ERROR"}),
            std::runtime_error("the payment-link service failed"));
    };
    // The player's account id goes out with the request: never in the clear off this machine.
    if (!gems::IsServiceAddress(url)) {
        fail(HttpState::ERROR);
        return;
    }
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    Json body = Json::Object(
        {{"rid", _user->RID()}, {"game", config.GameName()}, {"platform", config.Platform()}});
    const std::string text = body.ToString();
    _linksRequest = engine::Services::Get<Http>()->Upload(
        url, std::vector<std::uint8_t>(text.begin(), text.end()),
        {{"Content-Type", "application/json"}},
        [weak](const HttpResponse& response) {
            if (auto self = weak.Lock())
                self->OnRobokassaLinks(response.Text);
        },
        fail);
}

void GemsScreen::OnRobokassaLinks(const std::string& text) {
    _linksRequest = -1;
    _loader->Hide(nullptr);
    Json links = Json::TryParse(text);
    // An answer that isn't an array is treated as having no links. Packs priced by the store stay
    // on sale, while a web-only list is emptied.
    if (!links.IsArray()) {
        if (_isWebOnly)
            _listData = Json::Array();
        return;
    }
    _robokassa = links;
    // With store prices at hand the links don't change which packs are listed; they serve as a
    // second way to pay if the currency fits.
    if (!_isWebOnly) {
        CheckCurrencyForRobokassa();
        return;
    }
    Json kept = Json::Array();
    for (Json row : _listData.Elements()) {
        // GetUrlByProduct returns an empty text for a missing or unusable link, so a pack that
        // couldn't be paid for never reaches the list.
        const std::string link = GetUrlByProduct(StoreId(row));
        if (link.empty())
            continue;
        row.Set("link", link);
        // The store gave no price in this mode, so a fixed label takes its place and the currency
        // stays empty.
        row.Set("price", Text(WEB_PRICE));
        row.Set("currency", "");
        kept.Add(row);
    }
    _listData = kept;
    ShowRows();
}

void GemsScreen::CheckCurrencyForRobokassa() {
    bool found = false;
    for (Json row : _listData.Elements()) {
        const std::string id = StoreId(row);
        for (const Json& entry : _robokassa.Elements()) {
            try {
                if (!entry.IsObject() || entry["id"].AsString() != id)
                    continue;
                row.Set("link", entry["link"].AsString());
                // The first pack that has a matching link decides for the whole list, as a store
                // shows its prices in one currency. Buy offers the choice of payment only when
                // this turns out true.
                _isRobokassaCurrency = row["currency"].AsString() == ROBO_CURRENCY;
                found = true;
                break;
            } catch (const std::exception& error) {
                // An entry that fails to read is reported and the search goes on with the next
                // one.
                row.Set("link", "");
                _stats->LogException(Utils::Format("Inject robokassa fail: {0}, error: {1}",
                                                   {entry.Find("id").ToString(), error.what()}),
                                     error);
            }
        }
        if (found)
            break;
    }
    if (_isRobokassaCurrency)
        engine::Services::Get<Notice>()->Info(Text(Localizations::Shop::ROBOKASSA), nullptr);
}

// The first entry with the product's id settles the answer: if its link is missing, isn't text or
// fails IsPaymentLink, the result is empty and later duplicates aren't tried.
std::string GemsScreen::GetUrlByProduct(const std::string& product) const {
    for (const Json& entry : _robokassa.Elements()) {
        if (!entry.IsObject() || !entry.Has("id") || entry["id"].AsString() != product)
            continue;
        Json link = entry.Find("link");
        if (!link || !link.IsString() || !gems::IsPaymentLink(link.AsString()))
            return "";
        return link.AsString();
    }
    return "";
}

// ---- buying -----------------------------------------------------------------------------------

void GemsScreen::Buy(const std::string& product) {
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    // Three routes lead from here: web-only mode opens the link, a web-payable currency lets the
    // player choose, and otherwise the purchase goes to the store. The first two hide the loader,
    // as they wait for the player or the browser and not for an answer.
    if (_isWebOnly) {
        _loader->Hide(nullptr);
        OpenPaymentLink(product);
        return;
    }
    if (_isRobokassaAvailable && _isRobokassaCurrency) {
        _loader->Hide(nullptr);
        auto weak = WeakThis<GemsScreen>();
        _popup->Custom(_client->Config().PaymentSelectPopup, PopupTransition::DEFAULT, true,
                       [weak, product](Json result) {
                           auto self = weak.Lock();
                           // Closing the popup without a choice gives no number, and then nothing
                           // is bought.
                           if (!self || !result || !result.IsNumber())
                               return;
                           const int choice = result.AsInt();
                           // The choice is acted on after HIDE_DELAY, in which the screen may go
                           // away, so the inner callback checks the weak pointer again.
                           self->_exec->RunAfterDelay(HIDE_DELAY, [weak, product, choice] {
                               if (auto me = weak.Lock())
                                   me->OnPaymentSelected(product, choice);
                           });
                       });
        return;
    }
    LogEvent("Buy attempt", product);
    StoreBuy(product);
}

void GemsScreen::OnPaymentSelected(const std::string& product, int choice) {
    if (choice == static_cast<int>(PaymentSelectType::ROBOKASSA)) {
        OpenPaymentLink(product);
    } else if (choice == static_cast<int>(PaymentSelectType::GOOGLE)) {
        _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
        LogEvent("Pay by Google", product);
        StoreBuy(product);
    } else {
        SetOverlay(false);
    }
}

void GemsScreen::StoreBuy(const std::string& product) {
    // The overlay goes up before the store is called, since its answer may come at any time; the
    // verify, cancel and fail handlers each take it down.
    SetOverlay(true);
    Purchases::Buy(product, "");
}

void GemsScreen::OpenPaymentLink(const std::string& product) {
    LogEvent("Pay by Robokassa", product);
    const std::string link = GetUrlByProduct(product);
    if (link.empty()) {
        _popup->Warning(Text(Localizations::Shop::ROBOKASSA_FAIL), nullptr);
        return;
    }
    SetOverlay(true);
    // The lobby credits the gems by itself once the page is paid; the push "A" shows them.
    if (!engine::Engine::Current().device().OpenURL(link)) {
        // No page has opened, so the overlay is taken down at once and the player is told.
        SetOverlay(false);
        _popup->Warning(Text(Localizations::Shop::ROBOKASSA_FAIL), nullptr);
    }
}

// ---- receipts and their check -----------------------------------------------------------------

void GemsScreen::OnPurchasesVerify(const Json& receipt) {
    SetOverlay(false);
    LogEvent("Buy verify");
    _loader->Hide(nullptr);
    Json record;
    std::string order, product, token, signature;
    // The fields are read before anything is recorded, so a receipt that can't be read leaves no
    // half-made order behind. The signature alone may be missing and is then empty.
    try {
        record = Json::Parse(receipt["receipt"].AsString());
        if (!record.IsObject())
            throw JsonError("not an object");
        order = record["orderId"].AsString();
        product = record["productId"].AsString();
        token = record["purchaseToken"].AsString();
        Json sign = receipt.Find("signature");
        signature = sign && sign.IsString() ? sign.AsString() : "";
    } catch (const std::exception&) {
        // Neither the receipt nor the parser's words about it may reach the report.
        _stats->LogException("Gems parse crash on OnPurchasesVerify: " + DescribeSecret(receipt),
                             std::runtime_error("the receipt cannot be read"));
        _popup->Error(Text(Localizations::Client::PARSE_ERROR), nullptr);
        return;
    }
    // The price is looked up now and kept with the order, so FinishOrder can report it even if
    // _listData has changed by then.
    _transactions[order] =
        PurchaseStat{order, product, GetInfoForProduct(product), record, signature};
    // The server's refusal doesn't name the order, so the token sent with the request is what
    // leads back to it.
    _tokens[token] = order;
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    auto weak = WeakThis<GemsScreen>();
    // The product and the token travel with the callback, because OnCompleteVerify needs them when
    // the reply is an error.
    _connector->Use(Connector::USER)
        ->SendRequest(BaseCommands::PURCHASE_GOOGLE, Json::Array({product, token}),
                      shopreplies::Again(weak, &GemsScreen::OnCompleteVerify, product, token),
                      true);
}

void GemsScreen::OnCompleteVerify(const Json& reply, const std::string& product,
                                  const std::string& token) {
    auto weak = WeakThis<GemsScreen>();
    RequestCheck check = _connector->IsRequestValidated(
        reply, shopreplies::Again(weak, &GemsScreen::OnCompleteVerify, product, token), false);
    // The loader stays up here, as the check isn't settled yet; the callback given above carries
    // the same product and token.
    if (check == RequestCheck::CAPTCHA)
        return;
    _loader->Hide(nullptr);
    if (check == RequestCheck::SUCCESS) {
        LogEvent("Buy finish");
        FinishOrder(reply[0].AsString(), true);
        return;
    }
    LogEvent("Buy verify fail");
    const std::string code = shopreplies::Code(reply);
    // For any other error the order isn't finished and its record stays, so a later check of the
    // same purchase can still close it.
    if (code != BaseErrors::PRODUCT_ALREADY_CONSUMED) {
        shopreplies::ShowError(code);
        return;
    }
    // Credited before: the order this request named is finished, so the pack can be bought
    // again. The request's own token names it; failing that, its product.
    std::string order;
    if (auto it = _tokens.find(token); it != _tokens.end())
        order = it->second;
    for (auto it = _transactions.begin(); order.empty() && it != _transactions.end(); ++it)
        if (it->second.Product == product)
            order = it->first;
    if (order.empty()) {
        _stats->LogException("Gems parse crash on OnCompleteVerify: " + code + " for " + product,
                             std::runtime_error("the order of the purchase is not known"));
        return;
    }
    // The purchase was credited earlier, so it is closed without reporting revenue, which could
    // otherwise be counted twice.
    FinishOrder(order, false);
}

void GemsScreen::OnAppleConsume(const Json& data) {
    _loader->Hide(nullptr);
    LogEvent("Buy finish Apple");
    FinishOrder(data[0].AsString(), true);
}

void GemsScreen::FinishOrder(const std::string& order, bool withRevenue) {
    // The store is told even when the order isn't in _transactions; such an order is closed but
    // has no details to report as revenue.
    Purchases::Finish(order);
    if (auto it = _transactions.find(order); it != _transactions.end()) {
        // stat refers into the map, so the report has to be made before the entry is erased.
        const PurchaseStat& stat = it->second;
        if (withRevenue)
            _stats->LogTransaction(stat.Order, stat.Product, stat.Purchase.Price,
                                   stat.Purchase.Currency, stat.Data, stat.Signature);
        _transactions.erase(it);
    }
    // The map is keyed by token, so entries are found by their value. Tokens of other orders stay.
    std::erase_if(_tokens, [&order](const auto& entry) { return entry.second == order; });
}

void GemsScreen::OnPurchasesCancel() {
    SetOverlay(false);
    LogEvent("Buy cancel");
    _loader->Hide(nullptr);
}

void GemsScreen::OnPurchasesFail(const std::string&) {
    SetOverlay(false);
    LogEvent("Buy fail");
    _loader->Hide(nullptr);
    // A failed list prices nothing: no pack is on show.
    if (_isListing) {
        _isListing = false;
        _listData = Json::Array();
    }
}

// Takes the number and the currency from the pack's row, so a price text of "4 590,00" gives 4590.
// A price that can't be read becomes 0 with "UNK", and a product that isn't in the list gets a
// default PurchaseInfo.
PurchaseInfo GemsScreen::GetInfoForProduct(const std::string& product) {
    for (Json row : _listData.Elements()) {
        if (StoreId(row) != product)
            continue;
        PurchaseInfo info;
        try {
            info.Price = gems::ReadPrice(row["price"].AsString());
            info.Currency = row["currency"].AsString();
        } catch (const std::exception& error) {
            info = {0, "UNK"};
            _stats->LogException(Utils::Format("Parse price fail: {0}, error: {1}",
                                               {row.Find("price").ToString(), error.what()}),
                                 error);
        }
        return info;
    }
    return {};
}

// ---- balances ---------------------------------------------------------------------------------

void GemsScreen::OnAssetUpdate(const Json&) {
    auto* context = _context.Get();
    if (!context)
        return;
    const std::string tag = _client->Config().GemsTag;
    // Counting starts from the number on show and not from the last known balance, so an update
    // that arrives during a count goes on from where the label stands. A label of "1 250" and a
    // balance of 1350 count from 1250 up to 1350.
    const std::int64_t shown =
        context->ContainsKey(tag) ? ShownAmount(context->Get(tag).ToText()) : 0;
    const std::int64_t gems = _user->Gems();
    _gemsCounter.CountTo(*context, shown, gems, _client->Config().CounterDuration);
    // Only a balance above the highest one seen in this show plays the sound; spending gems is
    // silent.
    if (gems > _previousGems) {
        _previousGems = gems;
        _sounds->PlaySound(ClientSounds::GEMS);
    }
}

// ---- the special offer ------------------------------------------------------------------------

void GemsScreen::ShowSpecial() {
    const Config& config = _client->Config();
    // The empty case must leave here, because the upper bound of the draw below is the size minus
    // one.
    if (!config.SpecialsState || _specials.Size() == 0)
        return;
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, _specials.Size() - 1);
    Json offer = _specials[pick(random)];
    const std::string store = StoreId(offer);
    Json entry;
    for (const Json& listed : _purchases.Elements())
        if (listed.IsObject() && listed.Has("id") && listed["id"].AsString() == store)
            entry = listed;
    // The offer needs a price from the store, so one the store didn't list is reported and not
    // shown.
    if (!entry) {
        _stats->LogException(Utils::Format("Purchase for special is not found: {0}", {store}),
                             std::runtime_error("Special show failed"));
        return;
    }
    // Without a saved time the value is 0, the start of 1970, which is long enough ago for an
    // ordinary timeout to have passed.
    const auto last = Utils::UnixTimeToDateTime(Settings::Load<int>(SPECIAL_TIME_KEY, 0));
    // The cast drops part minutes: with a timeout of 60, an offer shown 59 minutes and 59 seconds
    // ago still counts as 59 and holds this one back.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(Utils::LocalNow() - last);
    if (minutes.count() < config.SpecialsTimeout)
        return;
    int timer = DEFAULT_SPECIAL_TIMER;
    // Only plain digits set the timer: "300" gives 300, while "5m" or a missing "d" falls back to
    // the default.
    if (Json d = offer.Find("d"); !(d && d.IsString() && ReadWhole(d.AsString(), timer)))
        timer = DEFAULT_SPECIAL_TIMER;
    long long count = -1;
    if (Json assets = offer.Find("a"); assets && assets.IsArray())
        for (const Json& asset : assets.Elements())
            if (asset.IsObject() && asset.Has("id") && asset["id"].AsInt() == GEMS_ASSET) {
                count = asset["c"].AsInt64();
                break;
            }
    const std::string id = offer["id"].AsString();
    Json data = Json::Object(
        {{"icon", offer.Find("u") ? offer["u"].AsString() : ""},
         {"text", offer.Find("n") ? offer["n"].AsString() : ""},
         {"count", Utils::Format("{0} {1}", {std::to_string(count),
                                             engine::Services::Get<Localization>()->GetPlural(
                                                 count, Localizations::Assets::PIECES)})},
         {"price", entry["price"].AsString()},
         {"asset", "0"},
         {"value", ""},
         {"timer", timer},
         {"id", id},
         {"purchase", store}});
    // The key holds the offer's id, so each offer is remembered separately and its paywall opens
    // once.
    const std::string key = Utils::Format(config.SpecialKeysMask, {id});
    const bool shown = Settings::Load<bool>(key, false);
    Settings::Save(key, true);
    if (shown)
        return;
    // The time is saved only when an offer is really shown, so drawing one the player has already
    // seen doesn't start the timeout again.
    Settings::Save(SPECIAL_TIME_KEY,
                   static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())));
    auto weak = WeakThis<GemsScreen>();
    _popup->Custom(config.PaywallPopup, data, PopupTransition::DEFAULT, true, [weak](Json result) {
        auto self = weak.Lock();
        // A text result is taken as the store id to buy; closing the paywall without one buys
        // nothing.
        if (!self || !result || !result.IsString())
            return;
        const std::string product = result.AsString();
        // The purchase starts after BUY_DELAY and goes through Buy, so it follows the same choice
        // of route as a pack from the list.
        self->_exec->RunAfterDelay(BUY_DELAY, [weak, product] {
            if (auto me = weak.Lock())
                me->Buy(product);
        });
    });
}

// ---- helpers ----------------------------------------------------------------------------------

void GemsScreen::SetOverlay(bool value) {
    // The flag is a count shared with other overlays: this screen holds at most one of it.
    if (value == _overlay)
        return;
    _overlay = value;
    _client->Config().SetIsOverlay(value);
}

void GemsScreen::LogEvent(const std::string& action, const std::string& label) {
    _stats->LogEvent(CATEGORY, action, label, 0);
}

std::string GemsScreen::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}
