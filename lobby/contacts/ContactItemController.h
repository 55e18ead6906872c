#pragma once
// One contact row: photo, badge, frame and name of the other player, the relation or the
// unread count, and the controls the relation allows (accept, delete and block a received
// request; delete a sent one; chat with and delete a friend).

#include <cstdint>

#include "account/User.h"
#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Caches;
class Client;
class ContactItemView;
class ContactsScreen;
class DataBindContext;

class ContactItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactItem";
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    void SetData(ContactsScreen* controller, const Json& data, ContactsListType type);
    // The row's controls.
    void Request();
    void Delete();
    void Ban();
    void Chat();
    void GetUserInfo();

    const Json& Data() const { return _data; }

private:
    void OnUserInfo(std::int64_t id, const Json& info);
    std::int64_t Id() const;

    engine::Weak<AvatarController> _avatar;
    engine::Weak<ContactItemView> _view;
    engine::Weak<ContactsScreen> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    User* _user = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    bool _isPrepared = false;
};
