#pragma once
// Asks the player to confirm a payment of N pieces of one asset ({"id": asset, "count": N}).
// Its buttons close it with their index: 0 refuses, above 0 consents.

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

class DataBindContext;
class Stats;

class ConfirmPayPopupView : public CustomPopupView {};

class ConfirmPayPopupController : public CustomPopupController {
public:
    static constexpr const char* TEMPLATE = "Prefabs/ConfirmPayPopup";
    static constexpr const char* COUNT_MASK = "{0} {1} ({2})";

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    engine::Weak<DataBindContext> _context;
    Stats* _stats = nullptr;
};
