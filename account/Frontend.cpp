#include "account/Frontend.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"

namespace {

void Dropped(const std::string& what) {
    Logger::Warn("Frontend: no port for " + what);
}

}  // namespace

void Frontend::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

void Frontend::PopupError(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->PopupError(content, std::move(callback));
    Dropped("Popup.Error: " + content);
}

void Frontend::PopupDialog(const std::string& title, const std::string& content,
                           const std::string& buttons, std::function<void(int)> callback) {
    if (_port)
        return _port->PopupDialog(title, content, buttons, std::move(callback));
    Dropped("Popup.Dialog: " + content);
}

void Frontend::PopupCustom(const std::string& path, Json data, std::function<void(Json)> callback) {
    if (_port)
        return _port->PopupCustom(path, std::move(data), std::move(callback));
    Dropped("Popup.Custom: " + path);
}

void Frontend::NoticeInfo(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->NoticeInfo(content, std::move(callback));
    Dropped("Notice.Info: " + content);
}

void Frontend::NoticeSuccess(const std::string& content, std::function<void()> callback) {
    if (_port)
        return _port->NoticeSuccess(content, std::move(callback));
    Dropped("Notice.Success: " + content);
}

std::string Frontend::CurrentScene() {
    if (_port)
        return _port->CurrentScene();
    return engine::Engine::Current().scenes().ActiveSceneName();
}

std::string Frontend::CurrentScreen() {
    return _port ? _port->CurrentScreen() : std::string();
}

void Frontend::Screen(const std::string& name, Json data) {
    if (_port)
        return _port->Screen(name, std::move(data));
    Dropped("Navigator.Screen: " + name);
}

void Frontend::PlaySound(const std::string& name) {
    if (_port)
        _port->PlaySound(name);
}

void Frontend::Connect() {
    if (_port)
        return _port->Connect();
    Dropped("Client.Connect");
}

void Frontend::AdMobInit() {
    if (_port)
        _port->AdMobInit();
}

void Frontend::VendraAdsInit() {
    if (_port)
        _port->VendraAdsInit();
}

std::string Frontend::Text(const std::string& key) {
    return engine::Services::Get<Localization>()->Get(key);
}

std::string Frontend::Format(std::string mask, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string token = "{" + std::to_string(i) + "}";
        for (auto at = mask.find(token); at != std::string::npos;
             at = mask.find(token, at + values[i].size()))
            mask.replace(at, token.size(), values[i]);
    }
    return mask;
}

std::string Frontend::ErrorText(const std::string& connection, const std::string& code) {
    return Text(Format(BaseLocalizations::Common::ERROR_MASK, {connection, code}));
}
