#pragma once
// The payment choice: the platform store (button 0) or the web payment link (button 1). A tap
// outside closes it without a choice.

#include "ui/CustomPopupController.h"

class Stats;

class PaymentSelectPopupController : public CustomPopupController {
public:
    // Bound to the two choices; the index is the PaymentSelectType.
    void Choose(int index) { OnButtonClick(index); }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    Stats* _stats = nullptr;
};
