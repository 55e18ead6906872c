#pragma once
// The client's one entry to a table. The lobby stores the table server's record in
// Config.GameServer and calls Enter; the table scene's bootstrap hands the scene to the game
// manager, which connects through Connect. The service survives scene loads, carries the one
// game manager of the run, and handles the kick, alert and end pushes itself.

#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"

class Client;
class Connector;
class GameManager;
class Navigator;
class Notice;
class User;

class Game : public engine::Service<Game> {
public:
    // Clears the rejoin mark, loads the table scene and lets the manager prepare the table.
    void Enter();
    // Opens the table connection and logs in; every automatic reconnect logs in the same way.
    void Connect();
    // Clears the stored table server record and leaves the table.
    void Exit();

    GameManager* Manager() const { return _manager; }

    void OnServiceCreate() override;

private:
    void OnConnectFailed(int state);
    void OnHello(Json result);
    void OnLogin(Json result);
    void OnKick(const Json& fields);
    void OnAlert(const Json& fields);
    void OnEnd();
    static std::string Text(const std::string& key);

    Connector* _connector = nullptr;
    Client* _client = nullptr;
    Navigator* _navigator = nullptr;
    Notice* _notice = nullptr;
    User* _user = nullptr;
    GameManager* _manager = nullptr;
};
