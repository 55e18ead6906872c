#pragma once
// The Apple error popup: explains a failed Apple sign-in and offers help or mail to support.
// Opened by the sign-in popup with the data {"error": Apple error code}; it shows the code in
// the text bound to "message" and closes through OnButtonClick with the AppleErrorAction index
// of the pressed button (the template sets them), which the opener reads as the result.
//
// It has no close of its own without a result (no lazy close on the shade): the sign-in popup
// waits for an index to hand its own result.

#include <string>

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"

class AppleErrorPopupView;
class DataBindContext;
class Stats;

class AppleErrorPopupController : public CustomPopupController {
public:
    static constexpr const char* ERROR_KEY = "error";
    static constexpr const char* MESSAGE_KEY = "message";

    // The code given in Data as text; "" when Data holds none.
    std::string ErrorCode() const;

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    Stats* _stats = nullptr;
    engine::Weak<AppleErrorPopupView> _view;
    engine::Weak<DataBindContext> _context;
};
