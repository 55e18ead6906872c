#pragma once
// Gives a seat's hand its table, as the user's panel and the other seats do alike.

#include <memory>

#include "engine/Weak.h"

class HandController;
class ITableContext;
class TableController;
class UserHandController;

// Passes context and table to hand and lays it out over the table's containers; a hand without
// a table or deck yet is left uninitialised. Nothing happens without a hand.
void PrepareHand(HandController* hand, std::weak_ptr<ITableContext> context,
                 engine::Weak<TableController> table);
void PrepareHand(UserHandController* hand, std::weak_ptr<ITableContext> context,
                 engine::Weak<TableController> table);
