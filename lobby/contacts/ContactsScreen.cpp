/*
 * Shows the contacts and keeps them in step with the server. Reload fills the list from the user
 * data or, when that is empty, by a "CL" request whose reply is stored there for the next show;
 * both ways end in AutoChat, which opens a chat passed in as screen data. Row operations send a
 * request and only report its outcome, while the "CA", "CU" and "CD" handlers edit the records and
 * the scroller. Showing also starts the question about notifications. Replies, dialogs and timers
 * hold the screen weakly, and OnHide undoes what OnShowed registered.
 */
#include "lobby/contacts/ContactsScreen.h"

#include <exception>
#include <utility>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Frontend.h"
#include "foundation/Http.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/contacts/ContactItemController.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsView.h"
#include "net/Connector.h"
#include "platform/Push.h"
#include "ui/Direction.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

constexpr const char* CATEGORY = "Contacts";
using Common = BaseLocalizations::Common;

// Takes the raw number from the push instead of the enum, so a value outside ContactsListType
// simply counts as not blocked.
bool IsBanned(std::int64_t type) {
    return type == static_cast<int>(ContactsListType::INVITE_BANNED) ||
           type == static_cast<int>(ContactsListType::REQUEST_BANNED);
}

}  // namespace

// ---- screen cycle ----

void ContactsScreen::Prepare() {
    // The services and callbacks below are set up on the first show only.
    if (!PrepareList())
        return;
    _view = engine::Weak<ContactsView>(GetComponent<ContactsView>());
    _client = engine::Services::Get<Client>();
    _caches = engine::Services::Get<Caches>();
    _notices = engine::Services::Get<Notice>();
    _user = engine::Services::Get<User>();
    _exec = engine::Services::Get<Exec>();
    auto weak = WeakThis<ContactsScreen>();
    _onList = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnContactsList(reply);
    };
    // The callback passes itself on as the retry, so when the check leads to a repeated request,
    // that request's answer comes back through the same path with the same isBan value.
    _onRequest = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnActionReply(reply, self->_onRequest, false);
    };
    _onDelete = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnActionReply(reply, self->_onDelete, false);
    };
    _onBan = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnActionReply(reply, self->_onBan, true);
    };
}

void ContactsScreen::OnStartShow(Json data) {
    Prepare();
    // Anything but an object with an "id" becomes null, which AutoChat reads as no chat asked for.
    // Assigning on every show also replaces what an earlier show left.
    _data = data && data.IsObject() && data.Has("id") ? data : Json();
}

void ContactsScreen::OnShowed() {
    // Must be set before Reload: the push handlers, OnContactsList and AskForPush all treat a
    // false value as a screen that has gone.
    _isShown = true;
    _stats->LogScreen(CATEGORY);
    Signals::Subscribe(this);
    auto weak = WeakThis<ContactsScreen>();
    auto handler = [weak](void (ContactsScreen::*action)(const Json&)) {
        return [weak, action](Json data) {
            if (auto self = weak.Lock(); self && self->_isShown)
                (self.get()->*action)(data);
        };
    };
    CommandController& commander = _connector->Use(Connector::USER)->Commander();
    commander.AddOn("CD", handler(&ContactsScreen::OnContactDelete), true, this);
    commander.AddOn("CU", handler(&ContactsScreen::OnContactUpdate), true, this);
    commander.AddOn("CA", handler(&ContactsScreen::OnContactAdd), true, this);
    // The row source is bound before Reload, because stored contacts reach the scroller at once,
    // within that call.
    BindList();
    Reload();
    AskForPush();
}

void ContactsScreen::OnHide() {
    // Cleared first, so pushes and late replies see a hidden screen while the rest is taken down.
    _isShown = false;
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    CommandController& commander = _connector->Use(Connector::USER)->Commander();
    for (const char* code : {"CD", "CU", "CA"})
        commander.RemoveOn(code, this);
    UnbindList();
    // Stops a notification check still waiting for its delay, so its dialog cannot start over
    // another screen.
    _exec->Stop(_askId);
    _askId = -1;
    // The chat asked for belongs to this show only.
    _data = Json();
    _listData = Json::Array();
}

// ---- the list ----

void ContactsScreen::Reload() {
    // The user data is used only when it holds a contact. An empty stored array is treated like a
    // missing one and asks the lobby again.
    Json stored = _user->ContactsList();
    if (stored.IsArray() && !stored.Empty()) {
        // Works on a clone, so that the sort here and the later edits by pushes stay on the
        // screen's own records.
        _listData = Tools::Clone(stored);
        contacts::SortNewestFirst(_listData);
        if (auto list = _list.Lock())
            list->InitData(static_cast<int>(_listData.Size()), false);
        AutoChat();
        return;
    }
    RequestList("CL", Json(), _onList);
}

void ContactsScreen::OnContactsList(const Json& reply) {
    // Reset on every path, late or refused replies included, so a later cancel does not name a
    // request that is already answered.
    _requestId = -1;
    // A late reply skips CheckReply on purpose: that would hide the loader or open an error dialog
    // over whichever screen is shown now.
    if (!_isShown) {
        // Too late for this show: the list still serves the next one, and opens nothing now.
        if (_connector->IsRequestValidated(reply, _onList, true) == RequestCheck::SUCCESS &&
            reply.IsArray() && !reply.Empty() && reply[0].IsArray()) {
            _user->ContactsListInited = true;
            _user->SetContactsList(Tools::Clone(reply[0]));
        }
        return;
    }
    if (contacts::CheckReply(reply, _onList, _loader, _popup) != RequestCheck::SUCCESS)
        return;
    _user->ContactsListInited = true;
    ShowList(reply);
    // Stored after ShowList, which has just unpacked element 0 of the reply into _listData. It is
    // cloned so that later pushes do not edit the stored copy through this list.
    _user->SetContactsList(Tools::Clone(_listData));
    AutoChat();
}

void ContactsScreen::AutoChat() {
    if (!_data)
        return;
    std::int64_t id = contacts::IdOf(_data);
    // Cleared before the chat opens, so the request is used up. Otherwise a later Reload, for
    // example after a new sign-in, would open the same chat again.
    _data = Json();
    // IdOf gives -1 for an id it cannot read, and then no chat opens.
    if (id >= 0)
        Chat(id);
}

void ContactsScreen::OnFill(int index, engine::GameObject* view) {
    try {
        auto* row = view ? view->GetComponent<ContactItemController>() : nullptr;
        if (!row)
            return;
        Json record = _listData[static_cast<std::size_t>(index)];
        // A record without a numeric "t" is drawn as type 0.
        row->SetData(this, record, static_cast<ContactsListType>(contacts::IntOf(record, "t", 0)));
    } catch (const std::exception&) {
        // One row that cannot be filled keeps what it showed; the others fill.
    }
}

// ---- pushes ----

void ContactsScreen::OnContactAdd(const Json& data) {
    // Without a readable id and at least three elements no record is built, and the list stays as
    // it was.
    if (contacts::IdAt(data, 0) < 0 || data.Size() < 3)
        return;
    _listData.Insert(0, Tools::BuildContactData(data));
    auto list = _list.Lock();
    if (!list)
        return;
    const int count = static_cast<int>(_listData.Size());
    // While the contacts do not fill the scroller's views, it is set up afresh with the new count.
    // With 8 views, a 5th contact goes this way, while an 8th one takes the branch below. Zero
    // views means nothing has been laid out yet, so there is no list to extend.
    if (count < list->ViewsCount() || list->ViewsCount() == 0)
        list->InitData(count, false);
    else
        // The list grows by the new row on top, so the oldest contact stays in reach.
        list->ApplyDataTo(count, 1, Direction::Top);
    list->UpdateVisible();
}

void ContactsScreen::OnContactUpdate(const Json& data) {
    const std::int64_t id = contacts::IdAt(data, 0);
    // The update needs the id, the new state and the name, in that order.
    if (id < 0 || data.Size() < 3)
        return;
    auto list = _list.Lock();
    const int index = contacts::IndexOf(_listData, id);
    if (index >= 0) {
        Json record = _listData[index];
        record.Set("t", data[1]);
        record.Set("n", data[2]);
        // The change counts as happening now by the local clock, not by a time from the push,
        // which is what lifts the contact to the top.
        record.Set("d", Utils::DateTimeToUnixTime(Utils::LocalNow()));
        // Taken out first in both cases: a blocked contact leaves the list with its row, any other
        // goes back in at index 0. The count thus stays the same for a mere change, and the
        // scroller needs no new set-up.
        _listData.RemoveAt(static_cast<std::size_t>(index));
        if (IsBanned(contacts::IdAt(data, 1))) {
            if (list)
                list->Recycle(index);
        } else {
            _listData.Insert(0, record);
        }
    }
    // Runs for an unknown id too, where it only restores the order. Since equal times keep their
    // order, the record just put at index 0 stays ahead of others with the same second.
    contacts::SortNewestFirst(_listData);
    if (list)
        list->UpdateVisible();
}

void ContactsScreen::OnContactDelete(const Json& data) {
    RemoveRow(data);
}

// ---- row operations ----

void ContactsScreen::Send(const std::string& code, std::int64_t id,
                          const Connection::Callback& callback) {
    // The loader raised here is hidden by CheckReply when the answer comes, so each callback given
    // to Send has to go through that check.
    _loader->Loading(Frontend::Text(Common::WAIT), false, true);
    _connector->Use(Connector::USER)->SendRequest(code, Json::Array({id}), callback, true);
}

void ContactsScreen::Request(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Request");
    Send("CR", id, _onRequest);
}

void ContactsScreen::Delete(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Delete attempt");
    // A cached name opens the dialog at once. Info without a text "n" is no use for the question
    // and falls through to the download.
    if (Json info = _caches->CachedInfo(id); info.IsObject() && info.Find("n").IsString()) {
        ShowDeleteDialog(id, info["n"].AsString());
        return;
    }
    // The player's info is asked for here, not through the caches, so that a failed download
    // still lets the player delete: the dialog then names the id.
    auto weak = WeakThis<ContactsScreen>();
    engine::Services::Get<Http>()->Download(
        Utils::GetUserInfoUrl(id, false),
        [weak, id](const HttpResponse& response) {
            auto self = weak.Lock();
            // The download may outlast the show; the question must not appear over another screen.
            if (!self || !self->_isShown)
                return;
            Json info = Json::TryParse(response.Text);
            if (info && info.IsObject() && info.Find("n").IsString()) {
                self->_caches->SetUserInfo(id, info);
                self->ShowDeleteDialog(id, info["n"].AsString());
            } else {
                // An answer that does not parse or has no name ends like a failed download: for
                // player 42 the dialog asks about "42".
                self->ShowDeleteDialog(id, std::to_string(id));
            }
        },
        [weak, id](HttpState) {
            if (auto self = weak.Lock(); self && self->_isShown)
                self->ShowDeleteDialog(id, std::to_string(id));
        });
}

void ContactsScreen::ShowDeleteDialog(std::int64_t id, const std::string& name) {
    auto weak = WeakThis<ContactsScreen>();
    _popup->Dialog(
        Frontend::Text(BaseLocalizations::Headers::CONFIRM),
        Frontend::Format(Frontend::Text(Localizations::Contacts::DELETE_FRIEND_CONFIRM), {name}),
        Frontend::Text(BaseLocalizations::Buttons::NO_YES), [weak, id](int button) {
            auto self = weak.Lock();
            // Only a positive button index confirms. With the NO_YES labels the first button is 0,
            // so it does nothing, and so does a negative value.
            if (!self || button <= 0)
                return;
            // Logged apart from the attempt, so the two counts show how many players back out of
            // the dialog.
            self->_stats->LogEvent(CATEGORY, "Delete confirm");
            self->Send("CD", id, self->_onDelete);
        });
}

// Unlike Delete, the question names nobody, so no player info is needed first.
void ContactsScreen::Ban(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Ban attempt");
    auto weak = WeakThis<ContactsScreen>();
    _popup->Dialog(Frontend::Text(BaseLocalizations::Headers::CONFIRM),
                   Frontend::Text(Localizations::Contacts::BAN_CONTACT_CONFIRM),
                   Frontend::Text(BaseLocalizations::Buttons::NO_YES), [weak, id](int button) {
                       auto self = weak.Lock();
                       if (!self || button <= 0)
                           return;
                       self->_stats->LogEvent(CATEGORY, "Ban confirm");
                       self->Send("CB", id, self->_onBan);
                   });
}

void ContactsScreen::OnActionReply(const Json& reply, const Connection::Callback& retry,
                                   bool isBan) {
    // A captcha take-over is no answer yet: the repeated request reports back here.
    if (contacts::CheckReply(reply, retry, _loader, _popup) != RequestCheck::SUCCESS)
        return;
    // Only blocking tells of its success. The other two operations become visible through the
    // pushes they cause.
    if (isBan)
        _notices->Info(Frontend::Text(Localizations::Contacts::BAN_REQUESTS_DONE), nullptr);
}

void ContactsScreen::Chat(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Chat");
    Screen(ScreensNames::CHAT, Json::Object({{"id", id}}));
}

void ContactsScreen::OpenFind() {
    Screen(ScreensNames::CONTACTS_FIND);
}

void ContactsScreen::OpenBanned() {
    Screen(ScreensNames::CONTACTS_BANNED);
}

// ---- notification permission ----

void ContactsScreen::AskForPush() {
    // The automatic chat may have taken the player on already.
    if (!_isShown)
        return;
    // The flag says that the explaining dialog has had its turn. With it set, later shows ask the
    // system directly.
    if (Settings::Load<bool>(_client->Config().PushAsk, false)) {
        Push::RequestPermissions();
        return;
    }
    // Saved before the delay starts, not after the dialog. Leaving the screen within the 0.3
    // seconds therefore still counts as the one turn.
    Settings::Save<bool>(_client->Config().PushAsk, true);
    auto weak = WeakThis<ContactsScreen>();
    _askId = _exec->RunAfterDelay(ASK_DELAY, [weak] {
        auto self = weak.Lock();
        if (!self)
            return;
        // The timer has fired, so OnHide must not stop an id that is no longer its own.
        self->_askId = -1;
        Push::IsAvailable([weak](bool isAvailable) {
            auto screen = weak.Lock();
            // The availability answer comes through a callback of its own, so the screen is looked
            // up again. Nothing is asked when notifications already work.
            if (!screen || isAvailable)
                return;
            screen->_popup->Dialog(Frontend::Text(BaseLocalizations::Headers::PERMISSIONS),
                                   Frontend::Text(BaseLocalizations::Plugins::PUSH_PERMISSION_ASK),
                                   Frontend::Text(BaseLocalizations::Buttons::CONTINUE),
                                   [](int) { Push::RequestPermissions(); });
        });
    });
}
