#pragma once
// What the table connection asks of the game manager: the table entry from the lobby, leaving,
// the table scene's start, a kick, and the end of the login at the table, good or bad.

#include <string>

class IGameManager {
public:
    virtual ~IGameManager() = default;

    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Loaded() = 0;
    virtual void Kicked(int reason) = 0;
    virtual void InitGame() = 0;
    virtual void FailInit(const std::string& code) = 0;
};
