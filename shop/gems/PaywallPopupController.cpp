/*
 * Shows one offer with a countdown and answers with a string for the button pressed. OnInit fixes
 * the deadline and fills the bindings from Data; OnShowed starts a coroutine that calls Tick about
 * once a second until time runs out. Buy and Spend stop that coroutine before they deliver their
 * result, and hiding or destroying the popup stops it too. _coroutineId is -1 whenever no
 * countdown is to be stopped.
 */
#include "shop/gems/PaywallPopupController.h"

#include <chrono>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Stats.h"
#include "shop/gems/GemsRules.h"
#include "shop/gems/GemsViews.h"
#include "shop/store/ProductIcons.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Popup.h"

namespace {

constexpr engine::Color GREEN{0, 1, 0, 1};
constexpr engine::Color YELLOW{1, 0.92f, 0.016f, 1};
constexpr engine::Color RED{1, 0, 0, 1};

}  // namespace

void PaywallPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _popup = engine::Services::Get<Popup>();
    _exec = engine::Services::Get<Exec>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _view = engine::Weak<PaywallPopupView>(GetComponent<PaywallPopupView>());
    _context = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    _icon = engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
    const Config& config = _client->Config();
    // The deadline is a point in time, so late ticks do not lengthen the offer. It counts from
    // init, not from the first showing.
    _endTimer = Utils::LocalNow() + std::chrono::seconds(Data["timer"].AsInt64());
    if (auto* icon = _icon.Get())
        icon->SetDefault(_caches->GetSprite(config.NoProductIcon, config.RuntimeAtlas()));
    auto* context = _context.Get();
    if (!context)
        return;
    const std::string asset = Data["asset"].AsString();
    context->Set("text", Data["text"].AsString());
    context->Set("count", Data["count"].AsString());
    context->Set("price", Data["price"].AsString());
    context->Set("spend-value", Data["value"].AsString());
    // An empty price or value turns off the flag of its own button.
    context->Set("buy-button", !Data["price"].AsString().empty());
    context->Set("spend-button", !Data["value"].AsString().empty());
    context->Set("spend-icon", _caches->GetSprite(Utils::Format(config.AssetIconMask, {asset}),
                                                  config.AssetsAtlas()));
    producticons::SetProductIcon(*context, _icon.Get(), Data["icon"].AsString(), *_caches, config);
}

void PaywallPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Paywall show", "", 0);
    // Ends an earlier countdown first, so a repeated showing never leaves two running.
    StopTimer();
    _coroutineId = _exec->Run(Timer(WeakThis<PaywallPopupController>()));
}

void PaywallPopupController::OnHided() {
    StopTimer();
}

void PaywallPopupController::OnDestroy() {
    StopTimer();
    CustomPopupController::OnDestroy();
}

void PaywallPopupController::StopTimer() {
    if (_coroutineId == -1)
        return;
    // Find may give null here, unlike the unchecked Get calls in OnInit; the id is cleared either
    // way.
    if (auto* exec = engine::Services::Find<Exec>())
        exec->Stop(_coroutineId);
    _coroutineId = -1;
}

engine::Routine PaywallPopupController::Timer(engine::Weak<PaywallPopupController> self) {
    co_await engine::WaitForSeconds{1};
    while (true) {
        auto popup = self.Lock();
        if (!popup)
            co_return;
        bool running = true;
        popup->Tick(running);
        if (!running)
            co_return;
        // Drops the strong reference before the wait, so the sleeping coroutine does not keep the
        // popup alive.
        popup.reset();
        co_await engine::WaitForSeconds{1};
    }
}

void PaywallPopupController::Tick(bool& running) {
    using namespace std::chrono;
    // The cast cuts fractions: 0.9 seconds left gives 0 and closes the popup. Otherwise 61 is
    // green, 60 to 16 yellow and 15 to 1 red.
    const long long left = duration_cast<seconds>(_endTimer - Utils::LocalNow()).count();
    auto* context = _context.Get();
    if (context)
        context->Set("timer", gems::CountdownText(left));
    if (left > 60) {
        if (context)
            context->Set("timer-color", GREEN);
    } else if (left <= 0) {
        running = false;
        // Cleared before Hide, so that StopTimer in OnHided does not stop the coroutine that is
        // running this very call.
        _coroutineId = -1;
        Hide();
    } else if (left > 15) {
        if (context)
            context->Set("timer-color", YELLOW);
    } else if (context) {
        context->Set("timer-color", RED);
    }
}

void PaywallPopupController::Buy() {
    _stats->LogEvent("Paywall", "Paywall buy", Data["id"].AsString(), 0);
    StopTimer();
    // Buy answers with the "purchase" string, Spend with the offer's "id"; the receiver can tell
    // them apart only by that value.
    OnPopupResult(Json(Data["purchase"].AsString()));
}

void PaywallPopupController::Spend() {
    _stats->LogEvent("Paywall", "Paywall spend", Data["id"].AsString(), 0);
    StopTimer();
    OnPopupResult(Json(Data["id"].AsString()));
}
