/*
 * Fetches the statistics service once, logs each showing and then turns on lazy close.
 */
#include "shop/ImageSelectPopupController.h"

#include "engine/Services.h"
#include "foundation/Stats.h"

void ImageSelectPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
}

void ImageSelectPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Image select");
    SetLazyClose();
}
