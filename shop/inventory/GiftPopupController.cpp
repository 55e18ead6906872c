/*
 * Carries the gift popup from an asset catalogue to a sent gift. Opening takes the catalogue from
 * the user's cache or from the server, and both ways meet in WithCatalogue, which lists the
 * groups; opening a group refills the same scroller with its products. Items, products and gems
 * all leave through SendGift, and OnGiftReply closes the popup once the reply is accepted.
 * _isContactGift, found from the contacts list, picks the command for an item and the layout of
 * the groups page. Replies, timers and dialogs hold the controller weakly, because it can be gone
 * before they fire.
 */
#include "shop/inventory/GiftPopupController.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "shop/store/CatalogueRows.h"
#include "shop/store/ShopReplies.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/UIController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

// Sections: opening, the friend test, the lists, gifts, the gems count, the gems store.

namespace {

// A whole number in the 32-bit range, read in one pass: an optional '-' and digits only.
std::optional<int> ParseCount(const std::string& text) {
    // A leading '+' is read as well, so "+7" gives 7. Empty text or a lone sign has no digits and
    // gives no value.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // The limit is one above the int maximum because the sign is not applied yet: the digits
        // of "-2147483648" must get through, and the range test below then turns away a positive
        // 2147483648. Stopping inside the loop also keeps value far from 64-bit overflow, however
        // long the text is.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// ---- opening ----------------------------------------------------------------------------------

void GiftPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _caches = engine::Services::Get<Caches>();
    _connector = engine::Services::Get<Connector>();
    _client = engine::Services::Get<Client>();
    _loader = engine::Services::Get<Loader>();
    _navigator = engine::Services::Get<Navigator>();
    _popup = engine::Services::Get<Popup>();
    _exec = engine::Services::Get<Exec>();
    _user = engine::Services::Get<User>();
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    if (auto* input = GetComponentInChildren<engine::TextInput>(true)) {
        _gemsInput = engine::Weak<engine::TextInput>(input);
        // The listeners capture a weak reference, not this, so an event that comes after the
        // controller is gone does nothing.
        auto weak = WeakThis<GiftPopupController>();
        input->onValueChanged.AddListener([weak](const std::string& text) {
            if (auto self = weak.Lock())
                self->OnChangeCount(text);
        });
    }
    if (auto* list = List.Get())
        _listRect = list->gameObject()->WeakThis();
    SetGemsField(_gemsCount);
    // This needs _user and _connector, so it follows the service lookups. False can also mean that
    // the contacts are not loaded yet; OnContacts then sets the flag again from the reply.
    _isContactGift = IsContactsUser();
    if (auto* list = List.Get()) {
        auto weak = WeakThis<GiftPopupController>();
        _fillHandler = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
        list->OnHeight = [weak](int index) {
            auto self = weak.Lock();
            return self ? self->RowHeight(index) : ITEM_HEIGHT;
        };
    }
    if (auto* context = _context.Get())
        context->Set("gems", Utils::FormatWithSpaces(_user->Gems()));
}

void GiftPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Send gift", "", 0);
    SetLazyClose();
    // Only a missing cache leads to a request. The loading cover then stays up until OnLoadList
    // takes it down.
    if (!AssetsCatalog::IsCached(*_user)) {
        _loader->Loading(Text(BaseLocalizations::Common::LOADING), false, true);
        auto weak = WeakThis<GiftPopupController>();
        _connector->Use(Connector::USER)
            ->SendRequest(BaseCommands::GET_ASSETS,
                          shopreplies::Again(weak, &GiftPopupController::OnLoadList), true);
        return;
    }
    _dataCache = AssetsCatalog::CachedCopy(*_user);
    WithCatalogue();
}

void GiftPopupController::OnLoadList(const Json& reply) {
    // The cover goes first, before the reply is judged, so a refused reply does not leave it on
    // the screen.
    _loader->Hide(nullptr);
    if (!shopreplies::Accept(
            *_connector, reply,
            shopreplies::Again(WeakThis<GiftPopupController>(), &GiftPopupController::OnLoadList)))
        return;
    _dataCache = reply;
    // The cache is given the catalogue before WithCatalogue drops the empty groups, which is why
    // the cached path goes through WithCatalogue too.
    AssetsCatalog::Store(*_user, reply);
    WithCatalogue();
}

void GiftPopupController::WithCatalogue() {
    AssetsCatalog::DropEmptyGroups(_dataCache);
    LoadGroups();
}

std::int64_t GiftPopupController::Receiver() const {
    return Data["id"].AsInt64();
}

// ---- the friend test --------------------------------------------------------------------------

bool GiftPopupController::IsFriend(const Json& contacts, std::int64_t id) {
    // Both the type and the id must match. A receiver who is in the contacts under another type is
    // not a friend here, and an empty list gives false.
    for (const Json& contact : contacts.Elements())
        if (contact["t"].AsInt() == static_cast<int>(ContactsListType::FRIEND) &&
            contact["id"].AsInt64() == id)
            return true;
    return false;
}

bool GiftPopupController::IsContactsUser() {
    Json contacts = _user->ContactsList();
    // An empty list is taken as not loaded yet: the answer is false for the moment and a request
    // goes out. A player who has no contacts therefore asks the server again each time a popup is
    // initialised.
    if (contacts.Size() > 0)
        return IsFriend(contacts, Receiver());
    auto weak = WeakThis<GiftPopupController>();
    _connector->Use(Connector::USER)
        ->SendRequest(BaseCommands::CONTACTS_LIST,
                      shopreplies::Again(weak, &GiftPopupController::OnContacts), true);
    return false;
}

void GiftPopupController::OnContacts(const Json& reply) {
    _loader->Hide(nullptr);
    if (!shopreplies::Accept(
            *_connector, reply,
            shopreplies::Again(WeakThis<GiftPopupController>(), &GiftPopupController::OnContacts)))
        return;
    _user->ContactsListInited = true;
    // The contacts are expected as an array in the reply's first element. A reply of another shape
    // counts as an empty list, so the receiver is then no friend.
    Json contacts = reply.IsArray() && reply.Size() > 0 && reply[0].IsArray()
                        ? Tools::Clone(reply[0])
                        : Json::Array();
    _user->SetContactsList(contacts);
    _isContactGift = IsFriend(contacts, Receiver());
}

// ---- the lists --------------------------------------------------------------------------------

void GiftPopupController::LoadGroups() {
    _stats->LogEvent("Gift", "Load groups", "", 0);
    if (auto* context = _context.Get())
        context->Set("back", false);
    // The mode and the data are set before ShowList, because OnFill and RowHeight read them when
    // the list calls back.
    _listMode = AssetsListMode::GROUPS;
    _listData = AssetsCatalog::ListGroups(_dataCache, _client->Config().ShopGroupsNotShow);
    SwitchGemsGift(true);
    if (_listData.Size() > 0)
        ShowList(PrefabGroup, ITEMS_SPACING);
}

void GiftPopupController::OpenGroup(int group) {
    if (auto* context = _context.Get())
        context->Set("back", true);
    // Set before ShowList, since the flag picks the template and spacing here and the row height
    // in RowHeight. Bundle rows are 416 high with 128 between them, other products 192 with 40.
    _isBundlesProducts = group == static_cast<int>(InventoryGroup::BUNDLES);
    _listMode = AssetsListMode::PRODUCTS;
    _listData = AssetsCatalog::GroupProducts(_dataCache, group, false);
    SwitchGemsGift(false);
    if (_listData.Size() > 0) {
        AssetsCatalog::StableSort(_listData, "s");
        ShowList(_isBundlesProducts ? PrefabProductBundle : PrefabProduct,
                 _isBundlesProducts ? BUNDLES_SPACING : ITEMS_SPACING);
    }
}

void GiftPopupController::ShowList(const std::shared_ptr<const engine::Prefab>& prefab,
                                   int spacing) {
    auto* list = List.Get();
    if (!list)
        return;
    // One scroller serves groups, products and bundles in turn, so its spacing and template are
    // replaced before the views are refreshed and the new row count is given.
    list->ItemSpacing = spacing;
    list->RowTemplate = prefab;
    list->RefreshViews(static_cast<int>(_listData.Size()));
    list->InitData(static_cast<int>(_listData.Size()), false);
}

void GiftPopupController::SwitchGemsGift(bool value) {
    // The value is true for the groups page and false for a product page. The gems block needs
    // both the groups page and a friend as receiver, so any other case hides it.
    if (auto* context = _context.Get())
        context->Set("gems-gift", value && _isContactGift);
    auto* object = _listRect.Get();
    if (!object)
        return;
    auto* rect = object->TransformAs<engine::RectTransform>();
    if (value) {
        rect->SetOffsetMin({0, 0});
        // With the gems block shown the list's upper offset is -544 instead of -144, which leaves
        // 400 more units above it. For a receiver who is no friend the groups page keeps the same
        // upper offset as the products.
        rect->SetOffsetMax(_isContactGift ? OFFSET : OFFSET_MAX_PRODUCTS);
    } else {
        rect->SetOffsetMin(OFFSET_MIN_PRODUCTS);
        rect->SetOffsetMax(OFFSET_MAX_PRODUCTS);
    }
}

int GiftPopupController::RowHeight(int) const {
    // The mode is tested too because _isBundlesProducts keeps its value on the way back to the
    // groups. Without that test, group rows would be 416 high after a visit to the bundles, not
    // 192.
    return _listMode == AssetsListMode::PRODUCTS && _isBundlesProducts ? PRODUCT_BUNDLE_HEIGHT
                                                                       : ITEM_HEIGHT;
}

void GiftPopupController::OnFill(int index, engine::GameObject* view) {
    cataloguerows::Fill(this, _listData, _listMode, index, view,
                        [this](engine::GameObject& row, const Json& record) {
                            cataloguerows::FillProduct(this, row, record, _isBundlesProducts);
                        });
}

int GiftPopupController::GetAssetCount(int id) {
    return AssetsCatalog::AssetCount(_dataCache, id);
}

// ---- gifts ------------------------------------------------------------------------------------

void GiftPopupController::Send(int asset) {
    // The parameters are the same for both commands: the receiver, the asset and one piece. The
    // last argument has the cached catalogue cleared after success, because it holds the giver's
    // old piece count.
    SendGift(_isContactGift ? BaseCommands::CONTACT_SEND_ASSET : BaseCommands::ASSET_GIFT,
             Json::Array({Receiver(), asset, 1}), true);
}

void GiftPopupController::Buy(int product) {
    // Here the product comes before the receiver, the reverse of the order in Send, and the cached
    // catalogue is kept.
    SendGift(BaseCommands::GIFT_PRODUCT, Json::Array({product, Receiver()}), false);
}

void GiftPopupController::SendGift(const std::string& code, Json params, bool isClearCache) {
    _loader->Loading(Text(BaseLocalizations::Common::WAIT), false, true);
    // isClearCache travels with the callback, so nothing about the gift under way has to be stored
    // in the controller between request and reply.
    auto weak = WeakThis<GiftPopupController>();
    _connector->Use(Connector::USER)
        ->SendRequest(code, std::move(params),
                      shopreplies::Again(weak, &GiftPopupController::OnGiftReply, isClearCache),
                      true);
}

void GiftPopupController::OnGiftReply(const Json& reply, bool isClearCache) {
    _loader->Hide(nullptr);
    // A reply that is not accepted leaves the popup open and the cached catalogue as it was, so
    // the player can choose again.
    if (!shopreplies::Accept(*_connector, reply,
                             shopreplies::Again(WeakThis<GiftPopupController>(),
                                                &GiftPopupController::OnGiftReply, isClearCache)))
        return;
    // The giver's counts changed, so the next screen asks for the catalogue again.
    if (isClearCache)
        AssetsCatalog::Clear(*_user);
    Hide();
}

// ---- the gems count ---------------------------------------------------------------------------

void GiftPopupController::SetGemsField(int count) {
    if (auto* input = _gemsInput.Get())
        input->SetTextWithoutNotify(std::to_string(count));
}

void GiftPopupController::OnChangeCount(const std::string& text) {
    // Clearing the field schedules no correction of its own, which lets the player empty it and
    // type a new number. The 0 kept here is below MIN_GEMS_COUNT, so SendGems will not send it.
    if (text.empty()) {
        _gemsCount = 0;
        return;
    }
    auto value = ParseCount(text);
    if (!value)
        return;
    _gemsCount = *value;
    if (_gemsCount >= MIN_GEMS_COUNT && _gemsCount <= MAX_GEMS_COUNT)
        return;
    // Each edit that is out of range starts the half-second wait again, so the field is not
    // rewritten in the middle of typing. After the wait 20000 becomes 10000, and 0 becomes 1.
    _exec->Stop(_checkCoroutine);
    auto weak = WeakThis<GiftPopupController>();
    _checkCoroutine = _exec->RunAfterDelay(CHECK_INPUT_DELAY, [weak] {
        auto self = weak.Lock();
        if (!self)
            return;
        self->_checkCoroutine = -1;
        // The count is read when the timer fires, not when it was scheduled. If the player has
        // typed 50 in the meantime, the clamp leaves 50 alone.
        self->_gemsCount = std::clamp(self->_gemsCount, MIN_GEMS_COUNT, MAX_GEMS_COUNT);
        self->SetGemsField(self->_gemsCount);
    });
}

void GiftPopupController::ChangeGems(int step) {
    // The result below is clamped at once, so a correction still waiting has nothing left to do.
    _exec->Stop(_checkCoroutine);
    _checkCoroutine = -1;
    // The sum is taken in 64 bits because _gemsCount may still hold an uncorrected typed number.
    // With 2147483647 typed and a step of 1, an int would overflow, while this sum is clamped to
    // 10000.
    const std::int64_t count = static_cast<std::int64_t>(_gemsCount) + step;
    _gemsCount = static_cast<int>(std::clamp<std::int64_t>(count, MIN_GEMS_COUNT, MAX_GEMS_COUNT));
    SetGemsField(_gemsCount);
}

void GiftPopupController::SendGems() {
    // An emptied field or a count still waiting for its correction never goes out as typed.
    if (_gemsCount < MIN_GEMS_COUNT || _gemsCount > MAX_GEMS_COUNT) {
        _exec->Stop(_checkCoroutine);
        _checkCoroutine = -1;
        // The corrected count is only shown, not sent: the player sees the new number and has to
        // press again to agree to it.
        _gemsCount = std::clamp(_gemsCount, MIN_GEMS_COUNT, MAX_GEMS_COUNT);
        SetGemsField(_gemsCount);
        return;
    }
    // The test is on what remains after the gift. With 35 gems a gift of 10 passes, as 25 stay,
    // but a gift of 11 would leave 24 and brings up the dialog instead.
    if (_user->Gems() - _gemsCount >= MIN_GEMS_BALANCE) {
        SendGift(BaseCommands::CONTACT_SEND_ASSET,
                 Json::Array({Receiver(), AssetsCatalog::GEMS, _gemsCount}), true);
        return;
    }
    auto weak = WeakThis<GiftPopupController>();
    _popup->Dialog(Text(BaseLocalizations::Headers::WARNING),
                   Utils::Format(Text(Localizations::Assets::MIN_GEMS_INFO),
                                 {std::to_string(MIN_GEMS_BALANCE)}),
                   Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                       // Only a button index above 0 is consent. The lock is needed because the
                       // dialog can outlast this popup.
                       if (auto self = weak.Lock(); self && button > 0)
                           self->OpenGems();
                   });
}

// ---- the gems store ---------------------------------------------------------------------------

void GiftPopupController::OpenGems() {
    const Config& config = _client->Config();
    // In the game scene the store is reached by leaving the table, with a question first unless
    // leaving is free. Elsewhere the popup just hides and the gems screen opens without a change
    // of scene.
    if (_navigator->CurrentScene() == config.GameScene()) {
        if (CanLeaveTableFreely()) {
            ExitFromGame();
            return;
        }
        auto weak = WeakThis<GiftPopupController>();
        _popup->Dialog(Text(BaseLocalizations::Headers::CONFIRM),
                       Text(Localizations::Game::EXIT_CONFIRM),
                       Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                           if (auto self = weak.Lock(); self && button > 0)
                               self->ExitFromGame();
                       });
        return;
    }
    Hide();
    _navigator->SwitchBlock(false);
    _navigator->Screen(ScreensNames::GEMS, Json(), ScreenTransition::DEFAULT, true);
}

bool GiftPopupController::CanLeaveTableFreely() const {
    GameManager* manager = engine::Services::Get<Game>()->Manager();
    // A missing manager, UI or slots manager counts as not free, so when the state of the table is
    // unknown the player is asked before leaving.
    if (!manager)
        return false;
    if (manager->IsGameOver())
        return true;
    UIController* ui = manager->UI();
    SlotsManager* slots = ui ? ui->GetSlotsManager() : nullptr;
    return slots && slots->IsUserObserver();
}

void GiftPopupController::ExitFromGame() {
    _caches->ClearRuntimeCache();
    // The table is left before the scene goes, so its connection and queue do not outlive it.
    if (GameManager* manager = engine::Services::Get<Game>()->Manager()) {
        manager->Unsubscribe();
        manager->ExitClearing();
    }
    _navigator->SwitchBlock(false);
    const Config& config = _client->Config();
    // The menu scene receives two screen names joined by '|', the main screen first and the gems
    // screen second.
    _navigator->Scene(config.MenuScene(), true, false,
                      Utils::Format("{0}|{1}", {ScreensNames::MAIN, ScreensNames::GEMS}), false);
}

std::string GiftPopupController::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}
