/*
 * Lists the user's friends and sends them table invitations. OnShowed uses the contact list the
 * user already holds, or requests it after a short delay when that is empty; both ways end in
 * FilterFriends and a list sized to the result. Rows call Invite, and OnInvite marks the friend's
 * record and refreshes the visible rows. The records are shared between this list and the user's
 * contacts, so the mark is still there at the next opening. Contacts come over the user
 * connection, invitations go over the game connection.
 */
#include "lobby/tables/InvitesListPopupController.h"

#include "account/Caches.h"
#include "account/User.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "lobby/RequestLoading.h"
#include "lobby/ScrollerRows.h"
#include "lobby/tables/InviteContactItemController.h"
#include "lobby/tables/TableRecord.h"
#include "net/Connector.h"
#include "platform/Share.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

void InvitesListPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _exec = engine::Services::Get<Exec>();
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    _user = engine::Services::Get<User>();
    _popup = engine::Services::Get<Popup>();
    _caches = engine::Services::Get<Caches>();
    _context = GetComponent<DataBindContext>();
    auto weak = WeakThis<InvitesListPopupController>();
    // Both callbacks are members because their handlers pass them to the reply check again, and
    // both hold the popup weakly, so late replies do not reach a destroyed popup.
    _listCallback = [weak](Json result) {
        if (auto self = weak.Lock())
            self->OnContactsList(std::move(result));
    };
    _inviteCallback = [weak](Json result) {
        if (auto self = weak.Lock())
            self->OnInvite(std::move(result));
    };
}

void InvitesListPopupController::OnShowed() {
    _stats->LogEvent("Popups", "InvitesList");
    auto weak = WeakThis<InvitesListPopupController>();
    // The handler id is kept so that OnHided can take this popup's listener off the list again.
    if (auto list = List.Lock())
        _fillHandler = lobby::FeedRows(*list, weak, ITEM_HEIGHT);
    Json contacts = _user->ContactsList();
    if (!contacts || contacts.Empty()) {
        // The id lets OnHided stop the timer, so a popup closed within the delay sends no request.
        _delayId = _exec->RunAfterDelay(SHOW_DELAY, [weak] {
            if (auto self = weak.Lock())
                self->RequestList();
        });
    } else {
        // A new array takes the same records, so filtering leaves the user's own array whole while
        // marks still reach its records.
        _listData = Json::Array();
        for (const Json& record : contacts.Elements())
            _listData.Add(record);
        FilterFriends();
        if (auto list = List.Lock())
            list->InitData(static_cast<int>(_listData.Size()), false);
    }
    SetLazyClose();
}

void InvitesListPopupController::OnHided() {
    _exec->Stop(_delayId);
    _delayId = -1;
    if (auto list = List.Lock()) {
        list->OnFill.RemoveListener(_fillHandler);
        list->OnHeight = nullptr;
    }
}

void InvitesListPopupController::RequestList() {
    // The timer has fired, so its id no longer names anything to stop.
    _delayId = -1;
    lobby::RequestLoading(*_loader, WeakThis<InvitesListPopupController>(),
                          &InvitesListPopupController::OnLoadListCancel);
    // The request id is kept for OnLoadListCancel, which the loader calls when the user gives up
    // waiting.
    _requestId = _connector->Use(Connector::USER)->SendRequest("CL", _listCallback, true);
}

void InvitesListPopupController::FilterFriends() {
    // Only records whose "t" is the number FRIEND are kept, in their order; a record without a
    // type is dropped. The result is a new array, so the source array is not changed.
    Json friends = Json::Array();
    for (const Json& record : _listData.Elements()) {
        Json type = record.Find("t");
        if (type && type.IsNumber() && type.AsInt64() == FRIEND)
            friends.Add(record);
    }
    _listData = friends;
}

int InvitesListPopupController::OnHeight(int) {
    return ITEM_HEIGHT;
}

void InvitesListPopupController::OnFill(int index, engine::GameObject* view) {
    // An index outside the current list, or a missing view, is skipped instead of reading past the
    // records.
    if (index < 0 || index >= static_cast<int>(_listData.Size()) || !view)
        return;
    if (auto* row = view->GetComponent<InviteContactItemController>())
        row->SetData(this, _listData[index]);
}

void InvitesListPopupController::OnLoadListCancel() {
    _connector->Use(Connector::USER)->CancelRequest(_requestId);
    _loader->Hide(nullptr);
}

void InvitesListPopupController::OnContactsList(Json result) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(result, _listCallback, false);
    if (check == RequestCheck::ERROR) {
        _popup->Error(Frontend::ErrorText(Connector::USER, TableRecord::ErrorCode(result)),
                      nullptr);
        return;
    }
    Json contacts = TableRecord::At(result, 0);
    // On a captcha or a reply without an array the list and the user's contacts stay as they were.
    if (check == RequestCheck::CAPTCHA || !contacts || !contacts.IsArray())
        return;
    _listData = contacts;
    // The list shows the very records of the user's contact list, so a "sent" mark stays there.
    Json own = _user->ContactsList();
    own.Clear();
    for (const Json& record : contacts.Elements())
        own.Add(record);
    // Filtering comes after the copy above, so the user's list receives all contacts and only this
    // popup is narrowed to friends.
    FilterFriends();
    // When no friend is left, the notice and the share button take the place of rows, and the list
    // is not initialised.
    bool none = _listData.Empty();
    (*_context)["no-contacts"] = none;
    (*_context)["share-button"] = none;
    if (!none)
        if (auto list = List.Lock())
            list->InitData(static_cast<int>(_listData.Size()), false);
}

void InvitesListPopupController::Invite(std::int64_t id) {
    _connector->Use(Connector::GAME)->SendRequest("IG", Json::Array({id}), _inviteCallback, true);
}

void InvitesListPopupController::OnInvite(Json result) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(result, _inviteCallback, false);
    if (check == RequestCheck::ERROR) {
        _popup->Error(Frontend::ErrorText(Connector::GAME, TableRecord::ErrorCode(result)),
                      nullptr);
        return;
    }
    if (check == RequestCheck::CAPTCHA)
        return;
    // The reply nests the invited id: [[42]] marks the record whose id is 42. A reply without a
    // numeric id marks nothing.
    Json params = TableRecord::At(result, 0);
    Json invited = TableRecord::At(params, 0);
    if (invited && invited.IsNumber()) {
        std::int64_t id = invited.AsInt64();
        for (const Json& record : _listData.Elements()) {
            Json own = record.Find("id");
            if (own && own.IsNumber() && own.AsInt64() == id) {
                // The loop gives a const record, so a second handle to the same record is made to
                // set the mark. The user's contact list sees it too.
                Json(record).Set("sent", true);
                break;
            }
        }
    }
    // The refresh lets filled rows compare their clones with the marked record and switch to the
    // sent icon.
    if (auto list = List.Lock())
        list->UpdateVisible();
}

void InvitesListPopupController::ShareForFriends() {
    Share::Text(Tools::GenerateShareText());
}
