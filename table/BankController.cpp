/*
 * Keeps the pot's total and number of stakes, and animates only the label towards them. Add
 * changes both values at once, then replaces the running count by a new one and lets the view pick
 * the picture; Value and AddCount are therefore right even in mid-count. Clear resets the state
 * between games, and ShowWinner and HideWinner fill or empty the cup's texts before the view moves
 * it.
 */
#include "table/BankController.h"

#include <string>

#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Utils.h"
#include "table/BankView.h"
#include "table/TableContext.h"
#include "ui/DataBindContext.h"

void BankController::Prepare() {
    // Awake and the public methods all call this, so it does not matter which of them runs first.
    if (_prepared)
        return;
    _prepared = true;
    _bind = GetComponent<DataBindContext>();
    _view = GetComponent<BankView>();
}

engine::Vector2 BankController::Position() const {
    auto* at = Placeholder.Get();
    const engine::Vector3 p =
        at ? at->transform().position() : gameObject()->transform().position();
    return {p.x, p.y};
}

void BankController::Add() {
    auto context = _context.lock();
    // Without a table context the stake is 0, yet it still raises the stake count.
    Add(context ? context->State().Bet : 0);
}

void BankController::Add(int value) {
    Prepare();
    if (_bind) {
        (*_bind)["bank-icon"] = true;
        if (_bankValue == 0)
            (*_bind)["points"] = std::string("0");
    }
    _bankValue += value;
    ++_bankAddCount;
    // Stopped before the new count starts, or two routines would write "points" in turn.
    StopCountUp();
    const float duration = engine::Services::Get<Client>()->Config().CounterDuration;
    // Counts from the previous total, even if the label had not reached it: a pot of 200 with 100
    // added runs from 200 to 300.
    _countId = engine::Services::Get<Exec>()->Run(
        CountUp(WeakThis<BankController>(), _bankValue - value, _bankValue, duration));
    auto context = _context.lock();
    if (_view)
        _view->ShowBank(_bankAddCount, context ? context->State().PlayersCount : _bankAddCount);
}

engine::Routine BankController::CountUp(engine::Weak<BankController> self, int start, int target,
                                        float duration) {
    float timer = 0;
    // With start 200, target 300 and half the duration gone, share is 0.5 and the label shows 250.
    // A duration of 0 skips the loop and goes straight to the final text.
    while (timer < duration) {
        {
            // The lock ends with this inner block, so the routine does not keep the pot alive
            // while it waits for the next frame.
            auto bank = self.Lock();
            if (!bank)
                co_return;
            const float share = timer / duration;
            const auto shown = static_cast<std::int64_t>(
                static_cast<float>(start) + static_cast<float>(target - start) * share);
            if (bank->_bind)
                (*bank->_bind)["points"] = std::to_string(shown);
        }
        co_await engine::NextFrame{};
        timer += engine::Engine::Current().time().deltaTime;
    }
    auto bank = self.Lock();
    if (!bank)
        co_return;
    // Writes the exact target, which the loop stops short of.
    if (bank->_bind)
        (*bank->_bind)["points"] = Utils::FormatNumber(target);
    bank->_countId = -1;
}

void BankController::StopCountUp() {
    if (_countId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_countId);
    _countId = -1;
}

void BankController::Restore() {
    auto context = _context.lock();
    const int seats = context ? context->State().PlayersCount : 0;
    // Adds on top of the current pot. From an empty one, 4 seats at a bet of 50 give 200 and 4
    // stakes.
    for (int i = 0; i < seats; ++i)
        Add();
}

void BankController::Clear() {
    Prepare();
    // A count still running would write a number over the emptied label on its next frame.
    StopCountUp();
    _bankValue = 0;
    _bankAddCount = 0;
    if (_bind) {
        (*_bind)["points"] = std::string();
        (*_bind)["bank-icon"] = false;
    }
    if (_view)
        _view->HideWinner();
}

void BankController::ShowWinner(engine::Vector2 position, int value) {
    Prepare();
    if (auto* cup = CupContext.Get()) {
        const std::string text = Utils::FormatNumber(value);
        (*cup)["win-points"] = text;
        (*cup)["win-points-shadow"] = text;
    }
    auto context = _context.lock();
    const float d = context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
    // The cup rests for one and a half times its flight: a flight of 0.4 gives a rest of 0.6.
    if (_view)
        _view->ShowWinner({position.x, position.y, 0}, d, d * 1.5f);
}

void BankController::HideWinner() {
    Prepare();
    if (auto* cup = CupContext.Get()) {
        (*cup)["win-points"] = std::string();
        (*cup)["win-points-shadow"] = std::string();
    }
    if (_view)
        _view->HideWinner();
}

void BankController::OnDestroy() {
    StopCountUp();
}
