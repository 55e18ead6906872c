// "Screens/Games": the open-table list of the menu, made inactive. A top bar with "Back" and the
// filter button "FiltersButton" (GamesScreen::OpenFilters), the list "List" of "Prefabs/GameItem"
// rows and the empty-list prompt "EmptyPrompt" (bound to "empty-button") whose button opens the
// screen "Create".
//
// "Prefabs/GameItem": one table. A band that is the tap area (GameItemController::JoinOrObserve)
// holding, from the left, the game type "type", the speed icons "speed" and "speed-fast", the
// lock "private", the bet "bet" with its points icon, the seat count "players", the names
// "names" and the "blitz" badge.

#include "app/templates/LobbyParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "lobby/tables/GameItemController.h"
#include "lobby/tables/GameItemView.h"
#include "lobby/tables/GamesScreen.h"
#include "lobby/tables/GamesView.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

constexpr float BAND_INSET = Theme::SPACE_L;

// Ties a component's visibility to a key. The game item uses it for the speed and lock icons, each
// of which sits in a holder without a binding of its own.
engine::GameObject* AddBound(engine::Component* on, const char* key) {
    kit::Bind<BindVisible>(on, key);
    return on->gameObject();
}

}  // namespace

void BuildGameItem(engine::GameObject& root) {
    // The row has no size of its own and fills whatever parent the list places it in.
    kit::Root(root).StretchToParent();
    auto* controller = root.AddComponent<GameItemController>();
    root.AddComponent<GameItemView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* band = kit::AddStretched("Band", &root);
    // The band is inset on all four sides, so neighbouring rows show a gap of two SPACE_XS between
    // their bands.
    kit::Rect(band).SetOffsetMin({BAND_INSET, Theme::SPACE_XS});
    kit::Rect(band).SetOffsetMax({-BAND_INSET, -Theme::SPACE_XS});
    // This shape keeps its pointer events because the band is the tap target of the whole row.
    kit::AddShape(band, Theme::SPRITE_PANEL, Theme::BACKGROUND_LIGHT);
    band->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &GameItemController::JoinOrObserve));
    // The layout places the blocks in the order they are added below, so moving a block in the
    // code moves its column on screen.
    kit::AddLayout<engine::HorizontalLayoutGroup>(
        band, engine::ChildAlignment::MiddleLeft, Theme::SPACE_L,
        {Theme::SPACE_L, Theme::SPACE_L, Theme::SPACE_XS, Theme::SPACE_XS});

    // The first type's icon stands in until the "type" binding supplies another sprite.
    engine::Image* type = kit::AddIcon("type", band, {Theme::ICON_LARGE, Theme::ICON_LARGE},
                                       Theme::ACCENT, "type-0-icon");
    kit::Bind<BindImage>(type, "type");

    // Both speed icons share one holder and the same spot, each with its own key. The holder stays
    // in the layout whichever icon is shown.
    engine::GameObject* speed = kit::AddObject("Speed", band, {Theme::ICON, Theme::ICON});
    AddBound(
        kit::AddIcon("speed", speed, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "speed-icon"),
        "speed");
    AddBound(kit::AddIcon("speed-fast", speed, {Theme::ICON, Theme::ICON}, Theme::WARNING,
                          "speed-fast-icon"),
             "speed-fast");

    // The holder keeps its width when the lock is hidden. Without it the bet and everything after
    // it would slide left on tables that are not private.
    engine::GameObject* lock = kit::AddObject("Lock", band, {Theme::ICON, Theme::ICON});
    AddBound(
        kit::AddIcon("private", lock, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "private-icon"),
        "private");

    // In this 240 wide box the label is 160 wide and centred at 40, so it runs from -40 to 120,
    // the box's right edge, with the icon to its left at -88.
    engine::GameObject* bet = kit::AddObject("Bet", band, {240, Theme::ICON});
    kit::AddIcon("PointsIcon", bet, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "points-icon");
    // Relies on the icon being the first child, so it must be added before the label.
    kit::Rect(bet->Child(0)).SetAnchoredPosition({-88, 0});
    kit::Bind<BindText>(
        kit::AddLabel("bet", bet, {160, Theme::ICON}, lobbykit::LIGHT_LEFT, {40, 0}), "bet");

    kit::Bind<BindText>(
        kit::AddLabel("players", band, {140, Theme::ICON},
                      {Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Center, true}),
        "players");
    kit::Bind<BindText>(
        kit::AddLabel("names", band, {640, 120},
                      {Theme::TEXT_SMALL, Theme::TEXT_LIGHT, engine::TextAlignment::Left}),
        "names");

    // The badge is bound directly, without a holder. It is the last block in the band, so hiding
    // it shifts nothing else.
    engine::GameObject* blitz = kit::AddObject("blitz", band, {180, 64});
    // The badge lets pointer events through, so a tap on it still reaches the band.
    kit::AddShape(blitz, Theme::SPRITE_BUTTON, Theme::ERROR)->raycastTarget = false;
    lobbykit::AddCaption("Text", blitz, {160, 64}, lobbykit::SMALL_LIGHT, "game.blitz");
    kit::Bind<BindVisible>(blitz->GetComponent<engine::Image>(), "blitz");
}

void BuildGamesScreen(engine::GameObject& root) {
    root.SetActive(false);
    kit::Root(root).StretchToParent();
    root.AddComponent<GamesView>();
    // The screen must exist before the bar and the buttons, since their handlers call its methods.
    auto* screen = root.AddComponent<GamesScreen>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* bar =
        lobbykit::AddTopBar(&root, "lobby.games-title", kit::Call(screen, &GamesScreen::Back));
    engine::GameObject* filters =
        lobbykit::AddTextButton("FiltersButton", bar, "lobby.filters", {320, 88}, Theme::SECONDARY,
                                kit::Call(screen, &GamesScreen::OpenFilters));
    kit::PinTo(filters, {1, 0.5f});
    kit::Rect(filters).SetAnchoredPosition({-Theme::SPACE_M, 0});

    engine::GameObject* body = kit::AddStretched("Body", &root);
    // The top edge is lowered past the bar and a small gap; the other three sides stay on the
    // screen's edges.
    kit::Rect(body).SetOffsetMax({0, -Theme::TOP_BAR_HEIGHT - Theme::SPACE_S});
    lobbykit::AddList(body, GameItemController::TEMPLATE);

    // The prompt is a sibling of the list's body, added after it, so it appears in front. The list
    // itself is not hidden by this code.
    engine::GameObject* empty = kit::AddObject("EmptyPrompt", &root, {1000, 360}, {0, -40});
    // The card has to come before the binding below, which looks up the Image on this same object.
    kit::AddCard(empty);
    lobbykit::AddCaption("Text", empty, {900, 160}, kit::BODY, "lobby.games-empty", {0, 70});
    // This handler needs an argument for the screen call, so a small function taking the
    // GamesScreen is passed in place of a method.
    lobbykit::AddTextButton(
        "CreateButton", empty, "lobby.create-table", {520, Theme::BUTTON_HEIGHT}, Theme::PRIMARY,
        kit::Call(screen, [](GamesScreen& s) { s.Screen(ScreensNames::CREATE_GAME); }), {0, -90});
    kit::Bind<BindVisible>(empty->GetComponent<engine::Image>(), "empty-button");
    // Hidden at the start, so the prompt does not appear before "empty-button" has a value.
    empty->SetActive(false);
}
