#pragma once
// The main screen ("Main"), the hub of the menu: the player's name, avatar, balances, the unread
// badge, the news flag and the update button, and the entries to the other screens.
//
// Each show runs its start-up decisions in this order: the table rejoin (a table announced by
// the rejoin push is entered at once when the app lost focus less than AutoRejoinTimeout seconds
// ago, else after a question; entering ends the sequence), the rate prompt, the update notice
// and the unread-news notice (each once per load of the menu), the pending account deletion
// (restore or sign in anew), and last the device notification the player tapped to open the
// app. While shown it also routes tapped notifications.
//
// The rejoin question and the deletion question are both standard dialogs, and a dialog replaces
// the one shown: the deletion question waits until the rejoin question is answered no.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "ui/ScreenController.h"

class AvatarController;
class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class Loader;
class MainView;
class Notice;
class Popup;
class Stats;
class User;

class MainScreen : public ScreenController, public IUserInfo, public IAuthAction {
public:
    static constexpr const char* TEMPLATE = "Screens/Main";
    static constexpr float UPDATE_NOTICE_TIMER = 5.0f;  // seconds
    static constexpr const char* CATEGORY = "Main";
    static constexpr const char* JOIN_GAME = "J";
    static constexpr const char* RESTORE_USER = "UDC";
    static constexpr const char* NEW_MESSAGES = "Un";
    static constexpr const char* ASSET_UPDATE = "A";
    static constexpr int POINTS_ASSET = 0;
    static constexpr int GEMS_ASSET = 10;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    void UserInfo(std::int64_t id, Json data) override;
    void AuthComplete() override;

    // The view's buttons.
    void OpenNews();
    void Play();
    void NewGame();
    void OpenProfile();
    void OpenMarket();

    // A tapped device notification {"cmd", "params" (JSON text)}.
    void OnReceive(const Json& data);
    // "J" [game id, password (null for none)]; the reply enters the table.
    void JoinGame(std::int64_t gameId, std::optional<std::string> password);

    bool IsUpdateShowed() const { return _isUpdateShowed; }
    bool IsNewsShowed() const { return _isNewsShowed; }

private:
    void SetAccountData();
    void UpdateMessageIcon();
    void BindUserInfo(const Json& data);
    // True when the table is entered at once.
    bool CheckRejoin();
    void OnRejoinAnswer(int index);
    void AskForRate();
    void CheckUpdate();
    void CheckNews();
    void CheckUserDeleted();
    void OnDeleteAnswer(int index);
    void OnJoinGame(const Json& reply);
    void OnRestoreUser(const Json& reply);
    std::string Text(const std::string& key) const;
    std::string ErrorText(const Json& reply) const;

    engine::Weak<MainView> _view;
    engine::Weak<AvatarController> _avatar;
    engine::Weak<DataBindContext> _context;
    Exec* _exec = nullptr;
    User* _user = nullptr;
    Stats* _stats = nullptr;
    Loader* _loader = nullptr;
    Caches* _caches = nullptr;
    Notice* _notices = nullptr;
    Connector* _connector = nullptr;
    Popup* _popup = nullptr;
    Client* _client = nullptr;
    bool _isInited = false;
    bool _isUpdateShowed = false;
    bool _isNewsShowed = false;
    bool _isRejoinAsking = false;     // the rejoin question is up
    bool _isDeletionWaiting = false;  // the deletion question waits for it
    int _pushHandler = -1;
    std::function<void(Json)> _onJoinGame;
    std::function<void(Json)> _onRestoreUser;
};
