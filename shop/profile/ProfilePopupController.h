#pragma once
// The profile popup ({"id": user id, "asset": frame to preview, optional}): the player's name,
// photo, frame, league bar and rating from the public info, the game statistics, owned items and
// reached achievements from the extended info, and the actions that fit the player: for another
// player a friend request or the chat, a complaint and a gift; for the own profile the points
// history.
//
// Closing the popup stops the extended download: an answer that still arrives binds nothing.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

namespace engine {
class GameObject;
}
enum class HttpState;
struct HttpResponse;
class AvatarController;
class Caches;
class Client;
class Connector;
class DataBindContext;
class Exec;
class Http;
class Loader;
class Navigator;
class Notice;
class Popup;
class Scroller;
class Stats;
class User;

class ProfilePopupView : public CustomPopupView {};

class ProfilePopupController : public CustomPopupController {
public:
    static constexpr int ITEM_WIDTH = 128;
    static constexpr float HIDE_DELAY = 0.35f;
    static constexpr const char* LEVEL_ICON_MASK = "level-{0}";
    static constexpr const char* LEVEL_PERCENT_MASK = "level-{0}-percent";
    static constexpr const char* UNKNOWN_NAME = "Unknown";
    static constexpr engine::Color ACTIVE_LEAGUE{1, 1, 1, 1};

    // The two horizontal lists (set in the template).
    engine::Weak<Scroller> ListAssets;
    engine::Weak<Scroller> ListAchievements;

    // ---- the view's buttons
    void Request();
    void Chat();
    void Complaint();
    void Gift();
    void History();
    // The busy loader's cancel: stops the extended download; the popup stays.
    void OnLoadCancel();

    const Json& AssetsData() const { return _listAssetsData; }
    const Json& AchievementsData() const { return _listAchievementsData; }
    int RequestId() const { return _requestId; }

    // The stat text of one side: the count and, when any game was played, its share.
    static std::string StatText(std::int64_t value, std::int64_t total);
    // The achievements of the extended info that reached a stage of the catalogue, in "s"
    // order, each with "c" set to the reached stage's value.
    static Json FilterNoStages(const Json& achieves, const Json& catalogue);

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;
    void OnDestroy() override;

private:
    std::int64_t Id() const;
    bool IsOwn() const;
    bool IsContacted() const;
    void ControlButtons();
    // Stops the download and the push handler; once.
    void Release();
    void SetLeagueStatus(std::int64_t rating);
    void OnPlainInfo(const Json& info);
    void OnUserInfoSuccess(const HttpResponse& response);
    void OnUserInfoFail(HttpState state);
    void ApplyExtended(const Json& info);
    void OnRequestReply(const Json& reply);
    void OnContactAdded(const Json& data);
    void OnAssetFill(int index, engine::GameObject* view);
    void OnAchievementFill(int index, engine::GameObject* view);
    void SubscribeLists();
    void UnsubscribeLists();
    // Runs action after HIDE_DELAY, when the popup has gone.
    void AfterHide(std::function<void()> action);

    Json _listAssetsData = Json::Array();
    Json _listAchievementsData = Json::Array();
    engine::Color _inActiveLeague{1, 1, 1, 0.25f};
    int _requestId = -1;
    bool _isClosed = false;
    int _assetFill = 0, _achievementFill = 0;

    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    User* _user = nullptr;
    Caches* _caches = nullptr;
    Http* _http = nullptr;
    Client* _client = nullptr;
    Notice* _notice = nullptr;
    Navigator* _navigator = nullptr;
    Stats* _stats = nullptr;
    Exec* _exec = nullptr;
    engine::Weak<AvatarController> _avatar;
    engine::Weak<DataBindContext> _context;
};
