#pragma once
// The rules screen ("Rules"): the rules page in the web view over Container. Of the page's
// commands only opening an outside web address is honoured.

#include "foundation/Json.h"
#include "lobby/PageScreen.h"

class RulesScreen : public PageScreen {
public:
    static constexpr const char* TEMPLATE = "Screens/Rules";
    static constexpr const char* CATEGORY = "Rules";

    RulesScreen();

    void LoadRules();
    void OnBrowserCommand(const Json& data) override;

protected:
    void LoadPage() override { LoadRules(); }
};
