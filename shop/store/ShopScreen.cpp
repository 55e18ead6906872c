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
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/BaseErrors.h"
#include "net/Connector.h"
#include "shop/store/GroupItemController.h"
#include "shop/store/ProductItemController.h"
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
    if (!_isPrepared) {
        _isPrepared = true;
        _view = engine::Weak<ShopView>(GetComponent<ShopView>());
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _connector = engine::Services::Get<Connector>();
        _loader = engine::Services::Get<Loader>();
        _stats = engine::Services::Get<Stats>();
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _user = engine::Services::Get<User>();
        _exec = engine::Services::Get<Exec>();
        _popup = engine::Services::Get<Popup>();
        _sounds = engine::Services::Get<Sounds>();
        _gemsCounter.SetTag(_client->Config().GemsTag);
        _pointsCounter.SetTag(_client->Config().PointsTag);
    }
    _data = data;
    auto* context = Context();
    context->Set("header", Text(Localizations::Assets::SHOP_HEADER));
    _previousGems = _user->Gems();
    _previousPoints = _user->Points();
    context->Set(_gemsCounter.Tag(), Utils::FormatWithSpaces(_previousGems));
    context->Set(_pointsCounter.Tag(), Utils::FormatWithSpaces(_previousPoints));
}

void ShopScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::SHOP);
    Attach();
    if (!AssetsCatalog::IsCached(*_user)) {
        RequestAssets();
    } else {
        _dataCache = AssetsCatalog::CachedCopy(*_user);
        AssetsCatalog::DropEmptyGroups(_dataCache);
        LoadGroups();
    }
    Signals::Subscribe(this);
}

void ShopScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    Detach();
    _listData = Json::Array();
    _dataCache = Json::Array();
    if (auto* list = GroupsList.Get())
        list->RecycleAll();
    if (auto* list = ProductsList.Get())
        list->RecycleAll();
}

void ShopScreen::Attach() {
    Detach();
    auto weak = WeakThis<ShopScreen>();
    _connector->Use(Connector::USER)
        ->On(
            BaseCommands::SILENT_ASSET_UPDATE,
            [weak](Json data) {
                if (auto self = weak.Lock())
                    self->OnAssetUpdated(data);
            },
            true, this);
    _pushHandler = 1;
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
    _groupsFill = _productsFill = 0;
}

void ShopScreen::AuthComplete() {
    if (auto* context = Context()) {
        _previousGems = _user->Gems();
        _previousPoints = _user->Points();
        context->Set(_gemsCounter.Tag(), Utils::FormatWithSpaces(_previousGems));
        context->Set(_pointsCounter.Tag(), Utils::FormatWithSpaces(_previousPoints));
    }
    RequestAssets();
}

// ---- the catalogue ----------------------------------------------------------------------------

void ShopScreen::RequestAssets() {
    auto weak = WeakThis<ShopScreen>();
    _loader->Request(
        Text(BaseLocalizations::Common::LOADING),
        [weak] {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_loader->Hide(nullptr);
            self->_connector->Use(Connector::USER)->CancelRequest(self->_requestId);
            self->_requestId = -1;
        },
        false);
    _requestId = _connector->Use(Connector::USER)
                     ->SendRequest(
                         BaseCommands::GET_ASSETS,
                         [weak](Json reply) {
                             if (auto self = weak.Lock())
                                 self->OnLoadList(reply);
                         },
                         true);
}

void ShopScreen::OnLoadList(const Json& reply) {
    _requestId = -1;
    _loader->Hide(nullptr);
    auto weak = WeakThis<ShopScreen>();
    RequestCheck check = _connector->IsRequestValidated(
        reply,
        [weak](Json again) {
            if (auto self = weak.Lock())
                self->OnLoadList(again);
        },
        false);
    if (check == RequestCheck::CAPTCHA)
        return;  // the repeated request's reply comes back here
    if (check == RequestCheck::ERROR) {
        shopreplies::ShowError(reply);
        return;
    }
    _dataCache = reply;
    AssetsCatalog::Store(*_user, reply);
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
    _listMode = AssetsListMode::GROUPS;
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
        AssetsCatalog::StableSort(_listData, "s");
        if (list) {
            list->RowTemplate = _isBundlesProducts ? PrefabProductBundle : PrefabProduct;
            list->RefreshViews(static_cast<int>(_listData.Size()));
            list->InitData(static_cast<int>(_listData.Size()), false);
        }
    }
    if (!_isInformed) {
        _isInformed = true;
        engine::Services::Get<Notice>()->Info(Text(Localizations::Assets::PREVIEW), nullptr);
    }
}

int ShopScreen::RowHeight(int) const {
    return _listMode == AssetsListMode::PRODUCTS && _isBundlesProducts ? PRODUCT_BUNDLE_HEIGHT
                                                                       : ITEM_HEIGHT;
}

void ShopScreen::OnFill(int index, engine::GameObject* view) {
    if (index < 0 || static_cast<std::size_t>(index) >= _listData.Size() || !view)
        return;
    try {
        Json row = _listData[static_cast<std::size_t>(index)];
        if (_listMode == AssetsListMode::GROUPS) {
            if (auto* group = view->GetComponent<GroupItemController>())
                group->SetData(this, row);
        } else if (_listMode == AssetsListMode::PRODUCTS) {
            if (auto* product = view->GetComponent<ProductItemController>()) {
                if (_isBundlesProducts)
                    product->SetBundleData(this, row);
                else
                    product->SetData(this, row);
            }
        }
    } catch (const std::exception&) {
        // A record that cannot be shown leaves its row as it was; the others fill normally.
    }
}

// ---- balances ---------------------------------------------------------------------------------

void ShopScreen::OnAssetUpdated(const Json& data) {
    const int asset = data[0].AsInt();
    const std::int64_t value = data[1].AsInt64();
    LogEvent("Asset update", std::to_string(asset), value);
    const float duration = _client->Config().CounterDuration;
    if (asset == AssetsCatalog::GEMS) {
        _gemsCounter.CountTo(*Context(), _previousGems, value, duration);
        _previousGems = value;
    } else if (asset == AssetsCatalog::POINTS) {
        _pointsCounter.CountTo(*Context(), _previousPoints, value, duration);
        if (value > _previousPoints)
            _sounds->PlaySound(ClientSounds::CREDITS);
        _previousPoints = value;
    } else {
        // The catalogue's counts are stale now.
        AssetsCatalog::Clear(*_user);
    }
}

// ---- buying -----------------------------------------------------------------------------------

void ShopScreen::Buy(int product) {
    LogEvent("Buy product attempt", std::to_string(product));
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
                       auto self = weak.Lock();
                       if (!self)
                           return;
                       if (button <= 0) {
                           self->LogEvent("Buy product canceled", std::to_string(product));
                           return;
                       }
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
    _loader->Hide(nullptr);
    auto weak = WeakThis<ShopScreen>();
    RequestCheck check = _connector->IsRequestValidated(
        reply,
        [weak, product](Json again) {
            if (auto self = weak.Lock())
                self->OnBuyProduct(again, product);
        },
        false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::SUCCESS) {
        _sounds->PlaySound(ClientSounds::SPEND);
        LogEvent("Buy product success");
        LogEvent("Attempt return to Inventory");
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
    if (code == BaseErrors::PRODUCT_NOT_ENOUGH_ASSET) {
        LogEvent("Buy gems attempt");
        _popup->Dialog(Text(BaseLocalizations::Headers::WARNING),
                       Text(BaseLocalizations::Common::CONFIRM_GO_TO_BUY_HARD),
                       Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                           auto self = weak.Lock();
                           if (!self || button <= 0)
                               return;
                           self->LogEvent("Buy gems confirm");
                           self->Screen(ScreensNames::GEMS);
                       });
        return;
    }
    shopreplies::ShowError(code);
}

void ShopScreen::ReturnToInventory() {
    if (_data && !_data.IsNull())
        _navigator->ScreenBack(_data, ScreenTransition::BACK);
    else
        Screen(ScreensNames::INVENTORY);
}

// ---- previews ---------------------------------------------------------------------------------

void ShopScreen::Send(int) {}

int ShopScreen::GetAssetCount(int) {
    return -1;
}

void ShopScreen::Preview(int group, int asset) {
    const Config& config = _client->Config();
    switch (static_cast<InventoryGroup>(group)) {
        case InventoryGroup::FRAMES:
            _popup->Custom(config.ProfilePopup(),
                           Json::Object({{"asset", asset}, {"id", _user->ID()}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::SMILEYS:
            _popup->Custom(config.SmileysPopup, Json::Object({{"asset", asset}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::BONES:
            _popup->Custom(config.PreviewAssetPopup,
                           Json::Object({{"asset", asset}, {"id", asset}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::TABLES:
            _popup->Custom(config.PreviewTablePopup, Json::Object({{"asset", asset}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        default:
            break;
    }
}

void ShopScreen::Preview(int asset) {
    _popup->Custom(_client->Config().PreviewAssetPopup, Json::Object({{"id", asset}}),
                   PopupTransition::DEFAULT, true, nullptr);
}

// ---- back -------------------------------------------------------------------------------------

void ShopScreen::CustomBack() {
    if (_listMode == AssetsListMode::PRODUCTS) {
        if (_data && !_data.IsNull())
            _navigator->ScreenBack(_data, ScreenTransition::BACK);
        else
            LoadGroups();
    } else if (_listMode == AssetsListMode::GROUPS) {
        Back();
    }
}

// ---- helpers ----------------------------------------------------------------------------------

void ShopScreen::LogEvent(const std::string& action, const std::string& label, std::int64_t value) {
    _stats->LogEvent(CATEGORY, action, label, value);
}

std::string ShopScreen::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}
