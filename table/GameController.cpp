#include "table/GameController.h"

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "table/Game.h"
#include "table/GameManager.h"

void GameController::Start() {
    // Nothing sets it back: the screen stays awake for the rest of the run.
    engine::Engine::Current().device().sleepTimeout = -1;
    _game = engine::Services::Get<Game>();
    _game->Manager()->Loaded();
}
