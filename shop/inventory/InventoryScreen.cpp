/*
 * Shows the inventory on two levels, the groups and then the assets of one group, and lets the
 * player select assets. OnStartShow prepares the screen once and keeps the incoming data, OnShowed
 * restores the show-all choice and opens the catalogue, and UseCatalogue starts at the groups.
 * Select only sends a request: the marks change when the server's pushes reach OnAssetSelected and
 * OnAssetDeselected, which update the open list and the user's own list of selected assets.
 * _listMode and _listData describe the level on view, and filling rows and going back both depend
 * on them.
 */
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
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "shop/inventory/InventoryItemController.h"
#include "shop/store/CatalogueRows.h"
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
    // The same screen can be shown many times, so the component lookups and Prepare run only on
    // the first showing. The data is replaced each time and waits for LoadGroups.
    if (!_isPrepared) {
        _isPrepared = true;
        _allToggle = engine::Weak<ToggleButton>(GetComponentInChildren<ToggleButton>(true));
        _view = engine::Weak<InventoryView>(GetComponent<InventoryView>());
        Prepare();
    }
    _data = data;
    _context.Get()->Set("header", Text(Localizations::Assets::INVENTORY_HEADER));
}

void InventoryScreen::OnShowed() {
    // A player with no saved choice starts with everything shown.
    _isShowAll = Settings::Load<bool>(SHOW_ALL, true);
    if (_isShowAll)
        if (auto* toggle = _allToggle.Get())
            toggle->SetState(1, true);  // before OnShowAll listens, so it does not run now
    OpenCatalogue(ScreensNames::INVENTORY);
}

Scroller* InventoryScreen::ItemsList() const {
    return AssetsList.Get();
}

void InventoryScreen::Attach() {
    // Removing the old listeners first keeps a repeated Attach from adding a second set, which
    // would handle each push twice. On the first call Detach returns at once.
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
    // One handler serves both lists, because OnFill takes its rows from _listData and _listMode
    // and does not need to know which scroller called.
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
    // The flag makes a second Detach do nothing, so listener ids already reset to 0 are not handed
    // to the lists again.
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

void InventoryScreen::UseCatalogue() {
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
        // The data is taken out of _data before the group opens, so coming back to the groups
        // finds it empty and stays there. {"g": 3, "t": 2} opens group 3 with type 2; without "t"
        // the type passed is -1.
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
    // The type and the group id are kept so that OnShowAll can build the same group again with the
    // other setting.
    _groupType = type;
    _listMode = AssetsListMode::ASSETS;
    _groupId = id;
    // The list reflects the selection and the show-all choice at this moment. A change of the
    // choice builds it anew, while a pushed selection only alters "sl" in the record concerned.
    _listData =
        AssetsCatalog::GroupAssets(_dataCache, id, type, _user->AssetsSelected(), _isShowAll);
    if (_listData.Size() > 0)
        if (auto* list = AssetsList.Get())
            list->InitData(static_cast<int>(_listData.Size()), false);
    InformPreview();
}

void InventoryScreen::OnFill(int index, engine::GameObject* view) {
    cataloguerows::Fill(this, _listData, _listMode, index, view,
                        [this](engine::GameObject& row, const Json& record) {
                            if (auto* item = row.GetComponent<InventoryItemController>())
                                item->SetData(this, record);
                        });
}

void InventoryScreen::OnShowAll(int state) {
    // The rows are recycled before the rebuild because the new list may be empty, and OpenGroup
    // then leaves the scroller alone. Without this step the rows of the old list would stay on the
    // screen.
    if (auto* list = AssetsList.Get())
        list->RecycleAll();
    // State 1 means show all, the same value that OnShowed gives the toggle.
    _isShowAll = state == 1;
    Settings::Save(SHOW_ALL, _isShowAll);
    OpenGroup(_groupId, _groupType);
}

// ---- selection --------------------------------------------------------------------------------

void InventoryScreen::Select(int id) {
    LogEvent("Select asset", std::to_string(id));
    // The cover stays up until OnSelectReply hides it. The id is bound into the callback, so the
    // reply handler knows which asset was asked for.
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    auto weak = WeakThis<InventoryScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(BaseCommands::SELECT_ASSET, Json::Array({id}),
                      shopreplies::Again(weak, &InventoryScreen::OnSelectReply, id), true);
}

void InventoryScreen::OnSelectReply(const Json& reply, int id) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(
        reply, shopreplies::Again(WeakThis<InventoryScreen>(), &InventoryScreen::OnSelectReply, id),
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
    // The record changes before UpdateVisible, so rows filled again from the list find the new
    // value and differ from the clone they hold.
    _listData[static_cast<std::size_t>(index)].Set("sl", true);
    if (auto* list = AssetsList.Get())
        list->UpdateVisible();
    Json selected = _user->AssetsSelected();
    // The entry takes its group from _groupId, the group opened last. The whole list is then set
    // back on the user, where the next OpenGroup reads it.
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
    // An asset that is not among the selected ones is no error: nothing is removed and the list is
    // set back as it was.
    if (at >= 0)
        selected.RemoveAt(static_cast<std::size_t>(at));
    _user->SetAssetsSelected(selected);
}

bool InventoryScreen::CheckAssetExist(bool isExists) {
    if (isExists)
        return true;
    // False tells the caller to stop, as the dialog now offers the update. The callback holds a
    // copy of the address and no reference to the screen, so the answer still works after the
    // screen has gone.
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
    shopreplies::PreviewGroupAsset(*_popup, _client->Config(), _user->ID(), groupId, id);
}

// ---- back -------------------------------------------------------------------------------------

void InventoryScreen::CustomBack() {
    // From the assets, back goes up one level to the groups; from the groups it leaves the screen.
    // The event is logged in both cases.
    if (_listMode == AssetsListMode::ASSETS)
        LoadGroups();
    else if (_listMode == AssetsListMode::GROUPS)
        Back();
    LogEvent("Back");
}
