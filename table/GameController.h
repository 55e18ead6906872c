#pragma once
// The table scene's bootstrap: when the scene has loaded it keeps the screen awake and hands the
// scene to the one game manager, which connects to the table.

#include "engine/Component.h"

class Game;

class GameController : public engine::Component {
protected:
    void Start() override;

private:
    Game* _game = nullptr;
};
