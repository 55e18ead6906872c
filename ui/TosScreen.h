#pragma once
// The terms-of-service overlay of the splash scene. It is inactive until the client activates
// it when the player asks for the terms during sign-in. Each time it becomes active it reports
// the screen "Tos", places the native web view over Container and loads the terms page
// "{StaticUrl}/s/client/{Platform}/{TosUrl}_{language}.html" into it. The back key or the
// overlay's back control (CustomBack) hides the web view, closes the overlay and returns to the
// sign-in step. Where the page opens in the system's browser instead (a desktop), the overlay
// says so, with the page's address, in Message.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

namespace engine {
class Label;
}

class Client;
class Config;
class Stats;
class TosView;

class TosScreen : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/TosScreen";
    // "{0}" is the page's address.
    static constexpr const char* OPENED_OUTSIDE = "tos.opened-outside";

    // The UI rectangle the web view covers (set in the scene or template).
    engine::Weak<engine::GameObject> Container;
    // Shown only when the page went to the system's browser (set in the template).
    engine::Weak<engine::Label> Message;
    // The sign-in step CustomBack returns to: `Client.GetServerOrRegister()`, which opens the
    // sign-in popup again when no account is stored. The client service hands it in; without it
    // the overlay only closes.
    std::function<void()> SignInStep;

    void CustomBack();

    // The address of a static page in the current form: base, platform, page name, language.
    static std::string PageUrl(const Config& config, const std::string& page,
                               const std::string& language);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Weak<TosView> _view;
    Client* _client = nullptr;
    Stats* _stats = nullptr;
    bool _isInited = false;
    int _outsideHandler = -1;

    void ShowMessage(const std::string& text);
};
