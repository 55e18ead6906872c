#pragma once
// What the shop and the inventory share: their services, the asset catalogue (cached by the
// user, else asked for behind a cancellable loader) and the list on show.

#include <cstdint>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/AssetsRequest.h"
#include "ui/ScreenController.h"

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
class User;

class CatalogueScreen : public ScreenController, public IAuthAction {
public:
    // Set in the screen's template.
    engine::Weak<Scroller> GroupsList;

    // Lets go of the pushes, the lists and the catalogue.
    void OnHide() override;

    AssetsListMode ListMode() const { return _listMode; }
    const Json& ListData() const { return _listData; }

protected:
    explicit CatalogueScreen(const char* category) : _category(category) {}

    // Once per screen: the context and the services.
    void Prepare();
    // The screen is on show: its visit is logged, it attaches before its lists can fill, the
    // catalogue loads and the signals reach it.
    void OpenCatalogue(const char* screen);
    // The cached catalogue, or a request for it; either ends in UseCatalogue.
    void LoadCatalogue();
    void RequestAssets();
    // The catalogue is in _dataCache.
    virtual void UseCatalogue() = 0;
    // The list beside GroupsList.
    virtual Scroller* ItemsList() const = 0;
    // Listens to the lobby and the lists; stops listening to them.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    // The preview hint, once a screen.
    void InformPreview();
    // A price more than the player holds: the offer to open the gems store.
    void OfferGems();
    void LogEvent(const std::string& action, const std::string& label = "", std::int64_t value = 0);
    std::string Text(const std::string& key) const;
    DataBindContext* Context() const { return _context.Get(); }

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
    AssetsRequest _assets;
    Json _data;
    bool _isInformed = false;
    bool _isPrepared = false;

private:
    void OnLoadList(const Json& reply);

    const char* _category;
};
