/*
 * Logs each showing of the payment choice through the stats service fetched at init, then calls
 * SetLazyClose.
 */
#include "shop/gems/PaymentSelectPopupController.h"

#include "engine/Services.h"
#include "foundation/Stats.h"

void PaymentSelectPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
}

void PaymentSelectPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Payment select", "", 0);
    SetLazyClose();
}
