/*
 * Passes requests for popups, notices, navigation, sounds, connecting and ads on to a port object
 * that does the work. Every such call looks its port up afresh through Target, so replacing a port
 * takes effect with the next call and no caller holds on to one. The text helpers at the end use
 * no port: they are static and go to the Localization service and Utils.
 */
#include "foundation/Frontend.h"

#include "engine/GameObject.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Utils.h"

// Keeps the object across scene loads, and with it the two ports it owns.
void Frontend::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

// _port wins whenever it is set, so the order in which SetPort and SetFallback are called does not
// matter. The returned pointer is only borrowed: setting that port again destroys the object
// behind it.
FrontendPort* Frontend::Target(const char* call) const {
    if (_port)
        return _port.get();
    if (_fallback)
        return _fallback.get();
    Logger::Warn(std::string("Frontend: no port for ") + call);
    return nullptr;
}

// Without a port the callback is destroyed without being run, so a caller must not rely on it to
// continue. The same holds for the other calls that take one.
void Frontend::PopupError(const std::string& content, std::function<void()> callback) {
    if (auto* port = Target("Popup.Error"))
        port->PopupError(content, std::move(callback));
}

void Frontend::PopupDialog(const std::string& title, const std::string& content,
                           const std::string& buttons, std::function<void(int)> callback) {
    if (auto* port = Target("Popup.Dialog"))
        port->PopupDialog(title, content, buttons, std::move(callback));
}

void Frontend::PopupWarning(const std::string& content, std::function<void()> callback) {
    if (auto* port = Target("Popup.Warning"))
        port->PopupWarning(content, std::move(callback));
}

void Frontend::PopupCustom(const std::string& path, Json data, std::function<void(Json)> callback) {
    if (auto* port = Target("Popup.Custom"))
        port->PopupCustom(path, std::move(data), std::move(callback));
}

void Frontend::NoticeInfo(const std::string& content, std::function<void()> callback) {
    if (auto* port = Target("Notice.Info"))
        port->NoticeInfo(content, std::move(callback));
}

void Frontend::NoticeSuccess(const std::string& content, std::function<void()> callback) {
    if (auto* port = Target("Notice.Success"))
        port->NoticeSuccess(content, std::move(callback));
}

std::string Frontend::CurrentScene() {
    auto* port = Target("Navigator.CurrentScene");
    return port ? port->CurrentScene() : std::string();
}

// An empty result is ambiguous: either there is no port, or the port reports no screen.
std::string Frontend::CurrentScreen() {
    auto* port = Target("Navigator.CurrentScreen");
    return port ? port->CurrentScreen() : std::string();
}

void Frontend::Screen(const std::string& name, Json data) {
    if (auto* port = Target("Navigator.Screen"))
        port->Screen(name, std::move(data));
}

void Frontend::PlaySound(const std::string& name) {
    if (auto* port = Target("Sounds.PlaySound"))
        port->PlaySound(name);
}

void Frontend::Connect() {
    if (auto* port = Target("Client.Connect"))
        port->Connect();
}

void Frontend::AdMobInit() {
    if (auto* port = Target("AdMob.Init"))
        port->AdMobInit();
}

void Frontend::VendraAdsInit() {
    if (auto* port = Target("VendraAds.Init"))
        port->VendraAdsInit();
}

std::string Frontend::Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string Frontend::Format(std::string mask, const std::vector<std::string>& values) {
    return Utils::Format(std::move(mask), values);
}

// The filled mask is a key, not the text: connection "client" with code "5" looks up
// "errors.client-5". The order of the two values matters, as they fill {0} and {1}.
std::string Frontend::ErrorText(const std::string& connection, const std::string& code) {
    return engine::Services::Get<Localization>()->GetError(
        Format(BaseLocalizations::Common::ERROR_MASK, {connection, code}));
}
