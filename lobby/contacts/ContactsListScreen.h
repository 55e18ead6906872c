#pragma once
// What the contacts, search and blocked-list screens share: the scrolled list of records and
// its rows, the one list request under a cancelable loader, the relist after a new sign-in and
// the row that goes with a "CD" push.

#include <cstdint>
#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

namespace engine {
class GameObject;
}
class Connector;
class Loader;
class Popup;
class Scroller;
class Stats;

class ContactsListScreen : public ScreenController, public IAuthAction {
public:
    static constexpr int ITEM_HEIGHT = 192;

    void AuthComplete() override;

    int OnHeight(int index) const;
    virtual void OnFill(int index, engine::GameObject* view) = 0;

    const Json& ListData() const { return _listData; }
    int RequestId() const { return _requestId; }

protected:
    // Takes the list and the services; true only on the first call.
    bool PrepareList();
    // Lets the list ask this screen for its rows, and stops it again.
    void BindList();
    void UnbindList();
    // Sends the list request under a loader whose cancel drops the request.
    void RequestList(const std::string& code, const Json& args,
                     const Connection::Callback& callback);
    void OnLoadCancel();
    // Shows the array a success reply holds.
    void ShowList(const Json& reply);
    // Removes the row of the id a "CD" push names.
    void RemoveRow(const Json& push);
    // What a new sign-in loads again while the screen is shown.
    virtual void Reload() = 0;

    engine::Weak<Scroller> _list;
    Json _listData = Json::Array();
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    Stats* _stats = nullptr;
    int _requestId = -1;
    bool _isShown = false;

private:
    bool _isPrepared = false;
    int _fillListener = 0;
};
