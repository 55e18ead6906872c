#pragma once
// The special offer's popup (the paywall): the offer's icon, text, amount and price, a buy and a
// spend control, and a countdown after which it closes by itself without a result.
//
// Data: {"icon", "text", "count", "price" ("" hides buy), "asset", "value" ("" hides spend),
// "timer" (seconds), "id", "purchase"}. Buy gives "purchase", spend gives "id".

#include <string>

#include "engine/Routine.h"
#include "engine/Weak.h"
#include "foundation/Utils.h"
#include "ui/CustomPopupController.h"

class Caches;
class Client;
class DataBindContext;
class Exec;
class ImageLoadController;
class PaywallPopupView;
class Popup;
class Stats;

class PaywallPopupController : public CustomPopupController {
public:
    static constexpr const char* COUNTDOWN_MASK = "00:{0:00}:{1:00}";

    void Buy();
    void Spend();
    // The local time the countdown ends at.
    Utils::DateTime EndTimer() const { return _endTimer; }

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;
    void OnDestroy() override;

private:
    static engine::Routine Timer(engine::Weak<PaywallPopupController> self);
    void Tick(bool& running);
    void StopTimer();

    engine::Weak<ImageLoadController> _icon;
    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    Exec* _exec = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    engine::Weak<PaywallPopupView> _view;
    engine::Weak<DataBindContext> _context;
    Utils::DateTime _endTimer = Utils::LocalNow();
    int _coroutineId = -1;
};
