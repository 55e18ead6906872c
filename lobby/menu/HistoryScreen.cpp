/*
 * Asks the server for the points history on each show and fills a scroller with the rows of the
 * reply. OnStartShow collects the services once and builds the reply callback. OnShowed hooks the
 * scroller before it sends the request, so OnFill is in place when OnList stores the rows in
 * _listData and starts the list. From then on the scroller asks for rows by index. OnHide clears
 * _isShown, and that makes OnList ignore an answer that still arrives.
 */
#include "lobby/menu/HistoryScreen.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "lobby/RequestLoading.h"
#include "lobby/ScrollerRows.h"
#include "lobby/menu/HistoryItemController.h"
#include "lobby/menu/HistoryView.h"
#include "net/Connector.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace {

// Takes element 0 of an error reply as text. Scalars give their plain value and anything else its
// JSON form; a reply that is no array, or an empty one, gives an empty code.
std::string ErrorCode(const Json& reply) {
    if (!reply.IsArray() || reply.Empty())
        return "";
    Json code = reply[0];
    return code.IsString() || code.IsNumber() || code.IsBool() ? code.AsString() : code.ToString();
}

}  // namespace

void HistoryScreen::OnStartShow(Json) {
    if (_isPrepared)
        return;
    _isPrepared = true;
    _view = engine::Weak<HistoryView>(GetComponent<HistoryView>());
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _stats = engine::Services::Get<Stats>();
    auto weak = WeakThis<HistoryScreen>();
    // Holds the screen weakly, since the connector may answer after the screen is destroyed. One
    // member callback serves both the request and its validation.
    _onList = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnList(reply);
    };
}

void HistoryScreen::OnShowed() {
    _stats->LogScreen("History");
    _isShown = true;
    if (auto list = _list.Lock()) {
        auto weak = WeakThis<HistoryScreen>();
        _fillListener = list->OnFill.AddListener([weak](int index, engine::GameObject* view) {
            if (auto self = weak.Lock())
                self->OnFill(index, view);
        });
        list->OnHeight = [](int) { return ITEM_HEIGHT; };
    }
    LoadHistory();
}

void HistoryScreen::LoadHistory() {
    lobby::RequestLoading(*_loader, WeakThis<HistoryScreen>(), &HistoryScreen::OnLoadListCancel);
    _requestId = _connector->Use(Connector::USER)->SendRequest("PL", _onList, true);
}

void HistoryScreen::OnList(const Json& reply) {
    // The list of a hidden screen stays empty; the loader is no longer this screen's.
    if (!_isShown)
        return;
    _loader->Hide(nullptr);
    switch (_connector->IsRequestValidated(reply, _onList, false)) {
        case RequestCheck::SUCCESS:
            break;
        // The request is sent again after the captcha and answers through _onList, so there is no
        // error to show yet.
        case RequestCheck::CAPTCHA:
            return;
        case RequestCheck::ERROR:
            _popup->Error(Frontend::ErrorText(Connector::USER, ErrorCode(reply)), nullptr);
            return;
    }
    // A reply without fields has no rows.
    Json rows = reply.IsArray() && !reply.Empty() ? reply[0] : Json::Array();
    if (!rows.IsArray())
        throw JsonError("the history reply has no row array");
    // Stored before InitData, because the rows that call brings up are read from _listData by
    // index.
    _listData = rows;
    if (!_listData.Empty())
        if (auto list = _list.Lock())
            list->InitData(static_cast<int>(_listData.Size()), false);
}

void HistoryScreen::OnLoadListCancel() {
    _connector->Use(Connector::USER)->CancelRequest(_requestId);
    _loader->Hide(nullptr);
}

void HistoryScreen::OnFill(int index, engine::GameObject* view) {
    try {
        auto* row = view ? view->GetComponent<HistoryItemController>() : nullptr;
        if (row)
            row->SetData(_listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // That row keeps what it showed; the others fill.
    }
}

void HistoryScreen::OnHide() {
    // Cleared first, so that nothing the steps below set off can fill the list again.
    _isShown = false;
    // Forgotten, so that its answer cannot fill the list of a later show either.
    if (_requestId >= 0)
        _connector->Use(Connector::USER)->CancelRequest(_requestId);
    // Back to -1, the mark for no request, so a second hide has nothing to cancel.
    _requestId = -1;
    _loader->Hide(nullptr);
    lobby::StopRows(_list, _fillListener);
    _listData = Json::Array();
}
