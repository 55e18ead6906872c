#pragma once
// The menu screen "Achievements": the achievements of the cached catalogue, hidden ones left
// out and the rest in their "sort" order, each with the player's own progress. The screen lists
// a copy of the catalogue's array: other readers of the catalogue see it as it was loaded.

#include <string>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

namespace engine {
class GameObject;
}
class DataBindContext;
class Popup;
class Scroller;
class Stats;
class User;

class AchievementsView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::ACHIEVEMENTS; }
};

class AchievementsScreen : public ScreenController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Screens/Achievements";
    static constexpr int ITEM_HEIGHT = 256;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    const Json& ListData() const { return _listData; }
    // The achievements to list: a copy of the catalogue's, without the hidden ones, sorted by
    // "sort" (equal keys keep their order).
    static Json Listed(const Json& catalogue);

private:
    void Load();
    void OnFill(int index, engine::GameObject* view);

    engine::Weak<AchievementsView> _view;
    engine::Weak<Scroller> _list;
    engine::Weak<DataBindContext> _context;
    Json _listData = Json::Array();
    User* _user = nullptr;
    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    bool _isPrepared = false;
    int _fillListener = 0;
};
