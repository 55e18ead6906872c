/*
 * Shows one of two leaderboards and pages it in both directions. A tab or toggle change ends in
 * OnTop, which saves the state, empties the list and loads either the top or the player's
 * surroundings. Every request goes through Send, and every reply through Accept, which drops
 * replies for the other board and reports errors. A first page replaces _listData, while a pulled
 * page is joined to its end or start; the scroller then reads the rows by index in OnFill.
 * _currentType decides the table name, so it must be set before anything is loaded.
 */
#include "lobby/menu/LeadersScreen.h"

#include <exception>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "lobby/RequestLoading.h"
#include "lobby/menu/LeaderItemController.h"
#include "lobby/menu/LeadersView.h"
#include "net/Connector.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"
#include "ui/SwitcherController.h"
#include "ui/ToggleButton.h"

namespace {

constexpr const char* CATEGORY = "Leaders";
using Common = BaseLocalizations::Common;

// Element 0 of an error reply as text.
std::string ErrorCode(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

// A reply ends with the request's parameters, [table name, ...]: a success reply is
// [rows, params], an error reply [code, ..., "ERROR", connection, request code, params].
std::string EchoedTable(const Json& reply) {
    // For example, [rows, ["win", 0]] gives "win". A reply that does not end with such an array
    // gives an empty name, which matches no board, so Accept drops it.
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json params = reply[reply.Size() - 1];
    if (!params.IsArray() || params.Empty() || !params[0].IsString())
        return "";
    return params[0].AsString();
}

// Two elements are the least a success reply has, the rows and the parameters. Anything else
// throws, and the callers do this before they change _listData.
Json Rows(const Json& reply) {
    if (!reply.IsArray() || reply.Size() < 2 || !reply[0].IsArray())
        throw JsonError("the leaderboard reply has no row array");
    return reply[0];
}

}  // namespace

// ---- screen cycle ----

void LeadersScreen::OnStartShow(Json) {
    // Lookups and callbacks are made once. The three callbacks are members because the one a
    // request was sent with is handed over again when its reply is validated.
    if (!_isPrepared) {
        _isPrepared = true;
        _view = engine::Weak<LeadersView>(GetComponent<LeadersView>());
        _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
        _topToggle = engine::Weak<ToggleButton>(GetComponentInChildren<ToggleButton>(true));
        _connector = engine::Services::Get<Connector>();
        _stats = engine::Services::Get<Stats>();
        _loader = engine::Services::Get<Loader>();
        _popup = engine::Services::Get<Popup>();
        auto weak = WeakThis<LeadersScreen>();
        _onLeadersUser = [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnLeadersUser(reply);
        };
        _onMoreBottom = [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnLeadersMoreBottom(reply);
        };
        _onMoreTop = [weak](Json reply) {
            if (auto self = weak.Lock())
                self->OnLeadersMoreTop(reply);
        };
        if (auto switcher = LeadersSwitcher.Lock())
            switcher->Init();
    }
    // Outside the block above, so the labels are read anew on every show and not just on the
    // first.
    if (auto list = _list.Lock()) {
        std::string pull = Frontend::Text(Common::PULL_REFRESH);
        std::string release = Frontend::Text(Common::PULL_RELEASE);
        list->TopPullLabel = list->BottomPullLabel = pull;
        list->TopReleaseLabel = list->BottomReleaseLabel = release;
    }
}

void LeadersScreen::OnShowed() {
    _stats->LogScreen(CATEGORY);
    Signals::Subscribe(this);
    auto weak = WeakThis<LeadersScreen>();
    auto list = _list.Lock();
    if (list) {
        // The listener ids are kept for UnsubscribeControls; without removal each show would add
        // another set, and one pull would send several requests.
        _fillListener = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
        _pullListener = list->OnPull.AddListener([weak](Direction direction) {
            if (auto self = weak.Lock())
                self->OnPull(direction);
        });
    }
    int topState = Settings::Load(TOP_STATE, 0);
    int type = Settings::Load(LEADERS_TYPE, 0);
    // A stored value from elsewhere that names no board counts as the first one.
    if (type != static_cast<int>(LeadersType::POINTS))
        type = static_cast<int>(LeadersType::RATING);
    _currentType = static_cast<LeadersType>(type);
    auto switcher = LeadersSwitcher.Lock();
    if (switcher) {
        // The tab is selected before the listener is added, so a change this raises does not reach
        // OnLeadersSwitcherChange, which would save and load on its own.
        switcher->Activate(type);
        _switcherListener = switcher->OnStateChange.AddListener([weak](int index) {
            if (auto self = weak.Lock())
                self->OnLeadersSwitcherChange(index);
        });
    }
    // The first load of a show starts here. The toggle's listener is added before SetState, the
    // reverse of the tabs, so that the reported state runs OnTop. Without a toggle OnTop is called
    // directly. _currentType is already set by now, as OnTop needs it for the colors and the table
    // name.
    if (auto toggle = _topToggle.Lock()) {
        _toggleListener = toggle->OnStateChange.AddListener([weak](int state) {
            if (auto self = weak.Lock())
                self->OnTop(state);
        });
        toggle->SetState(topState, true);
    } else {
        OnTop(topState);
    }
}

void LeadersScreen::OnHide() {
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    UnsubscribeControls();
    if (auto list = _list.Lock())
        list->RecycleAll();
    _listData = Json::Array();
}

// An id of 0 means that no listener was added. All ids return to 0 at the end, so a second call
// removes nothing, even if the controls were given new listeners elsewhere.
void LeadersScreen::UnsubscribeControls() {
    if (auto toggle = _topToggle.Lock(); toggle && _toggleListener)
        toggle->OnStateChange.RemoveListener(_toggleListener);
    if (auto switcher = LeadersSwitcher.Lock(); switcher && _switcherListener)
        switcher->OnStateChange.RemoveListener(_switcherListener);
    if (auto list = _list.Lock()) {
        if (_fillListener)
            list->OnFill.RemoveListener(_fillListener);
        if (_pullListener)
            list->OnPull.RemoveListener(_pullListener);
        list->OnHeight = nullptr;
    }
    _toggleListener = _switcherListener = _fillListener = _pullListener = 0;
}

// Loads the board again once the player is authorized, subscribed to from OnShowed until OnHide.
// State 1 asks for the top; another state, or no toggle, asks for the player's surroundings.
void LeadersScreen::AuthComplete() {
    auto toggle = _topToggle.Lock();
    if (toggle && toggle->State() == 1)
        LoadTop();
    else
        LoadUserTop();
}

// ---- tabs and toggle ----

void LeadersScreen::OnLeadersSwitcherChange(int index) {
    // The tab's index is used directly as the enum value, so the tab order must follow
    // LeadersType: index 1 is POINTS and leads to the table "win". The type is set before OnTop,
    // which loads the table it names.
    Settings::Save(LEADERS_TYPE, index);
    _currentType = static_cast<LeadersType>(index);
    auto toggle = _topToggle.Lock();
    OnTop(toggle ? toggle->State() : Settings::Load(TOP_STATE, 0));
    _stats->LogEvent(CATEGORY, "Change type");
}

void LeadersScreen::OnTop(int state) {
    Settings::Save(TOP_STATE, state);
    if (auto context = _context.Lock()) {
        bool rating = _currentType == LeadersType::RATING;
        (*context)["rating-switch"] = rating ? ENABLE_COLOR : DISABLE_FONT;
        (*context)["points-switch"] = rating ? DISABLE_FONT : ENABLE_COLOR;
        (*context)["rating-color"] = rating ? ENABLE_COLOR : DISABLE_COLOR;
        (*context)["points-color"] = rating ? DISABLE_COLOR : ENABLE_COLOR;
    }
    // The rows go back before _listData is emptied below, so none is left showing an index that
    // the data no longer has.
    if (auto list = _list.Lock())
        list->RecycleAll();
    // The rows of the board left behind are no place to page from.
    _listData = Json::Array();
    if (state == 1)
        LoadTop();
    else
        LoadUserTop();
}

// ---- requests ----

std::string LeadersScreen::TableName() const {
    // This name goes out with each request and is compared with the echoed one in Accept, so both
    // sides of that check come from here.
    return _currentType == LeadersType::POINTS ? WIN_KEY : RATING_KEY;
}

void LeadersScreen::ShowLoader() {
    lobby::RequestLoading(*_loader, WeakThis<LeadersScreen>(), &LeadersScreen::OnLoadListCancel);
}

void LeadersScreen::Send(const std::string& code, Json params,
                         const Connection::Callback& callback) {
    // The loader is up before the request leaves, since the reply hides it. _requestId holds the
    // latest request alone, and that is the one the cancel button forgets.
    ShowLoader();
    _requestId =
        _connector->Use(Connector::USER)->SendRequest(code, std::move(params), callback, true);
}

// "Ld" asks for the rows that follow a place. Places start at 1, so 0 gives the board from its
// beginning; OnPull uses the same code with the last place shown.
void LeadersScreen::LoadTop() {
    _stats->LogEvent(CATEGORY, "Top");
    Send("Ld", Json::Array({TableName(), 0}), _onLeadersUser);
}

// Sends no place, unlike LoadTop. The reply has the same form, so both share _onLeadersUser.
void LeadersScreen::LoadUserTop() {
    _stats->LogEvent(CATEGORY, "User");
    Send("Lr", Json::Array({TableName()}), _onLeadersUser);
}

void LeadersScreen::OnPull(Direction direction) {
    if (direction != Direction::Top && direction != Direction::Bottom)
        return;
    // Nothing shown, nothing to page from.
    if (!_listData.IsArray() || _listData.Empty())
        return;
    // Pages continue from the places at the edges of _listData. With places 21 to 40 shown on the
    // rating board, a pull at the bottom sends "Ld" with ["rating", 40] and one at the top sends
    // "Lu" with ["rating", 21].
    if (direction == Direction::Bottom) {
        _stats->LogEvent(CATEGORY, "Pull from bottom");
        Json last = _listData[_listData.Size() - 1];
        Send("Ld", Json::Array({TableName(), last["p"]}), _onMoreBottom);
    } else {
        _stats->LogEvent(CATEGORY, "Pull from top");
        Send("Lu", Json::Array({TableName(), _listData[0]["p"]}), _onMoreTop);
    }
}

void LeadersScreen::OnLoadListCancel() {
    _connector->Use(Connector::USER)->CancelRequest(_requestId);
    _loader->Hide(nullptr);
}

// ---- replies ----

bool LeadersScreen::Accept(const Json& reply, const Connection::Callback& callback) {
    // Every answer carries the parameters it was asked with last. One for the other board
    // (asked before a tab switch) belongs to no list shown: it is dropped without touching the
    // loader of the request that is pending now.
    if (EchoedTable(reply) != TableName())
        return false;
    // Hidden only after the board check, and before validation, so an error popup does not appear
    // under a busy loader.
    _loader->Hide(nullptr);
    switch (_connector->IsRequestValidated(reply, callback, false)) {
        case RequestCheck::SUCCESS:
            return true;
        // The resent request answers through the same callback later. Until then the caller must
        // stop, but there is no error to report.
        case RequestCheck::CAPTCHA:
            return false;
        case RequestCheck::ERROR:
            break;
    }
    _popup->Error(Frontend::ErrorText(Connector::USER, ErrorCode(reply)), nullptr);
    return false;
}

// Takes the first page of either kind, from LoadTop or LoadUserTop, and replaces the rows instead
// of adding to them.
void LeadersScreen::OnLeadersUser(const Json& reply) {
    if (!Accept(reply, _onLeadersUser))
        return;
    _listData = Rows(reply);
    int count = static_cast<int>(_listData.Size());
    if (count > 0)
        if (auto list = _list.Lock())
            list->InitData(count, false);
    // Written for both outcomes, so the flag of an earlier empty board is cleared when rows
    // arrive.
    if (auto context = _context.Lock())
        (*context)["no-rating"] = count == 0;
}

void LeadersScreen::OnLeadersMoreBottom(const Json& reply) {
    if (Accept(reply, _onMoreBottom))
        OnLeadersMore(reply, Direction::Bottom);
}

void LeadersScreen::OnLeadersMoreTop(const Json& reply) {
    if (Accept(reply, _onMoreTop))
        OnLeadersMore(reply, Direction::Top);
}

// Joins a pulled page to the rows shown. _listData has to stay in place order, because OnPull
// takes its first and last row as the edges to page from.
void LeadersScreen::OnLeadersMore(const Json& reply, Direction direction) {
    Json rows = Rows(reply);
    if (!_listData.IsArray())
        _listData = Json::Array();
    const std::size_t added = rows.Size();
    if (direction == Direction::Bottom) {
        for (const Json& row : rows.Elements())
            _listData.Add(row);
    } else {
        // The growing index keeps the reply's order. With places 4, 5 put before 6, 7, the list
        // becomes 4, 6, 7 and then 4, 5, 6, 7; inserting each at 0 would end in 5, 4, 6, 7.
        for (std::size_t i = 0; i < added; ++i)
            _listData.Insert(i, rows[i]);
    }
    if (auto list = _list.Lock()) {
        // Called after _listData has grown, since new rows are read from it. It takes the new
        // total and the number added: 20 rows joined to 50 are passed as 70 and 20.
        list->ApplyDataTo(static_cast<int>(_listData.Size()), static_cast<int>(added), direction);
        list->StopMoving();
    }
    if (auto context = _context.Lock())
        (*context)["no-rating"] = _listData.Empty();
}

// ---- rows ----

void LeadersScreen::OnFill(int index, engine::GameObject* view) {
    try {
        auto* row = view ? view->GetComponent<LeaderItemController>() : nullptr;
        if (!row)
            return;
        row->SetData(this, _listData[static_cast<std::size_t>(index)], _currentType);
    } catch (const std::exception&) {
        // One row that cannot be filled keeps what it showed; the others fill.
    }
}
