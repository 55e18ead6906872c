/*
 * Shows the terms page in the embedded browser while the overlay is enabled, and returns to
 * sign-in when it closes. Enabling subscribes to the browser, shows it over the container and
 * loads the page for the current language; disabling drops the subscription. Both ways of closing
 * meet in CustomBack.
 */
#include "ui/TosScreen.h"

#include <exception>
#include <stdexcept>

#include "account/Client.h"
#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "platform/Browser.h"
#include "ui/ScreensNames.h"
#include "ui/TosView.h"

// For platform "web", page "tos" and language "en", the part after the static address is
// "/s/client/web/tos_en.html".
std::string TosScreen::PageUrl(const Config& config, const std::string& page,
                               const std::string& language) {
    return config.StaticUrl() + "/s/client/" + config.Platform() + "/" + page + "_" + language +
           ".html";
}

void TosScreen::OnEnable() {
    // The view and services are fetched on the first enabling only; the rest runs each time the
    // overlay opens.
    if (!_isInited) {
        _isInited = true;
        if (auto* view = GetComponent<TosView>())
            _view = engine::Weak<TosView>(view);
        _client = engine::Services::Get<Client>();
        _stats = engine::Services::Get<Stats>();
    }
    _stats->LogScreen(ScreensNames::TERMS);
    // Clears and hides a message left over from an earlier opening.
    ShowMessage("");
    // A negative handler means not subscribed, so enabling twice cannot add a second one.
    if (auto* browser = Browser::TryInstance(); browser && _outsideHandler < 0) {
        auto weak = WeakThis<TosScreen>();
        _outsideHandler = browser->OnOpenedOutside.Add([weak](const std::string& url) {
            auto self = weak.Lock();
            if (!self || !self->gameObject()->activeInHierarchy())
                return;
            const std::string mask = engine::Services::Get<Localization>()->Get(OPENED_OUTSIDE);
            self->ShowMessage(Utils::Format(mask, {url}));
        });
    }
    engine::GameObject* container = Container.Get();
    auto* rect = container ? container->TransformAs<engine::RectTransform>() : nullptr;
    if (!rect)
        throw std::logic_error("TosScreen needs a UI rectangle as its Container");
    Browser::Show(*rect);
    const std::string language = engine::Services::Get<Localization>()->Language();
    Browser::LoadUrl(PageUrl(_client->Config(), _client->Config().TosUrl(), language), {});
}

void TosScreen::OnDisable() {
    if (auto* browser = Browser::TryInstance(); browser && _outsideHandler >= 0)
        browser->OnOpenedOutside.Remove(_outsideHandler);
    // Reset even if the browser is gone, so that the next enabling can subscribe again.
    _outsideHandler = -1;
}

void TosScreen::ShowMessage(const std::string& text) {
    engine::Label* label = Message.Get();
    if (!label)
        return;
    label->SetText(text);
    label->gameObject()->SetActive(!text.empty());
}

void TosScreen::Update() {
    auto* input = engine::Services::Find<engine::Input>();
    if (input && input->backPressed())
        CustomBack();
}

void TosScreen::CustomBack() {
    // A back press and a tap on the back control in one frame close the overlay once.
    if (!gameObject()->activeSelf())
        return;
    // A failed hide still closes the overlay and returns to sign-in, so the player is never
    // left on it; the failure reaches the caller afterwards.
    std::exception_ptr failure;
    try {
        Browser::Hide();
    } catch (...) {
        failure = std::current_exception();
    }
    // Deactivated before the step runs, so a close request made from inside the step returns at
    // the check above.
    gameObject()->SetActive(false);
    // The step is called through a copy, which stays valid if it replaces SignInStep or destroys
    // this screen. After it, only local variables are used.
    if (auto step = SignInStep)
        step();
    else
        Logger::Warn("Terms closed without a sign-in step to return to");
    if (failure)
        std::rethrow_exception(failure);
}
