/*
 * Builds the currency display of a store bar and the common base of a store popup. Both balances
 * come from one helper that pins a fixed-width box to the bar's right edge and binds its amount to
 * a data key. The popup part fills a view that its caller has already created.
 */
#include "app/templates/StoreParts.h"

#include <string>

#include "app/templates/Kit.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"

namespace storekit {

namespace {

constexpr float BALANCE_WIDTH = 300;
constexpr kit::TextStyle VALUE{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Right,
                               true};

// Pins before it sets the offset, since the offset is measured from the pinned point.
engine::GameObject* Place(engine::GameObject* object, engine::Vector2 point, engine::Vector2 at) {
    kit::PinTo(object, point);
    kit::Rect(object).SetAnchoredPosition(at);
    return object;
}

// The right argument is an offset from the bar's right edge, so negative values move the box
// inwards.
void AddBalance(const std::string& name, engine::GameObject* bar, const char* icon,
                engine::Color tint, const std::string& key, float right) {
    engine::GameObject* balance = kit::AddObject(name, bar, {BALANCE_WIDTH, 80});
    Place(balance, {1, 0.5f}, {right, 0});
    kit::AddShape(balance, Theme::SPRITE_BUTTON, Theme::BACKGROUND);
    Place(kit::AddIcon("Icon", balance, {56, 56}, tint, icon)->gameObject(), {0, 0.5f},
          {Theme::SPACE_S, 0});
    engine::Label* value = kit::AddLabel("Value", balance, {BALANCE_WIDTH - 100, 70}, VALUE);
    Place(value->gameObject(), {1, 0.5f}, {-Theme::SPACE_M, 0});
    kit::Bind<BindText>(value, key);
}

}  // namespace

void AddBalances(engine::GameObject* bar) {
    // Skips the width of Gems and two margins. With a SPACE_L of 20, Gems would span -320 to -20
    // and Points -640 to -340, one margin apart.
    AddBalance("Points", bar, "points-icon", Theme::ACCENT, "points",
               -2 * Theme::SPACE_L - BALANCE_WIDTH);
    AddBalance("Gems", bar, "gems-icon", Theme::GEMS, "gems", -Theme::SPACE_L);
}

// The view is written to without a check, so it must not be null. It receives weak references
// only.
engine::GameObject* PopupPanel(engine::GameObject& root, CustomPopupView* view,
                               engine::Vector2 size) {
    kit::Root(root).StretchToParent();
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, size);
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    return panel;
}

}  // namespace storekit
