/*
 * Tells the server on each show that the news were read, and carries out the commands the web page
 * sends. The base class's OnShowed comes first and starts the page; the read request follows, and
 * its reply ends in OnReadNews. The commands arrive through the handler the base class registers.
 */
#include "lobby/NewsScreen.h"

#include <string>

#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Review.h"
#include "platform/Share.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"

NewsScreen::NewsScreen() : PageScreen(CATEGORY, ScreensNames::NEWS) {}

void NewsScreen::OnInit() {
    _connector = engine::Services::Get<Connector>();
    _popup = engine::Services::Get<Popup>();
}

void NewsScreen::OnShowed() {
    PageScreen::OnShowed();
    // The reply can come after the screen is gone, so the callback holds it weakly and then drops
    // the reply.
    auto weak = WeakThis<NewsScreen>();
    _connector->Use(Connector::USER)
        ->SendRequest(
            READ_NEWS, Json::Array(),
            [weak](Json reply) {
                if (auto self = weak.Lock())
                    self->OnReadNews(reply);
            },
            true);
}

void NewsScreen::OnReadNews(const Json& reply) {
    auto weak = WeakThis<NewsScreen>();
    // Brings a later reply handed to it through this same check.
    auto again = [weak](Json next) {
        if (auto self = weak.Lock())
            self->OnReadNews(next);
    };
    // Only ERROR opens a popup; the other results end here without a message.
    if (_connector->IsRequestValidated(reply, again, false) == RequestCheck::ERROR)
        _popup->Error(Frontend::ErrorText(Connector::USER, reply[0].AsString()), nullptr);
}

void NewsScreen::LoadNews() {
    pages::Open(Container, Message, pages::Address(*_client, _client->Config().NewsUrl()));
}

void NewsScreen::OnBrowserCommand(const Json& data) {
    // A command whose "cmd" is missing or not text is ignored, as is an unknown one below.
    Json cmd = data.Find("cmd");
    if (!cmd || !cmd.IsString())
        return;
    const std::string type = cmd.AsString();
    if (type == SHARE) {
        _stats->LogEvent(CATEGORY, "Open share");
        Share::Text(Tools::GenerateShareText());
    } else if (type == EXTERNAL) {
        OpenExternal(data);
    } else if (type == UPDATE) {
        _stats->LogEvent(CATEGORY, "Open update");
        Review::OpenMarket();
    }
}
