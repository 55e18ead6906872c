/*
 * Runs the shop as two lists that share one array, _listData: the groups, then the products of an
 * opened group. _listMode and _isBundlesProducts tell RowHeight and OnFill how to read that array,
 * so they are set before a list is initialised. UseCatalogue rebuilds the groups from _dataCache
 * and may go straight on into the group named by _data. A purchase runs from Buy through a
 * confirmation and a request to OnBuyProduct. Dialog, request and list callbacks hold weak
 * references, since they can be called after the screen is gone.
 */
#include "shop/store/ShopScreen.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"
#include "shop/store/CatalogueRows.h"
#include "shop/store/ShopReplies.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"

// Sections: showing and hiding, the catalogue, the lists, balances, buying, previews, back.

std::string ShopView::Name() const {
    return ScreensNames::SHOP;
}

// ---- showing and hiding -----------------------------------------------------------------------

void ShopScreen::OnStartShow(Json data) {
    // One-time setup: the tags come from the client's config, and _balances.Show below runs after
    // they are set on the first show too.
    if (!_isPrepared) {
        _isPrepared = true;
        _view = engine::Weak<ShopView>(GetComponent<ShopView>());
        Prepare();
        _balances.SetTags(_client->Config());
    }
    // Replaced on every show, so data from an earlier visit cannot steer this one; LoadGroups,
    // ReturnToInventory and CustomBack read it later.
    _data = data;
    auto* context = Context();
    context->Set("header", Text(Localizations::Assets::SHOP_HEADER));
    _balances.Show(context, *_user);
}

void ShopScreen::OnShowed() {
    OpenCatalogue(ScreensNames::SHOP);
}

Scroller* ShopScreen::ItemsList() const {
    return ProductsList.Get();
}

void ShopScreen::Attach() {
    // Drops the earlier subscriptions first, so attaching twice does not leave two fill listeners,
    // of which only the last id would be remembered.
    Detach();
    auto weak = WeakThis<ShopScreen>();
    _connector->Use(Connector::USER)
        ->On(BaseCommands::SILENT_ASSET_UPDATE,
             shopreplies::Push(weak, &ShopScreen::OnAssetUpdated), true, this);
    // Just a flag, not an id: the push is removed by its command and the owner passed to
    // Use(...)->On, so Detach only needs to know that it was added.
    _pushHandler = 1;
    // Both lists share these two callbacks; which kind of row is meant is decided by _listMode at
    // the time of the call.
    auto height = [weak](int index) {
        auto self = weak.Lock();
        return self ? self->RowHeight(index) : ITEM_HEIGHT;
    };
    auto fill = [weak](int index, engine::GameObject* view) {
        if (auto self = weak.Lock())
            self->OnFill(index, view);
    };
    if (auto* list = GroupsList.Get()) {
        list->OnHeight = height;
        _groupsFill = list->OnFill.AddListener(fill);
    }
    if (auto* list = ProductsList.Get()) {
        list->OnHeight = height;
        _productsFill = list->OnFill.AddListener(fill);
    }
}

void ShopScreen::Detach() {
    // Can be called at any time and repeatedly: the flag and the listener ids are zero when
    // nothing is attached, and each list may already be gone.
    if (_pushHandler != 0 && _connector)
        _connector->Use(Connector::USER)->Off(BaseCommands::SILENT_ASSET_UPDATE, this);
    _pushHandler = 0;
    if (auto* list = GroupsList.Get(); list && _groupsFill != 0) {
        list->OnFill.RemoveListener(_groupsFill);
        list->OnHeight = nullptr;
    }
    if (auto* list = ProductsList.Get(); list && _productsFill != 0) {
        list->OnFill.RemoveListener(_productsFill);
        list->OnHeight = nullptr;
    }
    // Cleared even when a list no longer exists, so a stale id is never used on a later list.
    _groupsFill = _productsFill = 0;
}

void ShopScreen::AuthComplete() {
    _balances.Show(Context(), *_user);
    RequestAssets();
}

// ---- the catalogue ----------------------------------------------------------------------------

void ShopScreen::UseCatalogue() {
    // The cache is pruned before LoadGroups lists it, so a group without products gets no row.
    AssetsCatalog::DropEmptyGroups(_dataCache);
    LoadGroups();
}

// ---- the lists --------------------------------------------------------------------------------

void ShopScreen::LoadGroups() {
    LogEvent("Load groups");
    auto* context = Context();
    context->Set("header", Text(Localizations::Assets::SHOP_HEADER));
    context->Set("groups", true);
    context->Set("products", false);
    // The mode changes together with the data, ahead of InitData, because row heights and fills
    // depend on both.
    _listMode = AssetsListMode::GROUPS;
    // Groups named in the config's ShopGroupsNotShow are passed along to be left out; OpenGroup
    // does not consult that setting.
    _listData = AssetsCatalog::ListGroups(_dataCache, _client->Config().ShopGroupsNotShow);
    if (_listData.Size() > 0)
        if (auto* list = GroupsList.Get())
            list->InitData(static_cast<int>(_listData.Size()), false);
    // The data stays: every new catalogue opens the inventory's group again.
    if (_data && _data.IsObject() && _data.Has("g"))
        OpenGroup(_data["g"].AsInt());
}

void ShopScreen::OpenGroup(int id) {
    LogEvent("Open group", std::to_string(id));
    OpenProducts(id, AssetsCatalog::GroupProducts(_dataCache, id, true));
}

void ShopScreen::OpenProducts(int id, Json products) {
    // Set first, since the padding, spacing and row template below, and later RowHeight and
    // OnFill, all follow from it.
    _isBundlesProducts = id == static_cast<int>(InventoryGroup::BUNDLES);
    auto* list = ProductsList.Get();
    if (list) {
        list->TopPadding = _isBundlesProducts ? BUNDLES_TOP : PRODUCTS_TOP;
        list->ItemSpacing = _isBundlesProducts ? BUNDLES_SPACING : PRODUCTS_SPACING;
    }
    auto* context = Context();
    context->Set("header", Text(Utils::Format(Localizations::Assets::ASSET_GROUP_NAME_MASK,
                                              {std::to_string(id)})));
    context->Set("groups", false);
    context->Set("products", true);
    _listMode = AssetsListMode::PRODUCTS;
    _listData = std::move(products);
    if (_listData.Size() > 0) {
        // Sorting changes _listData itself, so row index i in OnFill is the i-th product in "s"
        // order. It has to happen before the list is told to show its rows.
        AssetsCatalog::StableSort(_listData, "s");
        if (list) {
            // The template is switched before the views are refreshed, as bundle rows and plain
            // rows use different prefabs.
            list->RowTemplate = _isBundlesProducts ? PrefabProductBundle : PrefabProduct;
            list->RefreshViews(static_cast<int>(_listData.Size()));
            list->InitData(static_cast<int>(_listData.Size()), false);
        }
    }
    InformPreview();
}

int ShopScreen::RowHeight(int) const {
    // Both conditions matter: _isBundlesProducts keeps its value after a return to the groups.
    // With it still true, a group row is 192 high, while a bundle row in PRODUCTS mode is 416.
    return _listMode == AssetsListMode::PRODUCTS && _isBundlesProducts ? PRODUCT_BUNDLE_HEIGHT
                                                                       : ITEM_HEIGHT;
}

void ShopScreen::OnFill(int index, engine::GameObject* view) {
    // The last argument fills a product row; it passes the bundle flag along, so the row is filled
    // to suit the template chosen in OpenProducts.
    cataloguerows::Fill(this, _listData, _listMode, index, view,
                        [this](engine::GameObject& row, const Json& record) {
                            cataloguerows::FillProduct(this, row, record, _isBundlesProducts);
                        });
}

// ---- balances ---------------------------------------------------------------------------------

void ShopScreen::OnAssetUpdated(const Json& data) {
    // The push carries [asset, new amount]; the amount is read as 64 bits, the asset id as int.
    const int asset = data[0].AsInt();
    const std::int64_t value = data[1].AsInt64();
    LogEvent("Asset update", std::to_string(asset), value);
    // Any other asset: the catalogue's counts are stale now.
    if (!_balances.CountTo(Context(), asset, value, _client->Config().CounterDuration, *_sounds))
        AssetsCatalog::Clear(*_user);
}

// ---- buying -----------------------------------------------------------------------------------

void ShopScreen::Buy(int product) {
    LogEvent("Buy product attempt", std::to_string(product));
    // The row hands over a product id rather than an index, so the lookup still finds the product
    // if sorting or a reload has moved it.
    int index = Utils::FindItem(_listData, "id", product);
    if (index < 0) {
        // The list changed under the row (a newer catalogue): nothing to buy from it.
        engine::Services::Get<Notice>()->Info(
            Frontend::ErrorText(Connector::USER, BaseErrors::PRODUCT_NOT_AVAILABLE), nullptr);
        return;
    }
    const std::string name = _listData[static_cast<std::size_t>(index)]["n"].AsString();
    auto weak = WeakThis<ShopScreen>();
    _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM),
                   Utils::Format(Text(BaseLocalizations::Common::CONFIRM_BUY_MASK), {name}),
                   Text(BaseLocalizations::Buttons::NO_YES), [weak, product](int button) {
                       // The dialog can outlive the screen, so the answer is dropped when the lock
                       // fails. Zero or a negative button counts as a refusal, and nothing is
                       // sent.
                       auto self = weak.Lock();
                       if (!self)
                           return;
                       if (button <= 0) {
                           self->LogEvent("Buy product canceled", std::to_string(product));
                           return;
                       }
                       // The loader stays up during the request; OnBuyProduct is what hides it,
                       // for success and failure alike.
                       self->_loader->Loading(self->Text(BaseLocalizations::Common::WAIT), false,
                                              false);
                       self->_connector->Use(Connector::USER)
                           ->SendRequest(
                               BaseCommands::BUY_PRODUCT, Json::Array({product}),
                               [weak, product](Json reply) {
                                   if (auto me = weak.Lock())
                                       me->OnBuyProduct(reply, product);
                               },
                               true);
                   });
}

void ShopScreen::OnBuyProduct(const Json& reply, int product) {
    // Hidden before the reply is examined, because every branch below returns on its own and each
    // may open a dialog or popup.
    _loader->Hide(nullptr);
    auto weak = WeakThis<ShopScreen>();
    // For a captcha the repeated reply comes back to this same method with the same product, so
    // the purchase is finished by that later call.
    RequestCheck check = _connector->IsRequestValidated(
        reply, shopreplies::Again(weak, &ShopScreen::OnBuyProduct, product), false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        _sounds->PlaySound(ClientSounds::SPEND);
        LogEvent("Buy product success");
        LogEvent("Attempt return to Inventory");
        // The player chooses: a refusal leaves the shop open on its current list, a confirmation
        // goes through ReturnToInventory.
        _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM),
                       Text(Localizations::Shop::RETURN_TO_INVENTORY),
                       Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                           auto self = weak.Lock();
                           if (!self)
                               return;
                           if (button <= 0) {
                               self->LogEvent("Return to Inventory canceled");
                               return;
                           }
                           self->LogEvent("Return to Inventory confirm");
                           self->ReturnToInventory();
                       });
        return;
    }
    const std::string code = shopreplies::Code(reply);
    LogEvent("Buy product fail", code);
    // A shortage of the paying asset leads to an offer instead of an error popup; the other codes
    // get their error text.
    if (code == BaseErrors::PRODUCT_NOT_ENOUGH_ASSET) {
        OfferGems();
        return;
    }
    shopreplies::ShowError(code);
}

void ShopScreen::ReturnToInventory() {
    // Data received on opening is handed back to the previous screen; without it there is nothing
    // to return, so the inventory is opened by name.
    if (_data && !_data.IsNull())
        _navigator->ScreenBack(_data, ScreenTransition::BACK);
    else
        Screen(ScreensNames::INVENTORY);
}

// ---- previews ---------------------------------------------------------------------------------

void ShopScreen::Send(int) {}

int ShopScreen::GetAssetCount(int) {
    // The same answer for every id: no count is looked up here.
    return -1;
}

void ShopScreen::Preview(int group, int asset) {
    shopreplies::PreviewGroupAsset(*_popup, _client->Config(), _user->ID(), group, asset);
}

void ShopScreen::Preview(int asset) {
    // Without a group there is no choice of popup: the general asset preview opens, with the asset
    // under "id".
    _popup->Custom(_client->Config().PreviewAssetPopup, Json::Object({{"id", asset}}),
                   PopupTransition::DEFAULT, true, nullptr);
}

// ---- back -------------------------------------------------------------------------------------

void ShopScreen::CustomBack() {
    // A shop opened with data leaves at once from the products. Going to LoadGroups instead would
    // reopen group "g" and keep the player there, so the groups are reached this way only when no
    // data is held. From the groups, back leaves the screen.
    if (_listMode == AssetsListMode::PRODUCTS) {
        if (_data && !_data.IsNull())
            _navigator->ScreenBack(_data, ScreenTransition::BACK);
        else
            LoadGroups();
    } else if (_listMode == AssetsListMode::GROUPS) {
        Back();
    }
}
