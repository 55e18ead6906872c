#pragma once
// One open table in the list: game type, speed, privacy, bet, blitz, the seated players' names
// and the seat count. A tap joins the table, or watches it when every seat is taken.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class GameItemView;
class GamesScreen;
class Loader;
class User;

class GameItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/GameItem";
    static constexpr std::size_t MAX_PLAYERS_NAMES = 256;
    static constexpr const char* SEPARATOR = ", ";

    void Prepare(GamesScreen* controller);
    void SetData(GamesScreen* controller, const Json& data);
    void UpdateNames();
    // The row's tap.
    void JoinOrObserve();

    const Json& BoundData() const { return _data; }

private:
    GameItemView* _view = nullptr;
    engine::Weak<GamesScreen> _controller;
    Json _data;
    User* _user = nullptr;
    Client* _client = nullptr;
    Loader* _loader = nullptr;
    Caches* _caches = nullptr;
    std::string _names;
    Json _players;
    DataBindContext* _context = nullptr;
    bool _prepared = false;
};
