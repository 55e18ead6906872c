#pragma once
// The client's one entry to a table. The lobby stores the table server's record in
// Config.GameServer and calls Enter; the table scene takes it from there. The service survives
// scene loads.

#include "engine/Services.h"

class Game : public engine::Service<Game> {
public:
    // Clears the rejoin mark and loads the table scene with a fade, without a screen path.
    void Enter();

    void OnServiceCreate() override;
};
