#pragma once
// The points history screen: the player's recent changes of points as the lobby reports them,
// asked for on every show and dropped on hide. An answer that comes after the screen was
// hidden fills nothing.

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class Connector;
class HistoryView;
class Loader;
class Popup;
class Scroller;
class Stats;

class HistoryScreen : public ScreenController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/History";
    static constexpr int ITEM_HEIGHT = 192;

    void OnShowed() override;
    void OnStartShow(Json data) override;
    void OnHide() override;

    void LoadHistory();
    // The busy loader's cancel button.
    void OnLoadListCancel();

    const Json& ListData() const { return _listData; }
    int RequestId() const { return _requestId; }

private:
    void OnList(const Json& reply);
    void OnFill(int index, engine::GameObject* view);

    engine::Weak<HistoryView> _view;
    engine::Weak<Scroller> _list;
    Json _listData = Json::Array();
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    Stats* _stats = nullptr;
    int _requestId = -1;
    bool _isPrepared = false;
    bool _isShown = false;
    int _fillListener = 0;
    Connection::Callback _onList;
};
