#pragma once
// The other-games screen ("ListGames"): the maker's other apps from the remote configuration
// value "our_games" [{"app": {platform type: store id}, "icon", "name": {language: name},
// "sort"}], listed by "sort" ascending, each row opening its app's store page. The list is
// asked for on every show and emptied when the screen hides.

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/ScreenController.h"

class ListGamesView;
class Loader;
class Scroller;
class Stats;

class ListGamesScreen : public ScreenController {
public:
    static constexpr const char* TEMPLATE = "Screens/ListGames";
    static constexpr int ITEM_HEIGHT = 248;
    static constexpr const char* OUR_GAMES = "our_games";

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    void OnList(const Json& reply);
    void OnFill(int index, engine::GameObject* view);

    const Json& ListData() const { return _listData; }

private:
    engine::Weak<ListGamesView> _view;
    engine::Weak<Scroller> _list;
    Json _listData = Json::Array();
    Loader* _loader = nullptr;
    Stats* _stats = nullptr;
    bool _isInited = false;
    int _fillHandler = -1;
};
