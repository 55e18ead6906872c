// The table's plain pieces: "Prefabs/Deck" (the boneyard panel with its counter badge bound to
// "counter" and "count"), "Prefabs/DropZone" (a ground and, as its second image, the icon that
// turns green under a drag), "Prefabs/Hand" (an opponent's hand with its counter bound to
// "counter") and "Prefabs/UserHand" (the user's own hand).

#include <memory>

#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/UserHandController.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"

namespace {

using templateparts::Rect;

constexpr engine::Vector2 DECK_SIZE{800, 420};
constexpr float BADGE = 72;
constexpr engine::Vector2 ZONE_SIZE{260, 140};  // a lying tile at table scale 1
constexpr float ZONE_ICON = 96;

void Root(engine::GameObject& root, engine::Vector2 size) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.TransformAs<engine::RectTransform>()->SetSizeDelta(size);
}

engine::Image* Plain(engine::GameObject* object, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

void BuildDeck(engine::GameObject& root) {
    Root(root, DECK_SIZE);
    auto& rect = *root.TransformAs<engine::RectTransform>();
    rect.SetAnchors({1, 0.5f}, {1, 0.5f});
    rect.SetAnchoredPosition({DeckController::CLOSED_POSITION, 0});
    auto* ground = Plain(&root, Theme::BACKGROUND_LIGHT);
    ground->sprite = templateparts::ThemeSprite(Theme::SPRITE_PANEL);
    ground->type = engine::Image::Type::Sliced;
    root.AddComponent<DataBindContext>();
    root.AddComponent<DeckController>();

    engine::GameObject* badge = engine::CreateUIObject("Counter", &root);
    Rect(badge).SetSizeDelta({BADGE, BADGE});
    Rect(badge).SetAnchors({0, 1}, {0, 1});
    Rect(badge).SetAnchoredPosition({BADGE / 2 + Theme::SPACE_S, -BADGE / 2 - Theme::SPACE_S});
    Plain(badge, Theme::ACCENT);
    badge->AddComponent<BindVisible>()->Tag = "counter";
    badge->SetActive(false);
    engine::GameObject* count = engine::CreateUIObject("Count", badge);
    Rect(count).SetSizeDelta({BADGE, BADGE});
    auto* label = count->AddComponent<engine::Label>();
    label->fontSize = Theme::TEXT_SMALL;
    label->color = Theme::TEXT_DARK;
    label->raycastTarget = false;
    count->AddComponent<BindText>()->Tag = "count";
}

void BuildDropZone(engine::GameObject& root) {
    Root(root, ZONE_SIZE);
    root.SetTag("DropZone");
    auto* ground = Plain(&root, Theme::Hex(0xFFFFFF, 0.25f));
    ground->raycastTarget = true;  // the zone takes the press and the drop
    root.AddComponent<engine::HitArea>();
    root.AddComponent<DropZoneController>();
    engine::GameObject* icon = engine::CreateUIObject("Icon", &root);
    Rect(icon).SetSizeDelta({ZONE_ICON, ZONE_ICON});
    auto* image = Plain(icon, Theme::TEXT_LIGHT);
    image->sprite = templateparts::ThemeSprite("add-icon");
    image->preserveAspect = true;
}

void BuildHand(engine::GameObject& root) {
    Root(root, {200, 60});
    root.AddComponent<DataBindContext>();
    root.AddComponent<HandController>();
    engine::GameObject* counter = engine::CreateUIObject("Counter", &root);
    Rect(counter).SetSizeDelta({80, 40});
    Rect(counter).SetAnchoredPosition({130, 0});
    auto* label = counter->AddComponent<engine::Label>();
    label->fontSize = Theme::TEXT_SMALL;
    label->color = Theme::TEXT_LIGHT;
    label->raycastTarget = false;
    counter->AddComponent<BindText>()->Tag = "counter";
}

void BuildUserHand(engine::GameObject& root) {
    Root(root, {0, 0});
    root.AddComponent<UserHandController>();
}

}  // namespace

void RegisterTableTemplates(engine::Resources& resources) {
    RegisterTileTemplate(resources);
    resources.RegisterTemplate(DeckController::TEMPLATE, BuildDeck);
    resources.RegisterTemplate(DropZoneController::TEMPLATE, BuildDropZone);
    resources.RegisterTemplate(HandController::TEMPLATE, BuildHand);
    resources.RegisterTemplate(UserHandController::TEMPLATE, BuildUserHand);
}
