#pragma once
// One friend of the invite-friends list: avatar, name and the invite button, whose icon shows
// whether this friend was invited already.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class AvatarController;
class Caches;
class Client;
class DataBindContext;
class InvitesListPopupController;
class User;

class InviteContactItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/InviteContactItem";
    static constexpr const char* SENT_ICON = "ok-icon";
    static constexpr const char* DEFAULT_ICON = "add-icon";
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    // Set in the template.
    engine::Weak<AvatarController> Avatar;

    void Prepare(InvitesListPopupController* controller);
    void SetData(InvitesListPopupController* controller, const Json& data);
    void ClearUserInfo();
    // The row's invite button.
    void Invite();

    const Json& BoundData() const { return _data; }

private:
    void SetUserInfo(const Json& info);

    engine::Weak<InvitesListPopupController> _controller;
    Json _data;
    bool _prepared = false;
    User* _user = nullptr;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    DataBindContext* _context = nullptr;
};
