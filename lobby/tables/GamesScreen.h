#pragma once
// The open-table list, the screen "Games". While shown it holds a lookup stream on "user": "L"
// with the filter object starts it, the pushes "G" (a table), "GD" (a table gone), "P" and "PD"
// (a seat taken or left) keep the list current, "LO" stops it. A tap joins a table with a free
// seat ("J") and watches a full one ("O"); a private table first asks for its code on the
// keypad. A successful reply enters the table through the hand-off.
//
// Sections: screen cycle, lookup stream, pushes, rows, join and watch.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class GamesView;
class Loader;
class Popup;
class Scroller;
class Stats;

class GamesScreen : public ScreenController, public IAuthAction {
public:
    static constexpr const char* TEMPLATE = "Screens/Games";
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr float EMPTY_DELAY = 1.0f;
    static constexpr float INIT_DELAY = 0.15f;
    static constexpr const char* CATEGORY = "Games";

    // ---- screen cycle
    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void AuthComplete() override;

    // ---- lookup stream
    void StartLookup();
    void StopLookup();
    static Json GetFiltersData();
    void OnCancelRequest();
    void CheckEmptyGames();

    // ---- pushes
    void OnGameInfo(const Json& result);
    void OnGameDelete(const Json& result);
    void OnPlayerAdded(const Json& result);
    void OnPlayerDeleted(const Json& result);
    static Json AddPlayer(std::int64_t id, const std::string& name, Json list);
    static Json DeletePlayer(std::int64_t id, Json list);

    // ---- rows
    int OnHeight(int index);
    void OnFill(int index, engine::GameObject* view);

    // ---- join and watch (the filter button, the rows' taps)
    void OpenFilters();
    void Join(std::int64_t game, bool isPrivate);
    void Observe(std::int64_t game, bool isPrivate);
    void JoinGame(std::int64_t game, const std::string& password);
    void ObserveGame(std::int64_t game, const std::string& password);
    void OnObserveJoinGame(Json result);

    const Json& ListData() const { return _listData; }
    int RequestId() const { return _requestId; }

protected:
    void OnDestroy() override;

private:
    // Replies to "L" and "LO". The loader belongs to the newest "L": only its reply, or a reply
    // to "LO" while no "L" is pending, hides it.
    void OnLookup(Json result, bool isStart, std::shared_ptr<int> request);
    Connection::Callback LookupCallback(bool isStart, std::shared_ptr<int> request);
    // Join or watch, asking for the table's code first when it is private.
    void Enter(std::int64_t game, bool isPrivate, bool isJoin);
    void AskCode(std::int64_t game, bool isJoin);
    void EnterWith(std::int64_t game, bool isJoin, const std::string& password);
    void Send(const char* code, std::int64_t game, const std::string& password);
    void RemoveTable(std::int64_t id);
    // The players of the listed table a "P" or "PD" push names, as change makes them.
    void ChangePlayers(const Json& result, const std::function<Json(Json players)>& change);
    Connection* UserConnection() const;

    GamesView* _view = nullptr;
    engine::Weak<Scroller> _list;
    DataBindContext* _context = nullptr;
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Exec* _exec = nullptr;

    Json _listData;  // absent while no lookup runs
    Json _itemData, _itemPlayers;
    int _requestId = -1;
    bool _isLookupPending = false;  // the newest "L" has not been answered
    int _emptyTimerId = -1;
    int _initTimerId = -1;
    int _fillHandler = 0;
    Connection::Callback _joinCallback;
};
