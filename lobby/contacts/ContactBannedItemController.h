#pragma once
// One blocked player: photo, badge, frame and name, and the unblock control.

#include "engine/Weak.h"
#include "lobby/contacts/ContactRowController.h"

class ContactBannedItemView;
class ContactsBannedScreen;

class ContactBannedItemController : public ContactRowController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactBannedItem";

    void SetData(ContactsBannedScreen* controller, const Json& data);
    // The row's control.
    void Unban();

private:
    engine::Weak<ContactBannedItemView> _view;
    engine::Weak<ContactsBannedScreen> _controller;
};
