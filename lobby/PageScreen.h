#pragma once
// What the news and rules screens share: a web page in the web view over Container, the page's
// commands while the screen shows, and Message telling where the page went when the system's
// browser showed it instead. The web view hides while a popup is up and the page loads anew
// when it closes.

#include <string>

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "ui/ScreenController.h"

namespace engine {
class Label;
}
class Client;
class Stats;

namespace pages {
// "{StaticUrl}/s/client/{Platform}/{page}_{language}.html" in the current language.
std::string Address(const Client& client, const std::string& page);
// Browser.Show over the container, then Browser.LoadUrl; the message is cleared first.
void Open(const engine::Weak<engine::GameObject>& container,
          const engine::Weak<engine::Label>& message, const std::string& url);
// Shows the message with the page's address whenever a page goes outside; the handler's id.
int ListenOutside(const engine::Weak<engine::Label>& message);
void StopListening(int& handler);
}  // namespace pages

class PageScreen : public ScreenController, public IPopupAction {
public:
    static constexpr const char* EXTERNAL = "external";
    // "{0}" is the page's address.
    static constexpr const char* OPENED_OUTSIDE = "pages.opened-outside";

    // Set in the template.
    engine::Weak<engine::GameObject> Container;
    engine::Weak<engine::Label> Message;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void PopupShow() override;
    void PopupHide() override;

    void Support();
    virtual void OnBrowserCommand(const Json& data) = 0;

protected:
    // The category names the stats events, the screen name the stats screen.
    PageScreen(const char* category, const char* screenName)
        : _category(category), _screenName(screenName) {}

    // Once, on the first show, after the shared services are found.
    virtual void OnInit() {}
    virtual void LoadPage() = 0;
    // "external": opens the link in the system's browser when it is a web address.
    void OpenExternal(const Json& data);

    Client* _client = nullptr;
    Stats* _stats = nullptr;

private:
    const char* _category;
    const char* _screenName;
    bool _isInited = false;
    int _commandHandler = -1;
    int _outsideHandler = -1;
};
