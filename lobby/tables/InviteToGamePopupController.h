#pragma once
// A received invitation to a table (the lobby's push "IG" [inviter id, table id, table info],
// opened by the client service with the data {"game": push}). It shows the inviter and the
// table; accepting joins with the code the invitation carries ("J" on "user") and enters the
// table through the hand-off. A failed join leaves it open for another try; declining is a tap
// outside or the close control, and sends nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "ui/CustomPopupController.h"

class AvatarController;
class Caches;
class Client;
class Connector;
class DataBindContext;
class Loader;
class Popup;
class Stats;

class InviteToGamePopupController : public CustomPopupController {
public:
    static constexpr const char* TYPE_ICON = "type-{0}-on";
    static constexpr const char* UNKNOWN_NAME = "Unknown";

    // Set in the template.
    std::shared_ptr<engine::Sprite> SpeedNormal, SpeedFast, PrivateOn, PrivateOff;
    engine::Weak<AvatarController> Avatar;

    // The accept button.
    void AcceptInvite();
    void JoinGame(std::int64_t game, const std::string& password);
    void OnJoinGame(Json result);
    void ClearUserInfo();
    void SetGameInfo(const Json& data);

    std::int64_t GameId() const { return _gameId; }
    std::int64_t InviterId() const { return _inviterId; }
    const std::string& Password() const { return _password; }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    void SetUserInfo(const Json& info);

    std::int64_t _gameId = -1;
    std::string _password;
    std::int64_t _inviterId = -1;
    Connection::Callback _joinCallback;
    Stats* _stats = nullptr;
    Loader* _loader = nullptr;
    Connector* _connector = nullptr;
    Popup* _popup = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    DataBindContext* _context = nullptr;
};
