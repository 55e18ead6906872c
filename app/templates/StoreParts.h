#pragma once
// What the store screens' templates share.

#include "engine/Transform.h"

class CustomPopupView;

namespace engine {
class GameObject;
}

namespace storekit {

// "Points" and "Gems" at the right of a screen bar: each currency's icon and its amount, bound
// to "points" and "gems".
void AddBalances(engine::GameObject* bar);

// The shade and the panel of a store popup, wired to its view.
engine::GameObject* PopupPanel(engine::GameObject& root, CustomPopupView* view,
                               engine::Vector2 size);

}  // namespace storekit
