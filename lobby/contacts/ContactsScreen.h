#pragma once
// The contacts screen: friends, the friend requests the player received and those the player
// sent, newest change first. The list comes from the user data when it holds any contact and
// from the lobby ("CL") otherwise; the pushes "CA", "CU" and "CD" keep it current while the
// screen is shown. Accepting, deleting and blocking change nothing here by themselves: the
// server's pushes bring the change.
//
// Screen data {"id": user id} opens the chat with that player once the list is loaded. A list
// that arrives after the screen was hidden only fills the user data: it opens nothing.

#include <cstdint>

#include "engine/Weak.h"
#include "lobby/contacts/ContactsListScreen.h"

class Caches;
class Client;
class ContactsView;
class Exec;
class Notice;
class User;

class ContactsScreen : public ContactsListScreen {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Contacts";
    static constexpr float ASK_DELAY = 0.3f;  // seconds before the notification check

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    // Row operations, by the contact's id.
    void Request(std::int64_t id);
    void Delete(std::int64_t id);
    void Ban(std::int64_t id);
    void Chat(std::int64_t id);
    // The screen's own controls.
    void OpenFind();
    void OpenBanned();

    void OnFill(int index, engine::GameObject* view) override;

private:
    void Prepare();
    void Reload() override;
    void OnContactsList(const Json& reply);
    void AutoChat();
    void AskForPush();
    void OnContactAdd(const Json& data);
    void OnContactUpdate(const Json& data);
    void OnContactDelete(const Json& data);
    void ShowDeleteDialog(std::int64_t id, const std::string& name);
    void OnActionReply(const Json& reply, const Connection::Callback& retry, bool isBan);
    void Send(const std::string& code, std::int64_t id, const Connection::Callback& callback);

    engine::Weak<ContactsView> _view;
    Client* _client = nullptr;
    Caches* _caches = nullptr;
    Notice* _notices = nullptr;
    User* _user = nullptr;
    Exec* _exec = nullptr;
    Json _data;
    int _askId = -1;
    Connection::Callback _onList, _onRequest, _onDelete, _onBan;
};
