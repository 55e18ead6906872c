/*
 * Shows the blocked players and lets one be unblocked after a confirmation. OnStartShow prepares
 * the callbacks, OnShowed subscribes, binds the list and requests it, and OnHide undoes this and
 * empties the data. Replies and pushes reach the screen through weak references, and _isShown
 * keeps those that arrive after a hide from touching the list.
 */
#include "lobby/contacts/ContactsBannedScreen.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "lobby/contacts/ContactBannedItemController.h"
#include "lobby/contacts/ContactsBannedView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "net/Connector.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

constexpr const char* CATEGORY = "Banned";

}  // namespace

void ContactsBannedScreen::Prepare() {
    // PrepareList gates the one-time setup, so repeated shows reuse the same callbacks.
    if (!PrepareList())
        return;
    _view = engine::Weak<ContactsBannedView>(GetComponent<ContactsBannedView>());
    auto weak = WeakThis<ContactsBannedScreen>();
    _onList = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnList(reply);
    };
    _onUnban = [weak](Json reply) {
        if (auto self = weak.Lock())
            self->OnUnbanReply(reply);
    };
}

void ContactsBannedScreen::OnStartShow(Json) {
    Prepare();
}

void ContactsBannedScreen::OnShowed() {
    _isShown = true;
    Signals::Subscribe(this);
    _stats->LogScreen(ScreensNames::CONTACTS_BANNED);
    auto weak = WeakThis<ContactsBannedScreen>();
    // The screen itself is passed as the owner of the handler; OnHide removes the "CD" handler
    // with the same key, so the two must stay paired.
    _connector->Use(Connector::USER)
        ->Commander()
        .AddOn(
            "CD",
            [weak](Json data) {
                if (auto self = weak.Lock(); self && self->_isShown)
                    self->RemoveRow(data);
            },
            true, this);
    // The list is bound before loading starts, so it is ready when the reply fills it.
    BindList();
    Reload();
}

void ContactsBannedScreen::OnHide() {
    // Cleared first, so a push or reply handled from here on sees the screen as hidden.
    _isShown = false;
    Signals::Unsubscribe(this);
    _loader->Hide(nullptr);
    _connector->Use(Connector::USER)->Commander().RemoveOn("CD", this);
    UnbindList();
    _listData = Json::Array();
}

void ContactsBannedScreen::Reload() {
    RequestList("CLB", Json(), _onList);
}

void ContactsBannedScreen::OnList(const Json& reply) {
    // Reset for every reply, even one that comes after the hide and is otherwise ignored.
    _requestId = -1;
    // A list for a show that has ended belongs to no screen.
    if (!_isShown)
        return;
    // An error has been shown by CheckReply. After a captcha, _onList is called again with the
    // repeated request's reply, so nothing may be filled yet.
    if (contacts::CheckReply(reply, _onList, _loader, _popup) != RequestCheck::SUCCESS)
        return;
    ShowList(reply);
}

void ContactsBannedScreen::Unban(std::int64_t id) {
    _stats->LogEvent(CATEGORY, "Unban attempt");
    auto weak = WeakThis<ContactsBannedScreen>();
    _popup->Dialog(Frontend::Text(BaseLocalizations::Headers::CONFIRM),
                   Frontend::Text(Localizations::Contacts::UNBAN_CONTACT),
                   Frontend::Text(BaseLocalizations::Buttons::NO_YES), [weak, id](int button) {
                       auto self = weak.Lock();
                       // Only a positive button counts as consent. The screen may also have gone
                       // while the dialog was open, hence the lock before any member is used.
                       if (!self || button <= 0)
                           return;
                       self->_stats->LogEvent(CATEGORY, "Unban confirm");
                       self->_loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT),
                                              false, true);
                       // The id captured when the dialog opened is sent, so list changes made
                       // meanwhile cannot redirect the request to another player.
                       self->_connector->Use(Connector::USER)
                           ->SendRequest("CD", Json::Array({id}), self->_onUnban, true);
                   });
}

void ContactsBannedScreen::OnUnbanReply(const Json& reply) {
    // The row goes with the server's "CD" push.
    contacts::CheckReply(reply, _onUnban, _loader, _popup);
}

void ContactsBannedScreen::OnFill(int index, engine::GameObject* view) {
    try {
        // A missing view or one without the row component is skipped.
        auto* row = view ? view->GetComponent<ContactBannedItemController>() : nullptr;
        if (row)
            row->SetData(this, _listData[static_cast<std::size_t>(index)]);
    } catch (const std::exception&) {
        // One row that cannot be filled keeps what it showed; the others fill.
    }
}
