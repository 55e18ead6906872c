#pragma once
// Groups of the visual items and currencies in the asset catalogue; the number travels as "g".

enum class InventoryGroup : int {
    CURRENCIES = 0,
    FRAMES = 1,
    SMILEYS = 2,
    BONES = 30,  // tile skins
    BUNDLES = 40,
    TABLES = 50,
};
