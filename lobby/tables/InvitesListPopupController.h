#pragma once
// The invite-friends list that the table HUD opens while a game waits for players. It lists the
// player's friends from User.ContactsList (loading the contact list with "CL" only when it is
// empty) and invites one with "IG" [user id] on the table connection "game". A confirmed
// invitation marks the very contact record with "sent", so the mark stays until the contact
// list is replaced or emptied.

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "ui/CustomPopupController.h"

class Caches;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class Popup;
class Scroller;
class Stats;
class User;

class InvitesListPopupController : public CustomPopupController {
public:
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr float SHOW_DELAY = 0.3f;
    static constexpr int FRIEND = 3;  // ContactsListType FRIEND

    // Set in the template.
    engine::Weak<Scroller> List;

    void FilterFriends();
    int OnHeight(int index);
    void OnFill(int index, engine::GameObject* view);
    void OnLoadListCancel();
    void OnContactsList(Json result);
    void Invite(std::int64_t id);
    void OnInvite(Json result);
    // The share button.
    void ShareForFriends();

    const Json& ListData() const { return _listData; }

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;

private:
    void RequestList();

    Json _listData = Json::Array();
    int _requestId = -1;
    int _fillHandler = 0;
    int _delayId = -1;
    Connection::Callback _listCallback, _inviteCallback;
    Stats* _stats = nullptr;
    Exec* _exec = nullptr;
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    User* _user = nullptr;
    Popup* _popup = nullptr;
    Caches* _caches = nullptr;
    DataBindContext* _context = nullptr;
};
