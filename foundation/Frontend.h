#pragma once
// What the connections and the user data ask of services built later in the stack: the
// standard dialogs and custom popups (`Popup`), notices (`Notice`), the current scene and
// screen and screen switches (`Navigator`), interface sounds (`Sounds`), the connect road
// (`Client`) and the ad networks. Each operation of FrontendPort names the call it stands for.
//
// The calls go to the port a test puts in with SetPort; without one to the fallback port that
// the client service puts in when it is created (ServiceFrontend, onto the real services);
// without either they are written to the log and dropped.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "foundation/Json.h"

class FrontendPort {
public:
    virtual ~FrontendPort() = default;

    // Popup.Error(content, callback): the error dialog with one button.
    virtual void PopupError(const std::string& content, std::function<void()> callback) = 0;
    // Popup.Warning(content, callback): the warning dialog with one button. Ports that do not
    // record it drop it.
    virtual void PopupWarning(const std::string& content, std::function<void()> callback) {
        (void)content;
        (void)callback;
    }
    // Popup.Dialog(title, content, buttons, callback): buttons split at '|'; the callback gets
    // the 0-based index of the pressed button.
    virtual void PopupDialog(const std::string& title, const std::string& content,
                             const std::string& buttons, std::function<void(int)> callback) = 0;
    // Popup.Custom(path, data, DEFAULT, isDestroyOpened true, callback): the popup's result
    // (absent when it returns none) reaches the callback, which may be empty.
    virtual void PopupCustom(const std::string& path, Json data,
                             std::function<void(Json result)> callback) = 0;
    // Notice.Info / Notice.Success(content, callback): callback runs on a tap (may be empty).
    virtual void NoticeInfo(const std::string& content, std::function<void()> callback) = 0;
    virtual void NoticeSuccess(const std::string& content, std::function<void()> callback) = 0;
    // Navigator.CurrentScene(), Navigator.CurrentScreen() ("" outside the menu scene).
    virtual std::string CurrentScene() = 0;
    virtual std::string CurrentScreen() = 0;
    // Navigator.Screen(name, data, ScreenTransition.DEFAULT, isSaveToHistory true).
    virtual void Screen(const std::string& name, Json data) = 0;
    // Sounds.PlaySound(name).
    virtual void PlaySound(const std::string& name) = 0;
    // Client.Connect().
    virtual void Connect() = 0;
    // AdMob.Init(), VendraAds.Init().
    virtual void AdMobInit() = 0;
    virtual void VendraAdsInit() = 0;
};

class Frontend : public engine::Service<Frontend> {
public:
    void SetPort(std::unique_ptr<FrontendPort> port) { _port = std::move(port); }
    FrontendPort* Port() const { return _port.get(); }
    void SetFallback(std::unique_ptr<FrontendPort> port) { _fallback = std::move(port); }

    void PopupError(const std::string& content, std::function<void()> callback);
    void PopupDialog(const std::string& title, const std::string& content,
                     const std::string& buttons, std::function<void(int)> callback);
    void PopupWarning(const std::string& content, std::function<void()> callback);
    void PopupCustom(const std::string& path, Json data, std::function<void(Json)> callback);
    void NoticeInfo(const std::string& content, std::function<void()> callback);
    void NoticeSuccess(const std::string& content, std::function<void()> callback);
    // "" without a port.
    std::string CurrentScene();
    std::string CurrentScreen();
    void Screen(const std::string& name, Json data);
    void PlaySound(const std::string& name);
    void Connect();
    void AdMobInit();
    void VendraAdsInit();

    // The localized text of a key (the key itself without a string table).
    static std::string Text(const std::string& key);
    // "{0}", "{1}", ... of mask filled with the values, every occurrence.
    static std::string Format(std::string mask, const std::vector<std::string>& values);
    // The text of "errors.{0}-{1}" for a connection name and an error code; the general error
    // text when the table has none for it.
    static std::string ErrorText(const std::string& connection, const std::string& code);

    void OnServiceCreate() override;

private:
    // The port a call goes to; null, with a log line naming the call, when there is none.
    FrontendPort* Target(const char* call) const;

    std::unique_ptr<FrontendPort> _port;
    std::unique_ptr<FrontendPort> _fallback;
};
