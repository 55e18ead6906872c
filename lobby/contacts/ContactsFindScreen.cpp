/*
 * Runs the player search: the typed text is cached from the field's events, sent as "F", and the
 * reply becomes the rows. Set-up happens once on the first show, while push handlers, the row
 * source and the signal subscription are taken on each show and given back on hide. Nothing is
 * searched until ApplySearch runs, either from the control or from the reload after a new sign-in.
 * Friend requests only report refusals here; the "sent" mark on a record follows the pushes, which
 * edit the list data and then redraw the visible rows.
 */
#include "lobby/contacts/ContactsFindScreen.h"

#include <exception>

#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "lobby/contacts/ContactFindItemController.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsFindView.h"
#include "net/Connector.h"
#include "platform/MobileInputField.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

constexpr const char* CATEGORY = "Find";
constexpr const char* SENT = "sent";
constexpr int INVITE_BANNED = 4;

}  // namespace

// ---- screen cycle ----

void ContactsFindScreen::Prepare() {
    // PrepareList is true only once, so the input listeners below are added a single time. Without
    // this guard each show would add another pair.
    if (!PrepareList())
        return;
    _view = engine::Weak<ContactsFindView>(GetComponent<ContactsFindView>());
    _nameInput = engine::Weak<MobileInputField>(GetComponentInChildren<MobileInputField>(true));
    _notice = engine::Services::Get<Notice>();
    _client = engine::Services::Get<Client>();
    // The callbacks hold the screen weakly: a reply or a field event may come after the screen is
    // destroyed, and then does nothing.
    auto weak = WeakThis<ContactsFindScreen>();
    _onFind = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnFindReply(reply);
    };
    _onRequest = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnRequestReply(reply);
    };
    if (auto field = _nameInput.Lock()) {
        if (auto* input = field->InputField()) {
            // The typed text is copied out on each change, so a search reads _cachedName and never
            // has to ask the native field for its content.
            input->onValueChanged.AddListener([weak](const std::string& value) {
                if (auto self = weak.Lock())
                    self->OnNameChange(value);
            });
            input->onEndEdit.AddListener([weak](const std::string& value) {
                if (auto self = weak.Lock())
                    self->OnNameChanged(value);
            });
        }
    }
}

void ContactsFindScreen::OnStartShow(Json) {
    Prepare();
}

void ContactsFindScreen::OnShowed() {
    // Set before the handlers are added, because each of them drops its push while _isShown is
    // false.
    _isShown = true;
    _stats->LogScreen(ScreensNames::CONTACTS_FIND);
    auto weak = WeakThis<ContactsFindScreen>();
    // Wraps a member function as a push handler that runs only while the screen is alive and
    // shown, so the handlers themselves need no such check.
    auto handler = [weak](void (ContactsFindScreen::*action)(const Json&)) {
        return [weak, action](Json data) {
            if (auto self = weak.Lock(); self && self->_isShown)
                (self.get()->*action)(data);
        };
    };
    CommandController& commander = _connector->Use(Connector::USER)->Commander();
    // Registered with this as owner; OnHide passes the same owner to RemoveOn. The contacts screen
    // listens to the same three codes, so the code alone would not tell whose handler to drop.
    commander.AddOn("CA", handler(&ContactsFindScreen::OnContactAdded), true, this);
    commander.AddOn("CD", handler(&ContactsFindScreen::OnContactDeleted), true, this);
    commander.AddOn("CU", handler(&ContactsFindScreen::OnContactUpdate), true, this);
    BindList();
    if (auto field = _nameInput.Lock()) {
        field->SetText("");
        field->SetFocus(true);
    }
    Signals::Subscribe(this);
}

void ContactsFindScreen::OnHide() {
    // Cleared first, so that a push arriving during the rest of the clean-up is ignored.
    _isShown = false;
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    CommandController& commander = _connector->Use(Connector::USER)->Commander();
    for (const char* code : {"CA", "CD", "CU"})
        commander.RemoveOn(code, this);
    UnbindList();
    if (auto field = _nameInput.Lock())
        field->SetText("");
}

// Called by AuthComplete after a new sign-in: the last typed name is looked up again on the new
// session.
void ContactsFindScreen::Reload() {
    ApplySearch();
}

// ---- the search ----

void ContactsFindScreen::OnNameChange(const std::string& name) {
    _cachedName = name;
}

void ContactsFindScreen::OnNameChanged(const std::string& name) {
    _cachedName = name;
}

void ContactsFindScreen::ApplySearch() {
    _stats->LogEvent(CATEGORY, "Apply search");
    if (auto field = _nameInput.Lock())
        field->SetFocus(false);
    // _cachedName is unset until the field reports its first text; the search then goes out with
    // "".
    Find(_cachedName.value_or(""));
}

void ContactsFindScreen::Find(const std::string& name) {
    _stats->LogEvent(CATEGORY, "Find");
    // The old rows go before the request, not with the reply. ShowList leaves the scroller alone
    // when the reply is empty, so without this a search that finds nothing would still show the
    // previous results.
    if (auto list = _list.Lock())
        list->RecycleAll();
    // The name travels trimmed as the only argument: " Ann " is sent as ["Ann"]. _cachedName
    // itself keeps the spaces.
    RequestList("F", Json::Array({contacts::Trim(name)}), _onFind);
}

void ContactsFindScreen::OnFindReply(const Json& reply) {
    // The request is answered, so its id is forgotten whatever the check below says.
    _requestId = -1;
    if (contacts::CheckReply(reply, _onFind, _loader, _popup) != RequestCheck::SUCCESS)
        return;
    ShowList(reply);
}

void ContactsFindScreen::OnFill(int index, engine::GameObject* view) {
    try {
        auto* row = view ? view->GetComponent<ContactFindItemController>() : nullptr;
        if (row)
            row->SetData(this, _listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // One row that cannot be filled keeps what it showed; the others fill.
    }
}

// ---- row operations ----

void ContactsFindScreen::Request(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Request");
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), false, true);
    _connector->Use(Connector::USER)->SendRequest("CR", Json::Array({id}), _onRequest, true);
}

void ContactsFindScreen::OnRequestReply(const Json& reply) {
    // Success changes nothing here: the server's "CA" marks the row.
    contacts::CheckReply(reply, _onRequest, _loader, _popup);
}

// Leaves for the chat screen and hands it the id under the same "id" key that the contacts screen
// expects in its own data.
void ContactsFindScreen::Chat(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Chat");
    Screen(ScreensNames::CHAT, Json::Object({{"id", id}}));
}

// ---- pushes ----

void ContactsFindScreen::Refresh() {
    if (auto list = _list.Lock())
        list->UpdateVisible();
}

// The push names the player in element 0. The notice appears even when that player is not among
// the results, since the contact was added all the same; only the mark needs a matching record.
void ContactsFindScreen::OnContactAdded(const Json& data) {
    const int index = contacts::IndexOf(_listData, contacts::IdAt(data, 0));
    if (index >= 0)
        _listData[index].Set(SENT, true);
    Refresh();
    _notice->Info(Frontend::Text(Localizations::Contacts::CONTACT_ADDED), nullptr);
}

void ContactsFindScreen::OnContactDeleted(const Json& data) {
    const int index = contacts::IndexOf(_listData, contacts::IdAt(data, 0));
    // The key is removed rather than set to false, which brings the record back to the shape of a
    // result that was never marked.
    if (index >= 0)
        _listData[index].Remove(SENT);
    Refresh();
}

void ContactsFindScreen::OnContactUpdate(const Json& data) {
    const int index = contacts::IndexOf(_listData, contacts::IdAt(data, 0));
    if (index < 0)
        return;
    // Element 1 is the new state, read with the same integer helper as an id. Only state 4 takes
    // the mark away; for any other value the row is merely redrawn.
    if (contacts::IdAt(data, 1) == INVITE_BANNED)
        _listData[index].Remove(SENT);
    Refresh();
}

// ---- focus and popups ----

void ContactsFindScreen::PopupShow() {
    if (auto field = _nameInput.Lock())
        field->SetVisible(false);
}

void ContactsFindScreen::PopupHide() {
    if (auto field = _nameInput.Lock())
        field->SetVisible(true);
}

void ContactsFindScreen::OnApplicationFocus(bool hasFocus) {
    // _client is null until Prepare has run, and the focus event can come before the first show,
    // so it is tested before the configuration is read.
    if (!_isShown || !_client || _client->Config().IsOverlay())
        return;
    if (hasFocus) {
        if (auto field = _nameInput.Lock())
            field->SetVisible(true);
    } else {
        _popup->Hide(nullptr);
    }
}
