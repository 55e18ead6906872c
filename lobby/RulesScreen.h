#pragma once
// The rules screen ("Rules"): the rules page in the web view over Container. Of the page's
// commands only opening an outside web address is honoured. Like the news, the web view hides
// while a popup is up and the page loads anew when it closes.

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

class RulesScreen : public ScreenController, public IPopupAction {
public:
    static constexpr const char* TEMPLATE = "Screens/Rules";
    static constexpr const char* EXTERNAL = "external";
    static constexpr const char* CATEGORY = "Rules";

    // Set in the template.
    engine::Weak<engine::GameObject> Container;
    engine::Weak<engine::Label> Message;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;
    void PopupShow() override;
    void PopupHide() override;

    void LoadRules();
    void Support();
    void OnBrowserCommand(const Json& data);

private:
    Client* _client = nullptr;
    Stats* _stats = nullptr;
    bool _isInited = false;
    int _commandHandler = -1;
    int _outsideHandler = -1;
};
