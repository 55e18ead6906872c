#pragma once
// The blocked players: loaded anew from the lobby ("CLB") on every show; unblocking ("CD")
// removes a row only when the server confirms it with the push "CD".

#include <cstdint>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class Connector;
class ContactsBannedView;
class Loader;
class Popup;
class Scroller;
class Stats;

class ContactsBannedScreen : public ScreenController, public IAuthAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/ContactsBanned";
    static constexpr int ITEM_HEIGHT = 192;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void AuthComplete() override;

    // A row's unblock control.
    void Unban(std::int64_t id);

    int OnHeight(int index) const;
    void OnFill(int index, engine::GameObject* view);

    const Json& ListData() const { return _listData; }
    int RequestId() const { return _requestId; }

private:
    void Prepare();
    void LoadList();
    void OnList(const Json& reply);
    void OnLoadCancel();
    void OnUnbanReply(const Json& reply);
    void OnContactDelete(const Json& data);

    engine::Weak<ContactsBannedView> _view;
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
    Connection::Callback _onList, _onUnban;
};
