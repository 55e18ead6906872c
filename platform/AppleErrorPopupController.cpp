/*
 * Shows the error code inside a localized message and logs the event; OnInit must run before
 * OnShowed, which uses _stats without a null test.
 */
#include "platform/AppleErrorPopupController.h"

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "platform/AppleErrorPopupView.h"
#include "ui/DataBindContext.h"

void AppleErrorPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _view = engine::Weak<AppleErrorPopupView>(GetComponent<AppleErrorPopupView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
}

std::string AppleErrorPopupController::ErrorCode() const {
    if (!Data.IsObject() || !Data.Has(ERROR_KEY))
        return "";
    Json code = Data[ERROR_KEY];
    // Text, numbers and booleans take this path; null gives "", and objects or arrays are shown as
    // JSON text.
    if (code.IsString() || code.IsNumber() || code.IsBool())
        return code.AsString();
    // A code that is not a scalar is still shown rather than failing the popup.
    return code.IsNull() ? "" : code.ToString();
}

void AppleErrorPopupController::OnShowed() {
    // If the context is already gone, the message is skipped but the event is still logged.
    if (auto context = _context.Lock())
        (*context)[MESSAGE_KEY] = Frontend::Format(
            Frontend::Text(BaseLocalizations::Plugins::APPLE_SIGNIN_ERROR_MASK), {ErrorCode()});
    _stats->LogEvent("Popups", "Apple error");
}
