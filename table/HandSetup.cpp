/*
 * Wires either kind of hand to its table through one template, so that both kinds go through the
 * same steps in the same order.
 */
#include "table/HandSetup.h"

#include "engine/GameObject.h"
#include "table/HandController.h"
#include "table/TableController.h"
#include "table/UserHandController.h"

namespace {

template <class Hand>
void Prepare(Hand* hand, std::weak_ptr<ITableContext> context,
             engine::Weak<TableController> table) {
    if (!hand)
        return;
    // Context and table are stored before Init and remain stored when Init is skipped, so a later
    // call with a ready deck can complete the set-up.
    hand->SetContext(std::move(context));
    hand->SetTable(table);
    auto* t = table.Get();
    engine::GameObject* deck = t ? t->DeckContainer() : nullptr;
    if (t && deck)
        hand->Init(*t->TableContainer(), *deck);
}

}  // namespace

void PrepareHand(HandController* hand, std::weak_ptr<ITableContext> context,
                 engine::Weak<TableController> table) {
    Prepare(hand, std::move(context), std::move(table));
}

void PrepareHand(UserHandController* hand, std::weak_ptr<ITableContext> context,
                 engine::Weak<TableController> table) {
    Prepare(hand, std::move(context), std::move(table));
}
