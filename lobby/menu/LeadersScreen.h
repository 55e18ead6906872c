#pragma once
// The leaders screen: the rating and points leaderboards of the lobby, either from the first
// place down or around the player's own place, paged further by pulling past either end of the
// list. The tab and the toggle state are kept in preferences across shows and runs.
//
// A reply is taken only for the board it was asked for: the table name the reply echoes must
// be the one shown, so a late page of the other board never lands in this one.

#include <string>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "lobby/menu/LeadersType.h"
#include "net/Connection.h"
#include "ui/Direction.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class Connector;
class DataBindContext;
class LeadersView;
class Loader;
class Popup;
class Scroller;
class Stats;
class SwitcherController;
class ToggleButton;

class LeadersScreen : public ScreenController, public IAuthAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Leaders";
    static constexpr const char* RATING_KEY = "rating";
    static constexpr const char* WIN_KEY = "win";
    static constexpr const char* TOP_STATE = "top_state";
    static constexpr const char* LEADERS_TYPE = "leaders_type";
    static constexpr int ITEM_HEIGHT = 192;
    static constexpr engine::Color ENABLE_COLOR{1, 1, 1, 1};
    static constexpr engine::Color DISABLE_FONT{1, 1, 1, 0.5f};
    static constexpr engine::Color DISABLE_COLOR{0.5f, 0.5f, 0.5f, 1};

    // The tab bar, one button per LeadersType (set in the template).
    engine::Weak<SwitcherController> LeadersSwitcher;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void OnHide() override;
    void AuthComplete() override;

    // The busy loader's cancel button: forgets the pending request; the rows stay.
    void OnLoadListCancel();

    // The rows shown, in place order, the board shown and the pending request.
    const Json& ListData() const { return _listData; }
    LeadersType CurrentType() const { return _currentType; }
    int RequestId() const { return _requestId; }

private:
    void OnLeadersSwitcherChange(int index);
    void OnTop(int state);
    void LoadTop();
    void LoadUserTop();
    void OnPull(Direction direction);
    void OnFill(int index, engine::GameObject* view);
    void OnLeadersUser(const Json& reply);
    void OnLeadersMoreBottom(const Json& reply);
    void OnLeadersMoreTop(const Json& reply);
    void OnLeadersMore(const Json& reply, Direction direction);
    // Hides the loader and checks the reply: false when the caller must stop.
    bool Accept(const Json& reply, const Connection::Callback& callback);
    void Send(const std::string& code, Json params, const Connection::Callback& callback);
    void ShowLoader();
    void UnsubscribeControls();
    std::string TableName() const;

    engine::Weak<LeadersView> _view;
    engine::Weak<Scroller> _list;
    engine::Weak<ToggleButton> _topToggle;
    engine::Weak<DataBindContext> _context;
    Connector* _connector = nullptr;
    Stats* _stats = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    bool _isPrepared = false;

    Json _listData = Json::Array();
    int _requestId = -1;
    LeadersType _currentType = LeadersType::RATING;

    Connection::Callback _onLeadersUser, _onMoreBottom, _onMoreTop;
    int _switcherListener = 0, _toggleListener = 0, _fillListener = 0, _pullListener = 0;
};
