#pragma once
// One search result: photo, badge, frame and name of the player, the request state icon (sent
// or not), and either the friend request control or, for a friend, the chat control.

#include <cstdint>

#include "engine/Weak.h"
#include "lobby/contacts/ContactRowController.h"

class ContactFindItemView;
class ContactsFindScreen;
class User;

class ContactFindItemController : public ContactRowController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactFindItem";
    static constexpr const char* SENT_ICON = "ok-icon";
    static constexpr const char* DEFAULT_ICON = "add-icon";

    void SetData(ContactsFindScreen* controller, const Json& data);
    // The row's controls.
    void Request();
    void Chat();
    // Whether the player's contact list holds that player as a friend.
    bool IsContacted(std::int64_t id) const;

protected:
    void OnPlayerInfo(std::int64_t id, const Json& info) override;

private:
    void SetIcon(const char* name);

    engine::Weak<ContactFindItemView> _view;
    engine::Weak<ContactsFindScreen> _controller;
    User* _user = nullptr;
};
