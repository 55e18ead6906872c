/*
 * Holds the list work that several screens share: records live in _listData, the scroller draws
 * them by index, and both must change together. A subclass calls PrepareList once, BindList on
 * show and UnbindList on hide, and sends its list request through RequestList. _requestId names
 * the request that the loader's cancel would drop, so the subclass resets it to -1 when the reply
 * arrives.
 */
#include "lobby/contacts/ContactsListScreen.h"

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Stats.h"
#include "lobby/RequestLoading.h"
#include "lobby/ScrollerRows.h"
#include "lobby/contacts/ContactsCommon.h"
#include "net/Connector.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

bool ContactsListScreen::PrepareList() {
    // The false return on later calls also tells the subclass to skip its own one-time set-up,
    // such as building callbacks.
    if (_isPrepared)
        return false;
    _isPrepared = true;
    _list = engine::Weak<Scroller>(GetComponentInChildren<Scroller>(true));
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _popup = engine::Services::Get<Popup>();
    _stats = engine::Services::Get<Stats>();
    return true;
}

void ContactsListScreen::BindList() {
    if (auto list = _list.Lock())
        _fillListener = lobby::FeedRows(*list, WeakThis<ContactsListScreen>(), ITEM_HEIGHT);
}

void ContactsListScreen::UnbindList() {
    lobby::StopRows(_list, _fillListener);
}

void ContactsListScreen::AuthComplete() {
    // The body of this "CL" reply is not read; its arrival only triggers Reload, and only if the
    // screen is still shown. The request has no loader and is not kept in _requestId, so a cancel
    // cannot drop it.
    auto weak = WeakThis<ContactsListScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            "CL",
            [weak](Json) {
                if (auto self = weak.Lock(); self && self->_isShown)
                    self->Reload();
            },
            true);
}

void ContactsListScreen::RequestList(const std::string& code, const Json& args,
                                     const Connection::Callback& callback) {
    lobby::RequestLoading(*_loader, WeakThis<ContactsListScreen>(),
                          &ContactsListScreen::OnLoadCancel);
    // Null args, as Json() gives, select the form without arguments.
    _requestId = args ? _connector->Use(Connector::USER)->SendRequest(code, args, callback, true)
                      : _connector->Use(Connector::USER)->SendRequest(code, callback, true);
}

void ContactsListScreen::OnLoadCancel() {
    _loader->Hide(nullptr);
    _connector->Use(Connector::USER)->Commander().RemoveRequest(_requestId);
    _requestId = -1;
}

void ContactsListScreen::ShowList(const Json& reply) {
    // Replaced even by an empty array, so the data never keeps records of an earlier reply. The
    // scroller is set up only when there is something to show.
    _listData = contacts::ListOf(reply);
    if (!_listData.Empty())
        if (auto list = _list.Lock())
            list->InitData(static_cast<int>(_listData.Size()), false);
}

void ContactsListScreen::RemoveRow(const Json& push) {
    const int index = contacts::IndexOf(_listData, contacts::IdAt(push, 0));
    if (index < 0)
        return;
    // The record goes before the row, so rows filled from here on already read the shortened
    // array. The index was taken before the removal and still names the row to recycle.
    _listData.RemoveAt(static_cast<std::size_t>(index));
    if (auto list = _list.Lock())
        list->Recycle(index);
}

int ContactsListScreen::OnHeight(int) const {
    return ITEM_HEIGHT;
}
