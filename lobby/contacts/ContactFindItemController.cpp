/*
 * Fills a search result row in two stages. SetData blanks the row and hides both controls;
 * OnPlayerInfo, reached through LoadPlayer, then chooses the control and the icon. Taps go to the
 * screen, which the row holds weakly.
 */
#include "lobby/contacts/ContactFindItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "lobby/contacts/ContactFindItemView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsFindScreen.h"
#include "ui/DataBindContext.h"

void ContactFindItemController::SetData(ContactsFindScreen* controller, const Json& data) {
    if (PrepareRow()) {
        _user = engine::Services::Get<User>();
        _view = engine::Weak<ContactFindItemView>(GetComponent<ContactFindItemView>());
    }
    _controller = engine::Weak<ContactsFindScreen>(controller);
    if (!TakeData(data))
        return;
    ClearPlayer();
    if (auto context = _context.Lock()) {
        (*context)["request-button"] = false;
        (*context)["chat-button"] = false;
    }
    // Even a record with "sent" starts with the default icon; OnPlayerInfo sets the final one.
    SetIcon(DEFAULT_ICON);
    LoadPlayer();
}

void ContactFindItemController::SetIcon(const char* name) {
    if (auto context = _context.Lock())
        context->Set("icon", _caches->GetSprite(name, _client->Config().RuntimeAtlas()));
}

void ContactFindItemController::OnPlayerInfo(std::int64_t id, const Json&) {
    // One answer drives both flags, so exactly one of the two controls is on.
    const bool contacted = IsContacted(id);
    if (auto context = _context.Lock()) {
        (*context)["request-button"] = !contacted;
        (*context)["chat-button"] = contacted;
    }
    SetIcon(_data.Has("sent") ? SENT_ICON : DEFAULT_ICON);
}

bool ContactFindItemController::IsContacted(std::int64_t id) const {
    Json list = _user ? _user->ContactsList() : Json();
    if (!list.IsArray())
        return false;
    for (const Json& record : list.Elements())
        if (contacts::IdOf(record) == id && contacts::IntOf(record, "t", 0) == 3)
            return true;
    return false;
}

void ContactFindItemController::Request() {
    // A record marked "sent" is not requested again, and an id of -1 means the record has no
    // usable id.
    if (!_data || _data.Has("sent") || Id() < 0)
        return;
    if (auto screen = _controller.Lock())
        screen->Request(Id());
}

void ContactFindItemController::Chat() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Chat(Id());
}
