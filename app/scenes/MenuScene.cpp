// "Menu": the screens under the screens manager, the background picture behind them and the
// menu's controller. The main screen is not part of the package yet: until it is, a plain
// "Main" screen stands in so that the menu opens, with the roads to the table list and to
// table creation.

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "app/templates/LobbyParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "lobby/tables/CreateScreen.h"
#include "lobby/tables/GamesScreen.h"
#include "ui/MenuController.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"
#include "ui/ScreensManager.h"
#include "ui/ScreensNames.h"

namespace {

class MainStandInView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::MAIN; }
};

constexpr kit::TextStyle TITLE{32, Theme::TEXT_LIGHT};

}  // namespace

void BuildMenu(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::Image* picture =
        kit::AddFill(kit::AddStretched("MainBackground", canvas), Theme::BACKGROUND_LIGHT);
    picture->SetAlpha(0);
    picture->raycastTarget = false;

    engine::GameObject* main = kit::AddStretched(ScreensNames::MAIN, canvas);
    main->SetActive(false);
    main->AddComponent<MainStandInView>();
    auto* mainScreen = main->AddComponent<ScreenController>();
    kit::AddLabel("Title", main, {800, 120}, TITLE, {0, 220})->SetText(ScreensNames::MAIN);
    lobbykit::AddTextButton(
        "GamesButton", main, "lobby.games-title", {520, Theme::BUTTON_HEIGHT}, Theme::PRIMARY,
        kit::Call(mainScreen, [](ScreenController& s) { s.Screen(ScreensNames::GAMES_LIST); }),
        {0, 40});
    lobbykit::AddTextButton(
        "CreateButton", main, "lobby.create-table", {520, Theme::BUTTON_HEIGHT}, Theme::SECONDARY,
        kit::Call(mainScreen, [](ScreenController& s) { s.Screen(ScreensNames::CREATE_GAME); }),
        {0, -100});

    auto& resources = engine::Engine::Current().resources();
    for (const char* path : {GamesScreen::TEMPLATE, CreateScreen::TEMPLATE})
        engine::Instantiate(resources.LoadTemplate(path), canvas);

    canvas->AddComponent<ScreensManager>();
    auto* controller = canvas->AddComponent<MenuController>();
    controller->MainBackgroundImage =
        engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(picture));
}
