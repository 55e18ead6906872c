#pragma once
// The player search: a name typed in the native text field is looked up on the lobby ("F");
// from a result the player sends a friend request, opens the chat with a friend or the
// player's profile. A result is marked "sent" once a request to that player is known to exist
// (push "CA") and unmarked when it is gone ("CD", or "CU" to a blocked state).
//
// A search before anything was typed looks for "".

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Weak.h"
#include "lobby/contacts/ContactsListScreen.h"

class Client;
class ContactsFindView;
class MobileInputField;
class Notice;

class ContactsFindScreen : public ContactsListScreen, public IPopupAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/ContactsFind";

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void PopupShow() override;
    void PopupHide() override;

    // The search control and the field's return key.
    void ApplySearch();
    // The field's change and end-of-edit events.
    void OnNameChange(const std::string& name);
    void OnNameChanged(const std::string& name);
    // Row operations.
    void Request(std::int64_t id);
    void Chat(std::int64_t id);

    void OnFill(int index, engine::GameObject* view) override;

protected:
    void OnApplicationFocus(bool hasFocus) override;

private:
    void Prepare();
    void Reload() override;
    void Find(const std::string& name);
    void OnFindReply(const Json& reply);
    void OnRequestReply(const Json& reply);
    void OnContactAdded(const Json& data);
    void OnContactDeleted(const Json& data);
    void OnContactUpdate(const Json& data);
    void Refresh();

    engine::Weak<ContactsFindView> _view;
    engine::Weak<MobileInputField> _nameInput;
    Notice* _notice = nullptr;
    Client* _client = nullptr;
    std::optional<std::string> _cachedName;
    Connection::Callback _onFind, _onRequest;
};
