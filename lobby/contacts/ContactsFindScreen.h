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
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class Client;
class Connector;
class ContactsFindView;
class Loader;
class MobileInputField;
class Notice;
class Popup;
class Scroller;
class Stats;

class ContactsFindScreen : public ScreenController, public IAuthAction, public IPopupAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/ContactsFind";
    static constexpr int ITEM_HEIGHT = 192;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void AuthComplete() override;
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

    int OnHeight(int index) const;
    void OnFill(int index, engine::GameObject* view);

    const Json& ListData() const { return _listData; }
    int RequestId() const { return _requestId; }

protected:
    void OnApplicationFocus(bool hasFocus) override;

private:
    void Prepare();
    void Find(const std::string& name);
    void OnFindReply(const Json& reply);
    void OnFindCancel();
    void OnRequestReply(const Json& reply);
    void OnContactAdded(const Json& data);
    void OnContactDeleted(const Json& data);
    void OnContactUpdate(const Json& data);
    void Refresh();

    engine::Weak<ContactsFindView> _view;
    engine::Weak<Scroller> _list;
    engine::Weak<MobileInputField> _nameInput;
    Json _listData = Json::Array();
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    Notice* _notice = nullptr;
    Client* _client = nullptr;
    int _requestId = -1;
    std::optional<std::string> _cachedName;
    bool _isPrepared = false;
    bool _isShown = false;
    int _fillListener = 0;
    Connection::Callback _onFind, _onRequest;
};
