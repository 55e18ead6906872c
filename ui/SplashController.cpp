/*
 * Runs the start-up as a chain of callbacks: logo fade, online check, connection, then the menu
 * scene once login completes. The callbacks hold only weak references, since the scene can go away
 * while a tween or a check is pending. A second path watches the connection state and reports an
 * offline device, with a flag that limits it to one dialog per loss.
 */
#include "ui/SplashController.h"

#include "account/AchievementsRefresh.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"

void SplashController::Start() {
    _stats = engine::Services::Get<Stats>();
    _popup = engine::Services::Get<Popup>();
    _stats->LogEvent("Splash", "Init", std::string(), 0);
    // Signals and the state handler are registered before the client is initialised, so nothing
    // raised during Init is missed.
    Signals::Subscribe(this);

    _client = engine::Services::Get<Client>();
    _connector = engine::Services::Get<Connector>();
    auto weak = WeakThis<SplashController>();
    _stateHandler =
        _connector->Use(Connector::USER)->AddStateChanged([weak](ConnectionState state) {
            if (auto self = weak.Lock())
                self->OnStateChanged(state);
        });
    _client->Init();
    // The tweening library grows as it needs to: Config.TweensCapacity has nothing to size.

    auto logo = LogoImage.Lock();
    // Without a logo there is no tween to wait for, so the online check starts at once.
    if (!logo) {
        OnLogoShown();
        return;
    }
    // The fade waits 0.3 s and then runs for 0.3 s, so the online check begins about 0.6 s after
    // Start.
    engine::Tweens::Fade(*logo, 1, DURATION_DELAY)->SetDelay(DURATION_DELAY)->OnComplete([weak] {
        if (auto self = weak.Lock())
            self->OnLogoShown();
    });
}

void SplashController::OnDestroy() {
    Signals::Unsubscribe(this);
    // The connector and its connection are looked up first, as either may already be gone when the
    // scene is torn down.
    if (auto* connector = engine::Services::Find<Connector>();
        connector && connector->HasConnection(Connector::USER))
        connector->Use(Connector::USER)->RemoveStateChanged(_stateHandler);
}

void SplashController::OnLogoShown() {
    auto weak = WeakThis<SplashController>();
    Hardware::CheckInternetConnection([weak](bool isOnline) {
        auto self = weak.Lock();
        if (!self)
            return;
        // When offline, the chain ends here with the dialog: neither the achievements update nor
        // the connection is started.
        if (!isOnline) {
            self->ShowNoConnection("No connection, on check");
            return;
        }
        AchievementsRefresh::Update();
        self->_client->Connect();
    });
}

void SplashController::OnStateChanged(ConnectionState state) {
    if (state == ConnectionState::CONNECTED) {
        // Being connected again rearms the dialog for the next loss.
        _isShowMessage = false;
        return;
    }
    auto weak = WeakThis<SplashController>();
    Hardware::CheckInternetConnection([weak](bool isOnline) {
        auto self = weak.Lock();
        // The flag is tested when the answer arrives, not when the check starts. If two state
        // changes each start a check, the first offline answer sets the flag and the second shows
        // nothing.
        if (!self || isOnline || self->_isShowMessage)
            return;
        self->_isShowMessage = true;
        self->ShowNoConnection("No connection, on change");
    });
}

// The action text tells the two offline cases apart in the statistics: the check at start-up and a
// later change of state.
void SplashController::ShowNoConnection(const char* action) {
    _stats->LogEvent("Splash", action, std::string(), 0);
    engine::Services::Get<Popup>()->Error(
        engine::Services::Get<Localization>()->Get(Localizations::Client::NO_CONNECTION), {});
}

void SplashController::AuthComplete() {
    engine::Services::Get<Navigator>()->Scene(_client->Config().MenuScene(), false, false, "",
                                              false);
}
