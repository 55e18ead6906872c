#include "shop/inventory/InventoryScreen.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "shop/inventory/InventoryItemController.h"
#include "shop/store/GroupItemController.h"
#include "shop/store/ShopReplies.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"
#include "ui/ToggleButton.h"

// Sections: showing and hiding, the catalogue, the lists, selection, previews, back.

std::string InventoryView::Name() const {
    return ScreensNames::INVENTORY;
}

// ---- showing and hiding -----------------------------------------------------------------------

void InventoryScreen::OnStartShow(Json data) {
    if (!_isPrepared) {
        _isPrepared = true;
        _allToggle = engine::Weak<ToggleButton>(GetComponentInChildren<ToggleButton>(true));
        _view = engine::Weak<InventoryView>(GetComponent<InventoryView>());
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
    }
    _data = data;
    _context.Get()->Set("header", Text(Localizations::Assets::INVENTORY_HEADER));
}

void InventoryScreen::OnShowed() {
    _isShowAll = Settings::Load<bool>(SHOW_ALL, true);
    if (_isShowAll)
        if (auto* toggle = _allToggle.Get())
            toggle->SetState(1, true);  // before OnShowAll listens, so it does not run now
    _stats->LogScreen(ScreensNames::INVENTORY);
    Attach();
    if (!AssetsCatalog::IsCached(*_user)) {
        RequestAssets();
    } else {
        _dataCache = AssetsCatalog::CachedCopy(*_user);
        LoadGroups();
    }
    Signals::Subscribe(this);
}

void InventoryScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    Detach();
    _listData = Json::Array();
    _dataCache = Json::Array();
    if (auto* list = GroupsList.Get())
        list->RecycleAll();
    if (auto* list = AssetsList.Get())
        list->RecycleAll();
}

void InventoryScreen::Attach() {
    Detach();
    _isAttached = true;
    auto weak = WeakThis<InventoryScreen>();
    Connection* user = _connector->Use(Connector::USER);
    user->On(
        BaseCommands::ASSET_SELECTED,
        [weak](Json data) {
            if (auto self = weak.Lock())
                self->OnAssetSelected(data);
        },
        true, this);
    user->On(
        BaseCommands::ASSET_DESELECTED,
        [weak](Json data) {
            if (auto self = weak.Lock())
                self->OnAssetDeselected(data);
        },
        true, this);
    auto fill = [weak](int index, engine::GameObject* view) {
        if (auto self = weak.Lock())
            self->OnFill(index, view);
    };
    for (Scroller* list : {GroupsList.Get(), AssetsList.Get()}) {
        if (!list)
            continue;
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
        (list == GroupsList.Get() ? _groupsFill : _assetsFill) = list->OnFill.AddListener(fill);
    }
    if (auto* toggle = _allToggle.Get())
        _toggleHandler = toggle->OnStateChange.AddListener([weak](int state) {
            if (auto self = weak.Lock())
                self->OnShowAll(state);
        });
}

void InventoryScreen::Detach() {
    if (!_isAttached)
        return;
    _isAttached = false;
    Connection* user = _connector->Use(Connector::USER);
    user->Off(BaseCommands::ASSET_SELECTED, this);
    user->Off(BaseCommands::ASSET_DESELECTED, this);
    if (auto* list = GroupsList.Get()) {
        list->OnFill.RemoveListener(_groupsFill);
        list->OnHeight = nullptr;
    }
    if (auto* list = AssetsList.Get()) {
        list->OnFill.RemoveListener(_assetsFill);
        list->OnHeight = nullptr;
    }
    if (auto* toggle = _allToggle.Get())
        toggle->OnStateChange.RemoveListener(_toggleHandler);
    _groupsFill = _assetsFill = _toggleHandler = 0;
}

void InventoryScreen::AuthComplete() {
    RequestAssets();
}

// ---- the catalogue ----------------------------------------------------------------------------

void InventoryScreen::RequestAssets() {
    auto weak = WeakThis<InventoryScreen>();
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

void InventoryScreen::OnLoadList(const Json& reply) {
    _requestId = -1;
    _loader->Hide(nullptr);
    auto weak = WeakThis<InventoryScreen>();
    RequestCheck check = _connector->IsRequestValidated(
        reply,
        [weak](Json again) {
            if (auto self = weak.Lock())
                self->OnLoadList(again);
        },
        false);
    if (check == RequestCheck::CAPTCHA)
        return;
    if (check == RequestCheck::ERROR) {
        shopreplies::ShowError(reply);
        return;
    }
    _dataCache = reply;
    AssetsCatalog::Store(*_user, reply);
    LoadGroups();
}

// ---- the lists --------------------------------------------------------------------------------

void InventoryScreen::LoadGroups() {
    LogEvent("Load groups");
    auto* context = _context.Get();
    context->Set("toggle", false);
    context->Set("header", Text(Localizations::Assets::INVENTORY_HEADER));
    context->Set("groups", true);
    context->Set("assets", false);
    _listMode = AssetsListMode::GROUPS;
    _listData =
        AssetsCatalog::InventoryGroups(_dataCache, _client->Config().InventoryGroupsNotShow);
    if (_listData.Size() > 0)
        if (auto* list = GroupsList.Get())
            list->InitData(static_cast<int>(_listData.Size()), false);
    // The shop's hand-back opens its group once; later rebuilds show the groups.
    if (_data && _data.IsObject() && _data.Has("g")) {
        Json data = std::exchange(_data, Json());
        OpenGroup(data["g"].AsInt(), data.Has("t") ? data["t"].AsInt() : -1);
    }
}

void InventoryScreen::OpenGroup(int id, int type) {
    LogEvent("Open group", std::to_string(id));
    auto* context = _context.Get();
    context->Set("toggle", true);
    context->Set("header", Text(Utils::Format(Localizations::Assets::ASSET_GROUP_NAME_MASK,
                                              {std::to_string(id)})));
    context->Set("groups", false);
    context->Set("assets", true);
    _groupType = type;
    _listMode = AssetsListMode::ASSETS;
    _groupId = id;
    _listData =
        AssetsCatalog::GroupAssets(_dataCache, id, type, _user->AssetsSelected(), _isShowAll);
    if (_listData.Size() > 0)
        if (auto* list = AssetsList.Get())
            list->InitData(static_cast<int>(_listData.Size()), false);
    if (!_isInformed) {
        _isInformed = true;
        engine::Services::Get<Notice>()->Info(Text(Localizations::Assets::PREVIEW), nullptr);
    }
}

void InventoryScreen::OnFill(int index, engine::GameObject* view) {
    if (index < 0 || static_cast<std::size_t>(index) >= _listData.Size() || !view)
        return;
    try {
        Json row = _listData[static_cast<std::size_t>(index)];
        if (_listMode == AssetsListMode::GROUPS) {
            if (auto* group = view->GetComponent<GroupItemController>())
                group->SetData(this, row);
        } else if (auto* item = view->GetComponent<InventoryItemController>()) {
            item->SetData(this, row);
        }
    } catch (const std::exception&) {
        // A record that cannot be shown leaves its row as it was; the others fill normally.
    }
}

void InventoryScreen::OnShowAll(int state) {
    if (auto* list = AssetsList.Get())
        list->RecycleAll();
    _isShowAll = state == 1;
    Settings::Save(SHOW_ALL, _isShowAll);
    OpenGroup(_groupId, _groupType);
}

// ---- selection --------------------------------------------------------------------------------

void InventoryScreen::Select(int id) {
    LogEvent("Select asset", std::to_string(id));
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    auto weak = WeakThis<InventoryScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            BaseCommands::SELECT_ASSET, Json::Array({id}),
            [weak, id](Json reply) {
                if (auto self = weak.Lock())
                    self->OnSelectReply(reply, id);
            },
            true);
}

void InventoryScreen::OnSelectReply(const Json& reply, int id) {
    _loader->Hide(nullptr);
    auto weak = WeakThis<InventoryScreen>();
    RequestCheck check = _connector->IsRequestValidated(
        reply,
        [weak, id](Json again) {
            if (auto self = weak.Lock())
                self->OnSelectReply(again, id);
        },
        false);
    if (check != RequestCheck::ERROR)
        return;  // the pushes carry the change
    const std::string code = shopreplies::Code(reply);
    LogEvent("Select asset fail", code);
    shopreplies::ShowError(code);
}

void InventoryScreen::OnAssetSelected(const Json& data) {
    const std::int64_t id = data[0].AsInt64();
    const int index = Utils::FindItem(_listData, "id", id);
    if (index < 0)
        return;
    _listData[static_cast<std::size_t>(index)].Set("sl", true);
    if (auto* list = AssetsList.Get())
        list->UpdateVisible();
    Json selected = _user->AssetsSelected();
    selected.Add(Json::Object({{"id", id}, {"g", _groupId}}));
    _user->SetAssetsSelected(selected);
}

void InventoryScreen::OnAssetDeselected(const Json& data) {
    const std::int64_t id = data[0].AsInt64();
    const int index = Utils::FindItem(_listData, "id", id);
    if (index < 0)
        return;
    _listData[static_cast<std::size_t>(index)].Set("sl", false);
    if (auto* list = AssetsList.Get())
        list->UpdateVisible();
    Json selected = _user->AssetsSelected();
    const int at = Utils::FindItem(selected, "id", id);
    if (at >= 0)
        selected.RemoveAt(static_cast<std::size_t>(at));
    _user->SetAssetsSelected(selected);
}

bool InventoryScreen::CheckAssetExist(bool isExists) {
    if (isExists)
        return true;
    const std::string url = _client->Config().AppMarketUrl();
    _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM),
                   Text(Localizations::Assets::UPDATE_FOR_ASSET),
                   Text(BaseLocalizations::Buttons::NO_YES), [url](int button) {
                       if (button > 0)
                           engine::Engine::Current().device().OpenURL(url);
                   });
    return false;
}

// ---- previews ---------------------------------------------------------------------------------

void InventoryScreen::Preview(int groupId, int id) {
    const Config& config = _client->Config();
    switch (static_cast<InventoryGroup>(groupId)) {
        case InventoryGroup::FRAMES:
            _popup->Custom(config.ProfilePopup(),
                           Json::Object({{"asset", id}, {"id", _user->ID()}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::SMILEYS:
            _popup->Custom(config.SmileysPopup, Json::Object({{"asset", id}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::BONES:
            _popup->Custom(config.PreviewAssetPopup, Json::Object({{"asset", id}, {"id", id}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        case InventoryGroup::TABLES:
            _popup->Custom(config.PreviewTablePopup, Json::Object({{"asset", id}}),
                           PopupTransition::DEFAULT, true, nullptr);
            break;
        default:
            break;
    }
}

// ---- back -------------------------------------------------------------------------------------

void InventoryScreen::CustomBack() {
    if (_listMode == AssetsListMode::ASSETS)
        LoadGroups();
    else if (_listMode == AssetsListMode::GROUPS)
        Back();
    LogEvent("Back");
}

void InventoryScreen::LogEvent(const std::string& action, const std::string& label) {
    _stats->LogEvent(CATEGORY, action, label, 0);
}

std::string InventoryScreen::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}
