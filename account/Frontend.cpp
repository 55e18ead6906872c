/*
 * Gives the rest of the client one place to ask for popups, notices, screens, sounds and a
 * connection. These calls look at the shared _port first: if it is set it takes the call,
 * otherwise the matching service is looked up at that moment and gets it. The check is made on
 * each call, so a port takes effect from the next call on. The two ad calls have no service to
 * fall back on and just log a warning. The text helpers at the end do not consult the port.
 */
#include "account/Frontend.h"

#include "foundation/Utils.h"

#include "account/Client.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/Sounds.h"

namespace {

// Leaves a trace of a call that nobody handled. The caller gets no error and cannot tell that
// nothing happened.
void Dropped(const std::string& what) {
    Logger::Warn("Frontend: no port for " + what);
}

}  // namespace

// Keeps the game object through scene loads, so the service remains usable after a scene change.
void Frontend::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

void Frontend::PopupError(const std::string& content, std::function<void()> callback) {
    // The return matters: the callback has been moved into the port, so going on to the service
    // would pass an emptied one and show the error twice.
    if (_port)
        return _port->PopupError(content, std::move(callback));
    engine::Services::Get<Popup>()->Error(content, std::move(callback));
}

void Frontend::PopupDialog(const std::string& title, const std::string& content,
                           const std::string& buttons, std::function<void(int)> callback) {
    if (_port)
        return _port->PopupDialog(title, content, buttons, std::move(callback));
    engine::Services::Get<Popup>()->Dialog(title, content, buttons, std::move(callback));
}

void Frontend::PopupWarning(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->PopupWarning(content, std::move(callback));
    engine::Services::Get<Popup>()->Warning(content, std::move(callback));
}

// Returns null whenever a port is set, even though the port took the call, so a caller must test
// the pointer before using it. OnGameInvite ignores the result.
CustomPopupController* Frontend::PopupCustom(const std::string& path, Json data,
                                             std::function<void(Json)> callback) {
    if (_port) {
        _port->PopupCustom(path, std::move(data), std::move(callback));
        return nullptr;
    }
    return engine::Services::Get<Popup>()->Custom(path, std::move(data), PopupTransition::DEFAULT,
                                                  true, std::move(callback));
}

void Frontend::NoticeInfo(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->NoticeInfo(content, std::move(callback));
    engine::Services::Get<Notice>()->Info(content, std::move(callback));
}

void Frontend::NoticeSuccess(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->NoticeSuccess(content, std::move(callback));
    engine::Services::Get<Notice>()->Success(content, std::move(callback));
}

// OnRejoin and OnGameInvite compare this name with the game scene, so a port's answer also decides
// whether those pushes are dropped.
std::string Frontend::CurrentScene() {
    if (_port)
        return _port->CurrentScene();
    return engine::Services::Get<Navigator>()->CurrentScene();
}

std::string Frontend::CurrentScreen() {
    return _port ? _port->CurrentScreen() : engine::Services::Get<Navigator>()->CurrentScreen();
}

void Frontend::Screen(const std::string& name, Json data) {
    if (_port)
        return _port->Screen(name, std::move(data));
    engine::Services::Get<Navigator>()->Screen(name, std::move(data), ScreenTransition::DEFAULT,
                                               true);
}

void Frontend::PlaySound(const std::string& name) {
    if (_port)
        return _port->PlaySound(name);
    engine::Services::Get<Sounds>()->PlaySound(name);
}

// Without a port this leads back into the client service, which itself uses this class for its
// popups.
void Frontend::Connect() {
    if (_port)
        return _port->Connect();
    engine::Services::Get<Client>()->Connect();
}

// Without a port no ads are started; the call ends in the warning.
void Frontend::AdMobInit() {
    if (_port)
        return _port->AdMobInit();
    Dropped("AdMob.Init");
}

void Frontend::VendraAdsInit() {
    if (_port)
        return _port->VendraAdsInit();
    Dropped("VendraAds.Init");
}

std::string Frontend::Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string Frontend::Format(std::string mask, const std::vector<std::string>& values) {
    return Utils::Format(std::move(mask), values);
}

// The filled mask is the lookup key, not the text shown. The connection goes in first and the code
// second; swapping them would ask for a different key.
std::string Frontend::ErrorText(const std::string& connection, const std::string& code) {
    return engine::Services::Get<Localization>()->GetError(
        Format(BaseLocalizations::Common::ERROR_MASK, {connection, code}));
}
