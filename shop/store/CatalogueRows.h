#pragma once
// How the lists of the shop, the inventory and the gift popup fill a row: a group row while the
// list shows the groups, else the list's own item row.

#include <cstddef>
#include <exception>

#include "engine/GameObject.h"
#include "foundation/Json.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/GroupItemController.h"

class IProductItem;

namespace cataloguerows {

// Fills view with record index of list; fillItem(view, record) fills an item row.
template <class Owner, class FillItem>
void Fill(Owner* owner, const Json& list, AssetsListMode mode, int index, engine::GameObject* view,
          FillItem&& fillItem) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.Size() || !view)
        return;
    try {
        Json row = list[static_cast<std::size_t>(index)];
        if (mode == AssetsListMode::GROUPS) {
            if (auto* group = view->GetComponent<GroupItemController>())
                group->SetData(owner, row);
        } else {
            fillItem(*view, row);
        }
    } catch (const std::exception&) {
        // A record that cannot be shown leaves its row as it was; the others fill normally.
    }
}

// A product row of the shop or the gift popup: a bundle with its strip, or a single item.
void FillProduct(IProductItem* owner, engine::GameObject& view, const Json& row, bool isBundle);

}  // namespace cataloguerows
