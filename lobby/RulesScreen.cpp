/*
 * Supplies the rules page's address whenever the base class loads the page, and passes on only the
 * external link command, dropping one whose "cmd" is missing or not text.
 */
#include "lobby/RulesScreen.h"

#include "account/Client.h"
#include "ui/ScreensNames.h"

RulesScreen::RulesScreen() : PageScreen(CATEGORY, ScreensNames::RULES) {}

void RulesScreen::LoadRules() {
    pages::Open(Container, Message, pages::Address(*_client, _client->Config().RulesUrl()));
}

void RulesScreen::OnBrowserCommand(const Json& data) {
    Json cmd = data.Find("cmd");
    if (!cmd || !cmd.IsString() || cmd.AsString() != EXTERNAL)
        return;
    OpenExternal(data);
}
