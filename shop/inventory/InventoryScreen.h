#pragma once
// The inventory ("Inventory"): the item groups with how many of their items the player owns,
// then one group's items. A tap on an owned item asks the lobby to select it ("AS"); the lobby
// announces every change by the pushes "AS" and "AD". An item the player does not own leads to
// the shop on its group. The switch "show_all" chooses whether unowned items are listed.

#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "shop/store/AssetsCatalog.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"

class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class Popup;
class Scroller;
class Sounds;
class Stats;
class ToggleButton;
class User;

namespace engine {
class GameObject;
}

class InventoryView : public ScreenView {
public:
    std::string Name() const override;
};

class InventoryScreen : public ScreenController, public IAuthAction {
public:
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr const char* SHOW_ALL = "show_all";
    static constexpr const char* CATEGORY = "Inventory";

    // Set in the screen's template.
    engine::Weak<Scroller> GroupsList;
    engine::Weak<Scroller> AssetsList;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void OnHide() override;
    void AuthComplete() override;

    void OpenGroup(int id, int type);
    void CustomBack();
    void OnShowAll(int state);
    void Select(int id);
    void Preview(int groupId, int id);
    // Whether the app has the item's icon; otherwise asks to update the app and answers false.
    bool CheckAssetExist(bool isExists);

    AssetsListMode ListMode() const { return _listMode; }
    const Json& ListData() const { return _listData; }
    int GroupId() const { return _groupId; }

private:
    void RequestAssets();
    void OnLoadList(const Json& reply);
    void LoadGroups();
    void OnFill(int index, engine::GameObject* view);
    void OnAssetSelected(const Json& data);
    void OnAssetDeselected(const Json& data);
    void OnSelectReply(const Json& reply, int id);
    void Attach();
    void Detach();
    void LogEvent(const std::string& action, const std::string& label = "");
    std::string Text(const std::string& key) const;

    engine::Weak<ToggleButton> _allToggle;
    engine::Weak<InventoryView> _view;
    engine::Weak<DataBindContext> _context;
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Stats* _stats = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    User* _user = nullptr;
    Exec* _exec = nullptr;
    Popup* _popup = nullptr;
    Sounds* _sounds = nullptr;
    Json _listData = Json::Array();
    Json _dataCache = Json::Array();
    AssetsListMode _listMode = AssetsListMode::GROUPS;
    int _groupId = -1;
    int _groupType = -1;
    int _requestId = -1;
    bool _isShowAll = true;
    Json _data;
    bool _isInformed = false;
    bool _isPrepared = false;
    bool _isAttached = false;
    int _groupsFill = 0, _assetsFill = 0, _toggleHandler = 0;
};
