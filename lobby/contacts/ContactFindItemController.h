#pragma once
// One search result: photo, badge, frame and name of the player, the request state icon (sent
// or not), and either the friend request control or, for a friend, the chat control.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Caches;
class Client;
class ContactFindItemView;
class ContactsFindScreen;
class DataBindContext;
class User;

class ContactFindItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ContactFindItem";
    static constexpr const char* SENT_ICON = "ok-icon";
    static constexpr const char* DEFAULT_ICON = "add-icon";
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    void SetData(ContactsFindScreen* controller, const Json& data);
    // The row's controls.
    void Request();
    void Chat();
    void GetUserInfo();
    // Whether the player's contact list holds that player as a friend.
    bool IsContacted(std::int64_t id) const;

    const Json& Data() const { return _data; }

private:
    void OnUserInfo(std::int64_t id, const Json& info);
    void SetIcon(const char* name);
    std::int64_t Id() const;

    engine::Weak<AvatarController> _avatar;
    engine::Weak<ContactFindItemView> _view;
    engine::Weak<ContactsFindScreen> _controller;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    User* _user = nullptr;
    bool _isPrepared = false;
};
