// "Menu": the screens under the screens manager, the background picture behind them and the
// menu's controller. Each screen is made from its template; a name of ScreensNames whose screen
// is not built yet gets a plain titled screen, so every name can be opened.

#include <string>

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "lobby/ChatScreen.h"
#include "lobby/ListGamesScreen.h"
#include "lobby/MainScreen.h"
#include "lobby/NewsScreen.h"
#include "lobby/RulesScreen.h"
#include "lobby/contacts/ContactsBannedScreen.h"
#include "lobby/contacts/ContactsFindScreen.h"
#include "lobby/contacts/ContactsScreen.h"
#include "lobby/menu/HistoryScreen.h"
#include "lobby/menu/LeadersScreen.h"
#include "lobby/tables/CreateScreen.h"
#include "lobby/tables/GamesScreen.h"
#include "shop/settings/SettingsScreen.h"
#include "shop/gems/GemsScreen.h"
#include "shop/points/PointsScreen.h"
#include "shop/achievements/AchievementsScreen.h"
#include "ui/MenuController.h"
#include "ui/ScreenView.h"
#include "ui/ScreensManager.h"
#include "ui/ScreensNames.h"

namespace {

// Every menu screen name; "Tos" is the splash scene's overlay, not a menu screen.
constexpr const char* MENU_SCREENS[] = {
    ScreensNames::MAIN,
    ScreensNames::SETTINGS,
    ScreensNames::CONTACTS,
    ScreensNames::CONTACTS_FIND,
    ScreensNames::CONTACTS_BANNED,
    ScreensNames::INVENTORY,
    ScreensNames::SHOP,
    ScreensNames::CHAT,
    ScreensNames::GEMS,
    ScreensNames::POINTS,
    ScreensNames::GAMES_LIST,
    ScreensNames::LEADERS,
    ScreensNames::RULES,
    ScreensNames::NEWS,
    ScreensNames::CREATE_GAME,
    ScreensNames::ACHIEVEMENTS,
    ScreensNames::HISTORY,
    ScreensNames::LIST_GAMES,
};

// The screen made from its template, named after the template's last segment.
void AddScreen(engine::GameObject* canvas, const char* path) {
    engine::Instantiate(engine::Engine::Current().resources().LoadTemplate(path), canvas);
}

// A screen answers to its view's name, which need not be its object's.
bool HasScreen(engine::GameObject* canvas, const std::string& name) {
    for (engine::GameObject* child : canvas->Children()) {
        auto* view = child->GetComponent<ScreenView>();
        if (child->name() == name || (view && view->Name() == name))
            return true;
    }
    return false;
}

}  // namespace

void BuildMenu(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::Image* picture =
        kit::AddFill(kit::AddStretched("MainBackground", canvas), Theme::BACKGROUND_LIGHT);
    picture->SetAlpha(0);
    picture->raycastTarget = false;

    AddScreen(canvas, MainScreen::TEMPLATE);
    AddScreen(canvas, NewsScreen::TEMPLATE);
    AddScreen(canvas, RulesScreen::TEMPLATE);
    AddScreen(canvas, ListGamesScreen::TEMPLATE);
    AddScreen(canvas, GamesScreen::TEMPLATE);
    AddScreen(canvas, CreateScreen::TEMPLATE);
    AddScreen(canvas, LeadersScreen::TEMPLATE);
    AddScreen(canvas, HistoryScreen::TEMPLATE);
    BuildShopScreen(kit::AddStretched(ScreensNames::SHOP, canvas));
    BuildInventoryScreen(kit::AddStretched(ScreensNames::INVENTORY, canvas));
    AddScreen(canvas, ChatScreen::TEMPLATE);
    AddScreen(canvas, ContactsScreen::TEMPLATE);
    AddScreen(canvas, ContactsFindScreen::TEMPLATE);
    AddScreen(canvas, ContactsBannedScreen::TEMPLATE);
    AddScreen(canvas, SettingsScreen::TEMPLATE);
    AddScreen(canvas, GemsScreen::TEMPLATE);
    AddScreen(canvas, PointsScreen::TEMPLATE);
    AddScreen(canvas, AchievementsScreen::TEMPLATE);

    for (const char* name : MENU_SCREENS) {
        if (HasScreen(canvas, name))
            continue;
        const std::string screen = name;
        engine::Instantiate(
            engine::Prefab{screen,
                           [screen](engine::GameObject& root) { BuildPlainScreen(root, screen); }},
            canvas);
    }

    canvas->AddComponent<ScreensManager>();
    auto* controller = canvas->AddComponent<MenuController>();
    controller->MainBackgroundImage =
        engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(picture));
}
