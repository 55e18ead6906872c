#pragma once
// The gift popup ({"id": receiver}): the asset groups and their products, through which the
// player gives one piece of an item held twice or more ("CSA" to a friend, else "AG"), buys a
// product as a gift ("GP"), or, to a friend, sends gems ("CSA" with asset 10).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/IProductItem.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class Navigator;
class Popup;
class Scroller;
class Stats;
class User;

namespace engine {
class GameObject;
class TextInput;
}  // namespace engine

class GiftPopupView : public CustomPopupView {};

class GiftPopupController : public CustomPopupController, public IProductItem {
public:
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr int PRODUCT_HEIGHT = 192;
    static constexpr int PRODUCT_BUNDLE_HEIGHT = 416;
    static constexpr int MIN_GEMS_BALANCE = 25;
    static constexpr int MIN_GEMS_COUNT = 1;
    static constexpr int MAX_GEMS_COUNT = 10000;
    static constexpr int BUNDLES_SPACING = 128;
    static constexpr int ITEMS_SPACING = 40;
    static constexpr float CHECK_INPUT_DELAY = 0.5f;
    const engine::Vector2 OFFSET_MIN_PRODUCTS{-32, 32};
    const engine::Vector2 OFFSET_MAX_PRODUCTS{0, -144};
    const engine::Vector2 OFFSET{0, -544};

    // Set in the popup's template.
    engine::Weak<Scroller> List;
    std::shared_ptr<const engine::Prefab> PrefabGroup;
    std::shared_ptr<const engine::Prefab> PrefabProduct;
    std::shared_ptr<const engine::Prefab> PrefabProductBundle;

    // ---- IProductItem
    void Send(int asset) override;
    void Buy(int product) override;
    void Preview(int) override {}
    void Preview(int, int) override {}
    int GetAssetCount(int id) override;
    bool IsGiftOwner() const override { return true; }

    void OpenGroup(int group);
    void LoadGroups();
    void OpenGems();
    void OnChangeCount(const std::string& text);
    void ChangeGems(int step);
    void SendGems();

    int GemsCount() const { return _gemsCount; }
    bool IsContactGift() const { return _isContactGift; }
    AssetsListMode ListMode() const { return _listMode; }
    const Json& ListData() const { return _listData; }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    bool IsContactsUser();
    static bool IsFriend(const Json& contacts, std::int64_t id);
    void OnContacts(const Json& reply);
    void OnLoadList(const Json& reply);
    void WithCatalogue();
    void SwitchGemsGift(bool value);
    void ShowList(const std::shared_ptr<const engine::Prefab>& prefab, int spacing);
    int RowHeight(int index) const;
    void OnFill(int index, engine::GameObject* view);
    void SendGift(const std::string& code, Json params, bool isClearCache);
    void OnGiftReply(const Json& reply, bool isClearCache);
    void SetGemsField(int count);
    // The player may leave the table without a loss: the game is over or not begun, or the
    // player only watches.
    bool CanLeaveTableFreely() const;
    void ExitFromGame();
    std::int64_t Receiver() const;
    std::string Text(const std::string& key) const;

    Stats* _stats = nullptr;
    Caches* _caches = nullptr;
    Connector* _connector = nullptr;
    Client* _client = nullptr;
    Loader* _loader = nullptr;
    Navigator* _navigator = nullptr;
    Popup* _popup = nullptr;
    Exec* _exec = nullptr;
    User* _user = nullptr;
    engine::Weak<DataBindContext> _context;
    engine::Weak<engine::TextInput> _gemsInput;
    engine::Weak<engine::GameObject> _listRect;
    int _gemsCount = 10;
    int _checkCoroutine = -1;
    bool _isContactGift = false;
    AssetsListMode _listMode = AssetsListMode::GROUPS;
    bool _isBundlesProducts = false;
    Json _dataCache = Json::Array();
    Json _listData = Json::Array();
    int _fillHandler = 0;
};
