/*
 * Runs a web page screen from show to hide: the first show finds the services, each show hooks up
 * the browser's handlers and then loads the page, and hiding takes the handlers off again. The
 * handler ids also serve as state: -1 means not registered, so a repeated show adds no second
 * handler. There may be no browser at all, so its uses here test TryInstance first.
 */
#include "lobby/PageScreen.h"

#include <stdexcept>

#include "account/Client.h"
#include "account/UserTools.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Localization.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "platform/Browser.h"
#include "ui/TosScreen.h"

namespace pages {

std::string Address(const Client& client, const std::string& page) {
    return TosScreen::PageUrl(client.Config(), page,
                              engine::Services::Get<Localization>()->Language());
}

void Open(const engine::Weak<engine::GameObject>& container,
          const engine::Weak<engine::Label>& message, const std::string& url) {
    // Done before the browser test, so an old message goes away even where no page can open.
    if (auto* label = message.Get()) {
        label->SetText("");
        label->gameObject()->SetActive(false);
    }
    // The plug-ins come from the configured list; without a browser there is nothing to show.
    if (!Browser::TryInstance())
        return;
    engine::GameObject* area = container.Get();
    auto* rect = area ? area->TransformAs<engine::RectTransform>() : nullptr;
    // A container that is gone and one without a UI rectangle both end here, but only where a
    // browser exists.
    if (!rect)
        throw std::logic_error("a page screen needs a UI rectangle as its Container");
    Browser::Show(*rect);
    Browser::LoadUrl(url, {});
}

int ListenOutside(const engine::Weak<engine::Label>& message) {
    Browser* browser = Browser::TryInstance();
    if (!browser)
        return -1;
    // The label is held weakly because the browser may call after it is gone. The text is looked
    // up at the time of the event, so it follows the current language.
    return browser->OnOpenedOutside.Add([message](const std::string& url) {
        engine::Label* label = message.Get();
        if (!label)
            return;
        const std::string mask =
            engine::Services::Get<Localization>()->Get(PageScreen::OPENED_OUTSIDE);
        label->SetText(Utils::Format(mask, {url}));
        label->gameObject()->SetActive(true);
    });
}

void StopListening(int& handler) {
    if (handler >= 0)
        if (Browser* browser = Browser::TryInstance())
            browser->OnOpenedOutside.Remove(handler);
    // Reset even when there is no browser, so the next show can register anew.
    handler = -1;
}

}  // namespace pages

void PageScreen::OnStartShow(Json) {
    if (_isInited)
        return;
    _isInited = true;
    _client = engine::Services::Get<Client>();
    _stats = engine::Services::Get<Stats>();
    // Last, so a derived OnInit can already use _client and _stats.
    OnInit();
}

void PageScreen::OnShowed() {
    _stats->LogScreen(_screenName);
    Signals::Subscribe(this);
    if (Browser* browser = Browser::TryInstance(); browser && _commandHandler < 0) {
        auto weak = WeakThis<PageScreen>();
        _commandHandler = browser->OnCommand.Add([weak](Json data) {
            if (auto self = weak.Lock())
                self->OnBrowserCommand(data);
        });
    }
    // Without a browser the id stays -1, and the next show tries again.
    if (_outsideHandler < 0)
        _outsideHandler = pages::ListenOutside(Message);
    // After both handlers are in place, so a page that goes outside while loading still reaches
    // Message.
    LoadPage();
}

void PageScreen::OnHide() {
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

// The native view would cover the popup.
void PageScreen::PopupShow() {
    if (Browser::TryInstance())
        Browser::Hide();
}

void PageScreen::PopupHide() {
    // Showing the web view again is left to LoadPage: pages::Open calls Browser::Show before it
    // loads the address.
    LoadPage();
}

void PageScreen::Support() {
    _stats->LogEvent(_category, "Send to support");
    UserTools::SendToSupport();
}

void PageScreen::OpenExternal(const Json& data) {
    std::string link = data["link"].AsString();
    // The page is outside content: only a web address leaves the app.
    if (!Tools::IsWebAddress(link))
        return;
    _stats->LogEvent(_category, "Open external link", link, 0);
    engine::Engine::Current().device().OpenURL(link);
}
