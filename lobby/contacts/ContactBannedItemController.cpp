/*
 * Binds a record to a reusable row and passes the unblock tap to the owning screen, which asks for
 * confirmation.
 */
#include "lobby/contacts/ContactBannedItemController.h"

#include "engine/GameObject.h"
#include "lobby/contacts/ContactBannedItemView.h"
#include "lobby/contacts/ContactsBannedScreen.h"

void ContactBannedItemController::SetData(ContactsBannedScreen* controller, const Json& data) {
    if (PrepareRow())
        _view = engine::Weak<ContactBannedItemView>(GetComponent<ContactBannedItemView>());
    _controller = engine::Weak<ContactsBannedScreen>(controller);
    // A record already shown stops here, so refilling the row requests no player info again.
    if (!TakeData(data))
        return;
    ClearPlayer();
    LoadPlayer();
}

void ContactBannedItemController::Unban() {
    if (auto screen = _controller.Lock(); screen && Id() >= 0)
        screen->Unban(Id());
}
