/*
 * Turns a contact record and its list type into a row: the type decides the info text, the visible
 * buttons and the room left for the labels. SetData first resets what an earlier record may have
 * left, then applies the type, and finally asks for the player's info, which the base class fills
 * in when it arrives. The button handlers only forward the id to the screen.
 */
#include "lobby/contacts/ContactItemController.h"

#include "engine/Services.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "lobby/contacts/ContactItemView.h"
#include "lobby/contacts/ContactsCommon.h"
#include "lobby/contacts/ContactsScreen.h"
#include "ui/DataBindContext.h"

namespace {

// Every button flag that SetData may turn on; a new one must be added here too, or it would stay
// on when the row is reused.
constexpr const char* BUTTONS[] = {"request-button", "delete-button", "ban-button", "chat-button",
                                   "action-button"};

}  // namespace

void ContactItemController::SetData(ContactsScreen* controller, const Json& data,
                                    ContactsListType type) {
    if (PrepareRow()) {
        _view = engine::Weak<ContactItemView>(GetComponent<ContactItemView>());
        // Gives the labels a starting layout on the first call, before any type has chosen its
        // own.
        if (auto view = _view.Lock())
            view->SetNameOffset(1);
    }
    _controller = engine::Weak<ContactsScreen>(controller);
    if (!TakeData(data))
        return;

    ClearPlayer();
    auto context = _context.Lock();
    auto view = _view.Lock();
    // A row reused from a friend for a sent request would otherwise keep its chat and action
    // buttons beside the delete button.
    if (context)
        for (const char* button : BUTTONS)
            (*context)[button] = false;

    std::string info;
    // Stays -1 for a type without a case below, which leaves the label layout unchanged.
    int buttons = -1;
    switch (type) {
        case ContactsListType::INVITE:
            info = Frontend::Text(Localizations::Contacts::REQUEST_FRIENDSHIP);
            if (context) {
                (*context)["request-button"] = true;
                (*context)["delete-button"] = true;
                (*context)["ban-button"] = true;
            }
            // Three buttons were turned on, so the labels give up three button widths.
            buttons = 3;
            break;
        case ContactsListType::REQUEST:
            info = Frontend::Text(Localizations::Contacts::YOUR_REQUEST);
            if (context)
                (*context)["delete-button"] = true;
            buttons = 1;
            break;
        case ContactsListType::FRIEND: {
            // "n" counts the messages from this contact that the player has not read.
            const std::int64_t unread = contacts::IntOf(_data, "n", 0);
            // With "n" at 3 the text is "3 " followed by the plural form for 3; with 0 or no "n"
            // the info line stays empty.
            if (unread > 0) {
                auto* localization = engine::Services::Get<Localization>();
                info = Frontend::Format(
                    "{0} {1}",
                    {std::to_string(unread),
                     localization->GetPlural(unread, Localizations::Contacts::NEW_MESSAGES)});
            }
            if (context) {
                (*context)["chat-button"] = true;
                (*context)["delete-button"] = true;
                (*context)["action-button"] = true;
            }
            buttons = 2;
            break;
        }
        default:
            break;
    }
    if (context)
        (*context)["info"] = info;
    if (view && buttons >= 0)
        view->SetNameOffset(buttons);
    LoadPlayer();
}

// The screen may be gone, and a record without an integer id yields -1; in either case the tap
// does nothing. The other three handlers follow the same rule.
void ContactItemController::Request() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Request(Id());
}

void ContactItemController::Delete() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Delete(Id());
}

void ContactItemController::Ban() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Ban(Id());
}

void ContactItemController::Chat() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Chat(Id());
}
