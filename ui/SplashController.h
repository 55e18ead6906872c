#pragma once
// The start-up scene's controller, the first code of the client that runs: it starts the client
// service, fades the logo in, checks that the device is online, starts the lobby connection and,
// once the player is logged in, moves to the menu scene. While it exists it shows the offline
// dialog once per loss of the lobby connection when the device is offline.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/SignalInterfaces.h"
#include "net/ConnectionState.h"

namespace engine {
class Graphic;
}
class Client;
class Connector;
class Popup;
class Stats;

class SplashController : public engine::Component, public IAuthAction {
public:
    static constexpr float DURATION_DELAY = 0.3f;  // the logo's fade delay and duration

    // The logo picture; its alpha starts at 0.
    engine::Weak<engine::Graphic> LogoImage;

    void AuthComplete() override;
    void OnStateChanged(ConnectionState state);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnLogoShown();
    void ShowNoConnection(const char* action);

    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    Client* _client = nullptr;
    Connector* _connector = nullptr;
    bool _isShowMessage = false;
    int _stateHandler = -1;
};
