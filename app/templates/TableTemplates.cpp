// The table's plain pieces: "Prefabs/Deck" (the boneyard panel with its counter badge bound to
// "counter" and "count", clear of the tiles it lays out), "Prefabs/DropZone" (a ground and, as its
// second image, the icon that turns green under a drag), "Prefabs/Hand" (an opponent's hand with
// its counter bound to "counter") and "Prefabs/UserHand" (the user's own hand).

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/UserHandController.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

constexpr engine::Vector2 ZONE_SIZE{260, 140};  // a lying tile at table scale 1
constexpr float ZONE_ICON = 96;
// The open boneyard lays its tiles in two rows that fill the panel; the counter and the icon sit
// in the band between the rows, at its two ends, so no tile of the grid covers them. A tile there
// is the tile template's 240 units high at the boneyard's scale.
constexpr float GRID_TILE = 240 * GameConsts::TILE_SCALE_SIZE;
constexpr float BAND_Y =
    GameConsts::DECK_START_OFFSET.y - GameConsts::DECK_TILE_VERTICAL_OFFSET / 2;
constexpr float BAND = GameConsts::DECK_TILE_VERTICAL_OFFSET - GRID_TILE;
constexpr float BAND_MARGIN = 5;  // from the tiles' edges above and below
constexpr engine::Vector2 COUNTER{96, BAND - 2 * BAND_MARGIN};
constexpr float DECK_ICON = BAND - 2 * BAND_MARGIN;
static_assert(COUNTER.y >= Theme::TEXT_SMALL + 4);

}  // namespace

void BuildDeck(engine::GameObject& root) {
    auto& rect = kit::Root(root);
    rect.SetSizeDelta(Theme::GAME_DECK_SIZE);
    rect.SetAnchors({1, 0.5f}, {1, 0.5f});
    rect.SetAnchoredPosition({DeckController::CLOSED_POSITION, 0});
    kit::AddShape(&root, Theme::SPRITE_PANEL, Theme::SEAT_PLATE);
    kit::AddDropShadow(&root);
    root.AddComponent<DataBindContext>();
    root.AddComponent<DeckController>();
    auto* icon = seatkit::Dress(kit::AddIcon("DeckIcon", &root, {DECK_ICON, DECK_ICON}),
                                "deck-icon", Theme::TEXT_LIGHT, Theme::Hex(0, 0));
    kit::PinTo(icon->gameObject(), {1, 0.5f});
    kit::Rect(icon->gameObject()).SetAnchoredPosition({-Theme::SPACE_S, BAND_Y});

    engine::GameObject* badge = kit::AddObject("Counter", &root, COUNTER);
    kit::PinTo(badge, {0, 0.5f});
    kit::Rect(badge).SetAnchoredPosition({Theme::SPACE_S, BAND_Y});
    kit::Bind<BindVisible>(kit::AddShape(badge, Theme::SPRITE_BUTTON, Theme::ACCENT), "counter");
    badge->SetActive(false);
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", badge,
                                               {Theme::TEXT_SMALL, Theme::TEXT_DARK,
                                                engine::TextAlignment::Center, true}),
                        "count");
}

void BuildDropZone(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta(ZONE_SIZE);
    root.SetTag("DropZone");
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::DROP_ZONE)->raycastTarget = true;
    root.AddComponent<DropZoneController>();
    auto* icon = kit::AddIcon("Icon", &root, {ZONE_ICON, ZONE_ICON}, Theme::TEXT_LIGHT, "add-icon");
    if (auto sprite = seatkit::GameSprite("drop-icon"))
        icon->sprite = sprite;
}

void BuildHand(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({200, 60});
    root.AddComponent<DataBindContext>();
    root.AddComponent<HandController>();
    kit::TextStyle counter{Theme::TEXT_SMALL, Theme::TEXT_LIGHT};
    kit::Bind<BindText>(kit::AddLabel("Counter", &root, {80, 40}, counter, {130, 0}), "counter");
}

void BuildUserHand(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({0, 0});
    root.AddComponent<UserHandController>();
}
