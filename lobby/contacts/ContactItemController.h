#pragma once
// One contact row: photo, badge, frame and name of the other player, the relation or the
// unread count, and the controls the relation allows (accept, delete and block a received
// request; delete a sent one; chat with and delete a friend).

#include <cstdint>

#include "account/User.h"
#include "engine/Weak.h"
#include "lobby/contacts/ContactRowController.h"

class ContactItemView;
class ContactsScreen;

class ContactItemController : public ContactRowController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactItem";

    void SetData(ContactsScreen* controller, const Json& data, ContactsListType type);
    // The row's controls.
    void Request();
    void Delete();
    void Ban();
    void Chat();

private:
    engine::Weak<ContactItemView> _view;
    engine::Weak<ContactsScreen> _controller;
};
