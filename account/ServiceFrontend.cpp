/*
 * Forwards each call of the front-end port to the service that does the work, so code that knows
 * only `Frontend` can show popups and notices, change screens or start a connection. Each method
 * looks its service up at the moment of the call and the class keeps no pointers or other state.
 * Callbacks and JSON data are moved on, so a method must not use them after forwarding.
 */
#include "account/ServiceFrontend.h"

#include <utility>

#include "account/Client.h"
#include "engine/Services.h"
#include "platform/ads/AdMob.h"
#include "platform/ads/VendraAds.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/Sounds.h"

void ServiceFrontend::PopupError(const std::string& content, std::function<void()> callback) {
    engine::Services::Get<Popup>()->Error(content, std::move(callback));
}

void ServiceFrontend::PopupWarning(const std::string& content, std::function<void()> callback) {
    engine::Services::Get<Popup>()->Warning(content, std::move(callback));
}

void ServiceFrontend::PopupDialog(const std::string& title, const std::string& content,
                                  const std::string& buttons, std::function<void(int)> callback) {
    engine::Services::Get<Popup>()->Dialog(title, content, buttons, std::move(callback));
}

// An empty callback is passed on as it is; User::GetInfo uses this when its caller wants no
// result.
void ServiceFrontend::PopupCustom(const std::string& path, Json data,
                                  std::function<void(Json)> callback) {
    engine::Services::Get<Popup>()->Custom(path, std::move(data), PopupTransition::DEFAULT, true,
                                           std::move(callback));
}

void ServiceFrontend::NoticeInfo(const std::string& content, std::function<void()> callback) {
    engine::Services::Get<Notice>()->Info(content, std::move(callback));
}

void ServiceFrontend::NoticeSuccess(const std::string& content, std::function<void()> callback) {
    engine::Services::Get<Notice>()->Success(content, std::move(callback));
}

std::string ServiceFrontend::CurrentScene() {
    return engine::Services::Get<Navigator>()->CurrentScene();
}

// User's push handlers compare this name with their own screen names to decide whether a sound or
// notice is wanted.
std::string ServiceFrontend::CurrentScreen() {
    return engine::Services::Get<Navigator>()->CurrentScreen();
}

void ServiceFrontend::Screen(const std::string& name, Json data) {
    engine::Services::Get<Navigator>()->Screen(name, std::move(data), ScreenTransition::DEFAULT,
                                               true);
}

void ServiceFrontend::PlaySound(const std::string& name) {
    engine::Services::Get<Sounds>()->PlaySound(name);
}

void ServiceFrontend::Connect() {
    engine::Services::Get<Client>()->Connect();
}

// User::OnAdsOrder calls this when the pushed list names "admob", and VendraAdsInit when it names
// "vendra".
void ServiceFrontend::AdMobInit() {
    engine::Services::Get<AdMob>()->Init();
}

void ServiceFrontend::VendraAdsInit() {
    engine::Services::Get<VendraAds>()->Init();
}
