#include "lobby/RulesScreen.h"

#include "account/Client.h"
#include "account/UserTools.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "lobby/NewsScreen.h"
#include "platform/Browser.h"
#include "ui/ScreensNames.h"

void RulesScreen::OnStartShow(Json) {
    if (_isInited)
        return;
    _isInited = true;
    _client = engine::Services::Get<Client>();
    _stats = engine::Services::Get<Stats>();
}

void RulesScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::RULES);
    Signals::Subscribe(this);
    if (Browser* browser = Browser::TryInstance(); browser && _commandHandler < 0) {
        auto weak = WeakThis<RulesScreen>();
        _commandHandler = browser->OnCommand.Add([weak](Json data) {
            if (auto self = weak.Lock())
                self->OnBrowserCommand(data);
        });
    }
    if (_outsideHandler < 0)
        _outsideHandler = pages::ListenOutside(Message);
    LoadRules();
}

void RulesScreen::OnHide() {
    Signals::Unsubscribe(this);
    if (_commandHandler >= 0) {
        if (Browser* browser = Browser::TryInstance())
            browser->OnCommand.Remove(_commandHandler);
        _commandHandler = -1;
    }
    pages::StopListening(_outsideHandler);
    if (Browser::TryInstance())
        Browser::Hide();
}

void RulesScreen::LoadRules() {
    pages::Open(Container, Message, pages::Address(*_client, _client->Config().RulesUrl()));
}

void RulesScreen::PopupShow() {
    if (Browser::TryInstance())
        Browser::Hide();
}

void RulesScreen::PopupHide() {
    LoadRules();
}

void RulesScreen::Support() {
    _stats->LogEvent(CATEGORY, "Send to support");
    UserTools::SendToSupport();
}

void RulesScreen::OnBrowserCommand(const Json& data) {
    Json cmd = data.Find("cmd");
    if (!cmd || !cmd.IsString() || cmd.AsString() != EXTERNAL)
        return;
    std::string link = data["link"].AsString();
    // The page is outside content: only a web address leaves the app.
    if (!Tools::IsWebAddress(link))
        return;
    _stats->LogEvent(CATEGORY, "Open external link", link, 0);
    engine::Engine::Current().device().OpenURL(link);
}
