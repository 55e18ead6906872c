#pragma once
// One queued asset announcement: the card's data by kind, the asset or achievement id, the kind.
//   DEFAULT      push "AU" [asset id, change, total]      {"id", "change", "total"}
//   GIFT         push "AG" [from, to, asset id, count]    {"from", "id", "count"}
//   ACHIEVEMENT  push "Ac" [id, count, old, stage]        {"id", "count", "old", "stage"}

#include "foundation/Json.h"

enum class AssetTransition { DEFAULT = 0, GIFT = 1, ACHIEVEMENT = 2 };

struct AssetData {
    Json Data;
    int ID = 0;
    AssetTransition Transition = AssetTransition::DEFAULT;
};
