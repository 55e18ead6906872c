#pragma once
// The two preview popups of the shop and the inventory: an asset's icon and name
// ({"id": asset}) and a table skin's picture ({"asset": asset}). A tap outside closes them.

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"

class Caches;
class Client;
class DataBindContext;
class Stats;

// What both share: the services and the popup's context.
class PreviewPopupController : public CustomPopupController {
protected:
    void OnInit() override;

    Stats* _stats = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    engine::Weak<DataBindContext> _context;
};

class PreviewAssetPopupController : public PreviewPopupController {
protected:
    void OnShowed() override;
};

class PreviewTablePopupController : public PreviewPopupController {
public:
    static constexpr const char* TABLE_MASK = "Tables/table-{0}";

protected:
    void OnShowed() override;
};
