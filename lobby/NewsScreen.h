#pragma once
// The news screen ("News"): the news page of the static web server in the web view over
// Container, "NR" on every show (the news were read), and the page's commands: share the game,
// open an outside web address, open the app's store page. Where the page went to the system's
// browser instead (a desktop), Message says so.

#include "foundation/Json.h"
#include "lobby/PageScreen.h"

class Connector;
class Popup;

class NewsScreen : public PageScreen {
public:
    static constexpr const char* TEMPLATE = "Screens/News";
    static constexpr const char* SHARE = "share";
    static constexpr const char* UPDATE = "update";
    static constexpr const char* READ_NEWS = "NR";
    static constexpr const char* CATEGORY = "News";

    NewsScreen();

    void OnShowed() override;

    void LoadNews();
    void OnBrowserCommand(const Json& data) override;

protected:
    void OnInit() override;
    void LoadPage() override { LoadNews(); }

private:
    void OnReadNews(const Json& reply);

    Connector* _connector = nullptr;
    Popup* _popup = nullptr;
};
