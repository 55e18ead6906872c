#pragma once
// The news screen ("News"): the news page of the static web server in the web view over
// Container, "NR" on every show (the news were read), and the page's commands: share the game,
// open an outside web address, open the app's store page. The web view is hidden while any popup
// is up and the page is loaded anew when it closes. Where the page went to the system's browser
// instead (a desktop), Message says so.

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
class Connector;
class Popup;
class Stats;

// What the news and rules screens share: their page over the container, and the message that
// tells where the page went when the system's browser showed it instead.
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

class NewsScreen : public ScreenController, public IPopupAction {
public:
    static constexpr const char* TEMPLATE = "Screens/News";
    static constexpr const char* SHARE = "share";
    static constexpr const char* EXTERNAL = "external";
    static constexpr const char* UPDATE = "update";
    static constexpr const char* READ_NEWS = "NR";
    static constexpr const char* CATEGORY = "News";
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

    void LoadNews();
    void Support();
    void OnBrowserCommand(const Json& data);

private:
    void OnReadNews(const Json& reply);

    Client* _client = nullptr;
    Connector* _connector = nullptr;
    Popup* _popup = nullptr;
    Stats* _stats = nullptr;
    bool _isInited = false;
    int _commandHandler = -1;
    int _outsideHandler = -1;
};
