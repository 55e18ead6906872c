#pragma once
// The table service: enters the table whose server record stands in Config.GameServer.

#include "engine/Services.h"

class Game : public engine::Service<Game> {
public:
    // Clears the preference "rejoin" and loads the "Game" scene with a fade.
    void Enter();
};
