#pragma once
// What the store screens' templates share.

namespace engine {
class GameObject;
}

namespace storekit {

// "Points" and "Gems" at the right of a screen bar: each currency's icon and its amount, bound
// to "points" and "gems".
void AddBalances(engine::GameObject* bar);

}  // namespace storekit
