/*
 * Shows the live list of open tables and lets the player join or watch one. StartLookup registers
 * the push handlers and sends "L" with the current filters; the pushes then build _listData, from
 * which OnFill fills the rows. _listData is an array while the lookup runs and null after
 * StopLookup, and the push handlers test it so that a late push changes nothing. Joining and
 * watching share one path, from Enter through an optional code to Send, and both replies arrive in
 * OnObserveJoinGame, which hands the address over or explains the refusal.
 */
#include "lobby/tables/GamesScreen.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/UserTools.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/RequestLoading.h"
#include "lobby/ScrollerRows.h"
#include "lobby/tables/BuyCredits.h"
#include "lobby/tables/FiltersPopupController.h"
#include "lobby/tables/GameItemController.h"
#include "lobby/tables/GamesView.h"
#include "lobby/tables/TableHandOff.h"
#include "lobby/tables/TableRecord.h"
#include "net/Connector.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

// The pushes carry [table id, record] for "G", [table id] for "GD", [table id, player id, name]
// for "P" and [table id, player id] for "PD". StartLookup and StopLookup each list all four, so a
// new code must be added in both places.
constexpr const char* PUSH_GAME = "G";
constexpr const char* PUSH_GAME_DELETE = "GD";
constexpr const char* PUSH_PLAYER = "P";
constexpr const char* PUSH_PLAYER_DELETE = "PD";

}  // namespace

// ---- screen cycle ----

void GamesScreen::OnStartShow(Json) {
    // _view doubles as the "already set up" mark: the components, services and join callback are
    // fetched on the first show and kept for later ones.
    if (!_view) {
        _view = GetComponent<GamesView>();
        if (auto* list = GetComponentInChildren<Scroller>(true))
            _list = engine::Weak<Scroller>(list);
        _context = GetComponent<DataBindContext>();
        _connector = engine::Services::Get<Connector>();
        _loader = engine::Services::Get<Loader>();
        _stats = engine::Services::Get<Stats>();
        _popup = engine::Services::Get<Popup>();
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _exec = engine::Services::Get<Exec>();
        auto weak = WeakThis<GamesScreen>();
        // The callback is a member because OnObserveJoinGame also passes it to the request check,
        // which needs it again when a captcha makes the request repeat.
        _joinCallback = [weak](Json result) {
            if (auto self = weak.Lock())
                self->OnObserveJoinGame(std::move(result));
        };
    }
    (*_context)["empty-button"] = false;
}

void GamesScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::GAMES_LIST);
    auto weak = WeakThis<GamesScreen>();
    // The row feed is connected before the lookup starts, so the list can already fill rows when
    // the first tables arrive. The returned id is needed in OnHide to disconnect it.
    if (auto list = _list.Lock())
        _fillHandler = lobby::FeedRows(*list, weak, ITEM_HEIGHT);
    Signals::Subscribe(this);
    StartLookup();
    UserTools::CheckPointsForAd();
}

void GamesScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    // The row feed is disconnected before the rows are recycled, so the recycling cannot ask this
    // screen to fill them again.
    if (auto list = _list.Lock()) {
        list->OnFill.RemoveListener(_fillHandler);
        list->OnHeight = nullptr;
        list->RecycleAll();
    }
    StopLookup();
}

void GamesScreen::OnDestroy() {
    // Uses Find and a null check instead of Get, because the timer service may already be gone
    // when the screen is destroyed.
    if (auto* exec = engine::Services::Find<Exec>()) {
        exec->Stop(_emptyTimerId);
        exec->Stop(_initTimerId);
    }
    ScreenController::OnDestroy();
}

void GamesScreen::AuthComplete() {
    // The old lookup is ended before a new one begins, which empties the list and registers the
    // push handlers afresh.
    StopLookup();
    StartLookup();
}

Connection* GamesScreen::UserConnection() const {
    return _connector->Use(Connector::USER);
}

// ---- lookup stream ----

Json GamesScreen::GetFiltersData() {
    return FiltersPopupController::GetData();
}

Connection::Callback GamesScreen::LookupCallback(bool isStart, std::shared_ptr<int> request) {
    auto weak = WeakThis<GamesScreen>();
    // The same callback serves a captcha retry, so it keeps the request it stands for.
    auto callback = std::make_shared<Connection::Callback>();
    *callback = [weak, isStart, request](Json result) {
        if (auto self = weak.Lock())
            self->OnLookup(std::move(result), isStart, request);
    };
    return *callback;
}

void GamesScreen::StartLookup() {
    // An empty array marks the lookup as running; the push handlers ignore their data while this
    // is null.
    _listData = Json::Array();
    Connection* user = UserConnection();
    auto weak = WeakThis<GamesScreen>();
    using Handler = void (GamesScreen::*)(const Json&);
    // The handlers are registered before "L" is sent, so no table pushed right after the request
    // is missed. The screen's pointer goes along as the owner, and StopLookup passes the same
    // pointer to remove just these handlers.
    for (const auto& [code, handler] :
         {std::pair<const char*, Handler>{PUSH_GAME, &GamesScreen::OnGameInfo},
          std::pair<const char*, Handler>{PUSH_GAME_DELETE, &GamesScreen::OnGameDelete},
          std::pair<const char*, Handler>{PUSH_PLAYER, &GamesScreen::OnPlayerAdded},
          std::pair<const char*, Handler>{PUSH_PLAYER_DELETE, &GamesScreen::OnPlayerDeleted}}) {
        user->On(
            code,
            [weak, handler = handler](Json data) {
                if (auto self = weak.Lock())
                    ((*self).*handler)(data);
            },
            true, this);
    }
    lobby::RequestLoading(*_loader, weak, &GamesScreen::OnCancelRequest);
    // The callback has to exist before the request is sent, but the id is known only afterwards.
    // The shared integer bridges the two: it starts at -1 and receives the id once SendRequest
    // returns.
    auto request = std::make_shared<int>(-1);
    _isLookupPending = true;
    _requestId = user->SendRequest("L", GetFiltersData(), LookupCallback(true, request), true);
    *request = _requestId;
    _stats->LogEvent(CATEGORY, "Start lookup");
}

void GamesScreen::StopLookup() {
    Connection* user = UserConnection();
    for (const char* code : {PUSH_GAME, PUSH_GAME_DELETE, PUSH_PLAYER, PUSH_PLAYER_DELETE})
        user->Off(code, static_cast<const void*>(this));
    // The -1 is never compared, since OnLookup looks at the id only for a start request.
    user->SendRequest("LO", LookupCallback(false, std::make_shared<int>(-1)), true);
    if (auto list = _list.Lock())
        list->RecycleAll();
    // Null, not an empty array: the lookup is over, and CheckEmptyGames must not take this for a
    // list without tables.
    _listData = Json();
    _stats->LogEvent(CATEGORY, "Stop lookup");
}

void GamesScreen::OnCancelRequest() {
    // With the pending mark cleared, a later reply to "LO" may hide the loader again; see
    // OnLookup.
    UserConnection()->CancelRequest(_requestId);
    _isLookupPending = false;
    _loader->Hide(nullptr);
}

void GamesScreen::OnLookup(Json result, bool isStart, std::shared_ptr<int> request) {
    // After a quick stop and start, older replies can arrive while the new lookup is still
    // waiting, and they must not hide its loader. If the newest start request has id 7, a reply to
    // start request 5 leaves the loader alone, and so does a reply to "LO" while the lookup is
    // pending. Only the loader depends on this test; the rest of the method runs for each reply.
    if (isStart ? *request == _requestId : !_isLookupPending) {
        _isLookupPending = false;
        _loader->Hide(nullptr);
    }
    Connection::Callback again = LookupCallback(isStart, request);
    RequestCheck check = _connector->IsRequestValidated(result, again, false);
    if (check == RequestCheck::SUCCESS) {
        CheckEmptyGames();
        return;
    }
    // Nothing is reported here, because the repeated request answers through the same callback.
    if (check == RequestCheck::CAPTCHA)
        return;
    std::string code = TableRecord::ErrorCode(result);
    // "GA" means that the player already sits at a table, and the reply then names that table. Any
    // other code is shown as an error.
    if (code != "GA") {
        _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
        return;
    }
    _stats->LogEvent(CATEGORY, "Already in game attempt");
    auto weak = WeakThis<GamesScreen>();
    _popup->Dialog(Frontend::Text(BaseLocalizations::Headers::CONFIRM),
                   Frontend::Text(BaseLocalizations::Game::JOIN_EXISTS_CONFIRM),
                   Frontend::Text(BaseLocalizations::Buttons::NO_YES), [weak, result](int index) {
                       auto self = weak.Lock();
                       if (!self)
                           return;
                       // The buttons are "no" and "yes" in that order, so an index above 0
                       // confirms the return to the table. Any other answer clears the saved
                       // rejoin mark and leaves the screen.
                       if (index > 0) {
                           self->_stats->LogEvent(CATEGORY, "Already in game confirm");
                           try {
                               // The address parts sit at positions 1 and 2 in this refusal, one
                               // place later than in a successful join reply.
                               TableHandOff::Enter(result[1], result[2]);
                           } catch (const std::exception& e) {
                               self->_stats->LogException("Games rejoin hand-off fail", e);
                           }
                           return;
                       }
                       Settings::Save(self->_client->Config().RejoinKey, false);
                       self->Back();
                   });
}

void GamesScreen::CheckEmptyGames() {
    // An empty list shows the button only after a delay, so it does not flash up before the first
    // tables arrive. A timer that is already running is left alone; restarting it on each call
    // would keep pushing the button back.
    if (_listData && _listData.IsArray() && _listData.Empty()) {
        if (_emptyTimerId != -1)
            return;
        auto weak = WeakThis<GamesScreen>();
        _emptyTimerId = _exec->RunAfterDelay(EMPTY_DELAY, [weak] {
            auto self = weak.Lock();
            if (!self)
                return;
            self->_emptyTimerId = -1;
            (*self->_context)["empty-button"] = true;
        });
        return;
    }
    // Reached when there are tables or the lookup has stopped: a waiting timer is cancelled and
    // the button disappears at once.
    _exec->Stop(_emptyTimerId);
    _emptyTimerId = -1;
    (*_context)["empty-button"] = false;
}

// ---- pushes ----

void GamesScreen::OnGameInfo(const Json& result) {
    Json record = TableRecord::At(result, 1);
    if (!record || !record.IsObject() || !_listData)
        return;
    std::int64_t id = result[0].AsInt64();
    // The push has the id outside the record, so it is copied in for FindItem and for the row's
    // tap. The player list starts empty, also when a known table is sent again, and is filled by
    // the player pushes.
    record.Set("id", id);
    record.Set("players", Json::Array());
    int index = Utils::FindItem(_listData, "id", id);
    auto list = _list.Lock();
    if (index < 0) {
        _listData.Add(record);
        int count = static_cast<int>(_listData.Size());
        // The first table sets up the scroller after a short delay. The callback reads the list
        // size when it fires, so if 5 tables have arrived by then it starts with 5, not 1.
        if (count == 1) {
            _exec->Stop(_initTimerId);
            auto weak = WeakThis<GamesScreen>();
            _initTimerId = _exec->RunAfterDelay(INIT_DELAY, [weak] {
                auto self = weak.Lock();
                if (!self)
                    return;
                self->_initTimerId = -1;
                // The list is tested again because the lookup may have stopped during the delay.
                auto held = self->_list.Lock();
                if (held && self->_listData)
                    held->InitData(static_cast<int>(self->_listData.Size()), false);
            });
        } else if (list) {
            list->ApplyDataTo(count, 1, Direction::Bottom);
        }
    } else {
        _listData.SetAt(static_cast<std::size_t>(index), record);
        if (list)
            list->UpdateVisible();
    }
    CheckEmptyGames();
}

void GamesScreen::OnGameDelete(const Json& result) {
    if (_listData)
        RemoveTable(result[0].AsInt64());
    // Removing the last table has to start the timer for the empty button. OnObserveJoinGame also
    // calls this method with a made-up [id] when the server no longer knows a table.
    CheckEmptyGames();
}

void GamesScreen::RemoveTable(std::int64_t id) {
    int index = Utils::FindItem(_listData, "id", id);
    if (index < 0)
        return;
    // The record is removed before its row is recycled, so rows filled from then on read the
    // shortened list. An id that is not in the list changes nothing.
    _listData.RemoveAt(static_cast<std::size_t>(index));
    if (auto list = _list.Lock())
        list->Recycle(index);
}

void GamesScreen::OnPlayerAdded(const Json& result) {
    // The lambda may capture the push by reference because ChangePlayers calls it before returning
    // and does not keep it.
    ChangePlayers(result, [&result](Json players) {
        return AddPlayer(result[1].AsInt64(), result[2].AsString(), std::move(players));
    });
}

void GamesScreen::OnPlayerDeleted(const Json& result) {
    ChangePlayers(result, [&result](Json players) {
        return DeletePlayer(result[1].AsInt64(), std::move(players));
    });
}

void GamesScreen::ChangePlayers(const Json& result,
                                const std::function<Json(Json players)>& change) {
    if (!_listData)
        return;
    // A player push for a table that is not in the list, for instance one just removed, is
    // dropped.
    int index = Utils::FindItem(_listData, "id", result[0].AsInt64());
    if (index < 0)
        return;
    _itemData = _listData[index];
    // The change takes the player list and returns the new one, which is written back into the
    // record and the record into the list. The visible rows are then refreshed, and those whose
    // record is unchanged skip the work.
    _itemPlayers = change(_itemData["players"]);
    _itemData.Set("players", _itemPlayers);
    _listData.SetAt(static_cast<std::size_t>(index), _itemData);
    if (auto list = _list.Lock())
        list->UpdateVisible();
}

Json GamesScreen::AddPlayer(std::int64_t id, const std::string& name, Json list) {
    list.Add(Json::Object({{"id", id}, {"name", name}}));
    return list;
}

Json GamesScreen::DeletePlayer(std::int64_t id, Json list) {
    // Players are matched by id, not by name. If the id is not seated, the list is returned as it
    // came.
    int index = Utils::FindItem(list, "id", id);
    if (index >= 0)
        list.RemoveAt(static_cast<std::size_t>(index));
    return list;
}

// ---- rows ----

int GamesScreen::OnHeight(int) {
    return ITEM_HEIGHT;
}

void GamesScreen::OnFill(int index, engine::GameObject* view) {
    try {
        if (!_listData || !view)
            return;
        if (auto* row = view->GetComponent<GameItemController>())
            row->SetData(this, _listData[index]);
    } catch (const std::exception&) {
        // One broken record must not stop the others; the row keeps what it showed.
    }
}

// ---- join and watch ----

void GamesScreen::OpenFilters() {
    _stats->LogEvent(CATEGORY, "Filters");
    auto weak = WeakThis<GamesScreen>();
    // Filters are sent only with "L", so the lookup is restarted once the popup answers. By then
    // the popup has already stored its choices, and StartLookup reads them from the preferences.
    _popup->Custom(_client->Config().FiltersPopup, PopupTransition::DEFAULT, true, [weak](Json) {
        if (auto self = weak.Lock()) {
            self->StopLookup();
            self->StartLookup();
        }
    });
}

void GamesScreen::Join(std::int64_t game, bool isPrivate) {
    Enter(game, isPrivate, true);
}

void GamesScreen::Observe(std::int64_t game, bool isPrivate) {
    Enter(game, isPrivate, false);
}

void GamesScreen::Enter(std::int64_t game, bool isPrivate, bool isJoin) {
    _stats->LogEvent(CATEGORY, isJoin ? "Join" : "Observe");
    // A private table needs its code before anything is sent; an open one goes out with an empty
    // password.
    if (isPrivate)
        AskCode(game, isJoin);
    else
        EnterWith(game, isJoin, "");
}

void GamesScreen::AskCode(std::int64_t game, bool isJoin) {
    auto weak = WeakThis<GamesScreen>();
    _popup->Custom(_client->Config().PasswordPopup(), PopupTransition::DEFAULT, true,
                   [weak, game, isJoin](Json result) {
                       auto self = weak.Lock();
                       // Closing the popup without a code ends the attempt here, before any
                       // request is sent or the loader is shown.
                       if (!self || !result || !result.IsString() || result.AsString().empty())
                           return;
                       self->EnterWith(game, isJoin, result.AsString());
                   });
}

void GamesScreen::EnterWith(std::int64_t game, bool isJoin, const std::string& password) {
    if (isJoin)
        JoinGame(game, password);
    else
        ObserveGame(game, password);
}

void GamesScreen::JoinGame(std::int64_t game, const std::string& password) {
    Send("J", game, password);
}

void GamesScreen::ObserveGame(std::int64_t game, const std::string& password) {
    Send("O", game, password);
}

void GamesScreen::Send(const char* code, std::int64_t game, const std::string& password) {
    // The loader stays up until OnObserveJoinGame hides it. "J" and "O" take the same parameters,
    // and their order matters: the table id comes first, which is where the "GN" branch looks for
    // it in the echo.
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), false, true);
    UserConnection()->SendRequest(code, Json::Array({game, password}), _joinCallback, true);
}

void GamesScreen::OnObserveJoinGame(Json result) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(result, _joinCallback, false);
    if (check == RequestCheck::SUCCESS) {
        // A successful reply is entered only if its second element has the form of an address;
        // otherwise the player stays on the list.
        if (TableHandOff::IsAddress(TableRecord::At(result, 1)))
            TableHandOff::Enter(result[0], result[1]);
        return;
    }
    // A captcha take-over: the resent request answers here again.
    if (check == RequestCheck::CAPTCHA)
        return;
    std::string code = TableRecord::ErrorCode(result);
    auto weak = WeakThis<GamesScreen>();
    // This refusal leads to the offer to buy credits instead of an error text.
    if (code == "GNA") {
        tables::OfferBuyCredits(*this, *_popup, *_stats, CATEGORY);
        return;
    }
    if (code == "GN") {
        _stats->LogEvent(CATEGORY, "Game not found");
        // The table is named by the echoed request parameters, the reply's last element.
        Json params = result.Size() > 0 ? result[result.Size() - 1] : Json();
        Json table = TableRecord::At(params, 0);
        // Without a usable id in the echo the error is still shown, but no table is removed. The
        // -1 merely fills the variable and is not used, because the callback tests "named" first.
        bool named = table && table.IsNumber();
        std::int64_t id = named ? table.AsInt64() : -1;
        _popup->Error(Frontend::ErrorText(Connector::USER, code), [weak, named, id] {
            auto self = weak.Lock();
            if (!self || !named)
                return;
            // The stale table leaves the list once the error popup answers, along the same path as
            // a "GD" push, so the empty button is kept up to date too.
            self->OnGameDelete(Json::Array({id}));
        });
        return;
    }
    // A seat lost to another player is just a warning, and the table stays in the list.
    if (code == "ST") {
        _stats->LogEvent(CATEGORY, "Slot already taken");
        _popup->Warning(Frontend::ErrorText(Connector::USER, code), nullptr);
        return;
    }
    _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}
