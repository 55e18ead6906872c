#pragma once
// The blocked players: loaded anew from the lobby ("CLB") on every show; unblocking ("CD")
// removes a row only when the server confirms it with the push "CD".

#include <cstdint>

#include "engine/Weak.h"
#include "lobby/contacts/ContactsListScreen.h"

class ContactsBannedView;

class ContactsBannedScreen : public ContactsListScreen {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/ContactsBanned";

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    // A row's unblock control.
    void Unban(std::int64_t id);

    void OnFill(int index, engine::GameObject* view) override;

private:
    void Prepare();
    void Reload() override;
    void OnList(const Json& reply);
    void OnUnbanReply(const Json& reply);

    engine::Weak<ContactsBannedView> _view;
    Connection::Callback _onList, _onUnban;
};
