#include "table/Game.h"

#include "account/Client.h"
#include "foundation/Settings.h"
#include "ui/Navigator.h"

void Game::Enter() {
    const Config& config = engine::Services::Get<Client>()->Config();
    Settings::Save(config.RejoinKey, false);
    engine::Services::Get<Navigator>()->Scene(config.GameScene(), true, false, "", true);
}
