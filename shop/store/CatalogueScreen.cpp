/*
 * Runs the shared life of a catalogue screen, from fetching services to letting go of its data
 * when it hides. Opening takes the catalogue from the user's cache or sends a request, and both
 * paths put it in _dataCache before calling UseCatalogue, which the concrete screen supplies.
 * Prepare has to come before the other steps, since they use the service pointers without testing
 * them. Hiding undoes the subscriptions and empties the lists, so each opening loads the catalogue
 * again.
 */
#include "shop/store/CatalogueScreen.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "shop/store/ShopReplies.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/Sounds.h"

void CatalogueScreen::Prepare() {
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

// Attach precedes LoadCatalogue because a cached catalogue reaches UseCatalogue within that same
// call, before OpenCatalogue returns.
void CatalogueScreen::OpenCatalogue(const char* screen) {
    _stats->LogScreen(screen);
    Attach();
    LoadCatalogue();
    Signals::Subscribe(this);
}

void CatalogueScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    Detach();
    // Both record arrays are emptied before the rows are recycled, and both lists are recycled
    // whichever mode is on show.
    _listData = Json::Array();
    _dataCache = Json::Array();
    if (auto* list = GroupsList.Get())
        list->RecycleAll();
    if (auto* list = ItemsList())
        list->RecycleAll();
}

void CatalogueScreen::LoadCatalogue() {
    if (!AssetsCatalog::IsCached(*_user)) {
        RequestAssets();
    } else {
        _dataCache = AssetsCatalog::CachedCopy(*_user);
        UseCatalogue();
    }
}

void CatalogueScreen::RequestAssets() {
    _assets.Send(*_loader, *_connector,
                 shopreplies::Again(WeakThis<CatalogueScreen>(), &CatalogueScreen::OnLoadList));
}

// A reply that Accept turns down changes neither _dataCache nor the user's stored catalogue.
// Accept also receives a callback leading back here, built like the one RequestAssets sends.
void CatalogueScreen::OnLoadList(const Json& reply) {
    if (!_assets.Accept(
            reply, shopreplies::Again(WeakThis<CatalogueScreen>(), &CatalogueScreen::OnLoadList)))
        return;
    _dataCache = reply;
    AssetsCatalog::Store(*_user, reply);
    UseCatalogue();
}

void CatalogueScreen::OfferGems() {
    LogEvent("Buy gems attempt");
    // The dialog's answer can come after the screen is gone, so the callback holds a weak handle.
    // Only a button above 0 confirms; 0 or a negative value leaves the player where they are.
    auto weak = WeakThis<CatalogueScreen>();
    _popup->Dialog(Text(BaseLocalizations::Headers::WARNING),
                   Text(BaseLocalizations::Common::CONFIRM_GO_TO_BUY_HARD),
                   Text(BaseLocalizations::Buttons::NO_YES), [weak](int button) {
                       auto self = weak.Lock();
                       if (!self || button <= 0)
                           return;
                       self->LogEvent("Buy gems confirm");
                       self->Screen(ScreensNames::GEMS);
                   });
}

void CatalogueScreen::InformPreview() {
    if (_isInformed)
        return;
    // OnHide does not clear this flag, so hiding and reopening the same screen does not bring the
    // hint back.
    _isInformed = true;
    engine::Services::Get<Notice>()->Info(Text(Localizations::Assets::PREVIEW), nullptr);
}

void CatalogueScreen::LogEvent(const std::string& action, const std::string& label,
                               std::int64_t value) {
    _stats->LogEvent(_category, action, label, value);
}

std::string CatalogueScreen::Text(const std::string& key) const {
    return engine::Services::Get<Localization>()->Get(key);
}
