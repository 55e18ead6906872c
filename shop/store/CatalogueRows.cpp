/*
 * Sends one product record to the product component on a row's view, as a bundle or a single item,
 * and skips a view without one.
 */
#include "shop/store/CatalogueRows.h"

#include "shop/store/ProductItemController.h"

namespace cataloguerows {

void FillProduct(IProductItem* owner, engine::GameObject& view, const Json& row, bool isBundle) {
    auto* product = view.GetComponent<ProductItemController>();
    if (!product)
        return;
    if (isBundle)
        product->SetBundleData(owner, row);
    else
        product->SetData(owner, row);
}

}  // namespace cataloguerows
