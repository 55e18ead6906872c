/*
 * Compares before copying, and stores the clone before reading the context, so held is updated
 * even for an unbound row.
 */
#include "shop/store/RowData.h"

#include "foundation/Tools.h"
#include "ui/DataBindContext.h"

namespace rowdata {

DataBindContext* Take(Json& held, const Json& data, const engine::Weak<DataBindContext>& context) {
    if (Tools::IsDataMatch(held, data))
        return nullptr;
    held = Tools::Clone(data);
    return context.Get();
}

}  // namespace rowdata
