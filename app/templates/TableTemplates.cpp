// The table's plain pieces: "Prefabs/Deck" (the boneyard panel with its counter badge bound to
// "counter" and "count"), "Prefabs/DropZone" (a ground and, as its second image, the icon that
// turns green under a drag), "Prefabs/Hand" (an opponent's hand with its counter bound to
// "counter") and "Prefabs/UserHand" (the user's own hand).

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/UserHandController.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

constexpr float BADGE = 72;
constexpr engine::Vector2 ZONE_SIZE{260, 140};  // a lying tile at table scale 1
constexpr float ZONE_ICON = 96;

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
    auto* icon = seatkit::Dress(kit::AddIcon("DeckIcon", &root, {BADGE, BADGE}), "deck-icon",
                                Theme::TEXT_LIGHT, Theme::Hex(0, 0));
    kit::PinTo(icon->gameObject(), {1, 1});
    kit::Rect(icon->gameObject()).SetAnchoredPosition({-Theme::SPACE_S, -Theme::SPACE_S});

    engine::GameObject* badge = kit::AddObject("Counter", &root, {BADGE, BADGE});
    kit::PinTo(badge, {0, 1});
    kit::Rect(badge).SetAnchoredPosition({Theme::SPACE_S, -Theme::SPACE_S});
    kit::Bind<BindVisible>(kit::AddShape(badge, Theme::SPRITE_CIRCLE, Theme::ACCENT), "counter");
    badge->SetActive(false);
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", badge,
                                               {Theme::TEXT_BODY, Theme::TEXT_DARK,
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
