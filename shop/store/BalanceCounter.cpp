/*
 * Moves a balance label from one amount to another, a step per frame, as a coroutine on the
 * executor. Each run shares a small record with its counter: Stop raises the flag in it, the
 * coroutine checks that flag before it writes, and a run that reaches its target raises it itself.
 * BalanceLabels keeps one counter for gems and one for points and remembers their last amounts, so
 * SetTags and Show come before CountTo to give it a label and a start.
 */
#include "shop/store/BalanceCounter.h"

#include "account/User.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Exec.h"
#include "foundation/Utils.h"
#include "shop/store/AssetsCatalog.h"
#include "ui/ClientSounds.h"
#include "ui/DataBindContext.h"
#include "ui/Sounds.h"

BalanceCounter::~BalanceCounter() {
    Stop();
}

void BalanceCounter::CountTo(DataBindContext& context, std::int64_t start, std::int64_t target,
                             float duration) {
    // Two runs on one label would fight over it and leave it at the older value.
    Stop();
    auto* exec = engine::Services::Get<Exec>();
    _run = std::make_shared<Run>();
    _run->id = exec->Run(
        Count(engine::Weak<DataBindContext>(&context), _tag, start, target, duration, _run));
    // Without a free executor slot the label still ends at the newest amount.
    if (_run->id == -1)
        context.Set(_tag, Utils::FormatWithSpaces(target));
}

void BalanceCounter::Stop() {
    if (!_run)
        return;
    const int id = _run->id;
    // Read before the flag is raised below; afterwards a finished run and a running one would look
    // alike.
    const bool ended = _run->stopped;
    _run->stopped = true;
    _run.reset();
    if (id == -1 || ended)
        return;
    if (auto* exec = engine::Services::Find<Exec>())
        exec->Stop(id);
}

engine::Routine BalanceCounter::Count(engine::Weak<DataBindContext> context, std::string tag,
                                      std::int64_t start, std::int64_t target, float duration,
                                      std::shared_ptr<Run> run) {
    // Returning frees this run's own executor slot; the label may already count again under a
    // newer id, which stays untouched.
    return CountLabel(
        std::move(context), std::move(tag), start, target, duration, [run] { return run->stopped; },
        [run] { run->stopped = true; });
}

engine::Routine BalanceCounter::CountLabel(engine::Weak<DataBindContext> context, std::string tag,
                                           std::int64_t start, std::int64_t target, float duration,
                                           std::function<bool()> stopped,
                                           std::function<void()> ended) {
    float timer = 0;
    bool first = true;
    while (true) {
        // The first pass adds no time, so a run begins exactly at start. With a duration of 0 it
        // goes straight to the target, and the division below is not reached.
        if (!first)
            timer += engine::Engine::Current().time().deltaTime;
        first = false;
        auto label = context.Lock();
        if (!label || (stopped && stopped()))
            co_return;
        if (timer >= duration)
            break;
        const double t = static_cast<double>(timer) / duration;
        // From 100 to 200 over 2 seconds, a timer of 0.5 gives t = 0.25 and shows 125. A falling
        // balance works too, as the difference is then negative.
        const auto value = static_cast<std::int64_t>(static_cast<double>(start) +
                                                     static_cast<double>(target - start) * t);
        label->Set(tag, Utils::FormatWithSpaces(value));
        // Let go before suspending, so a waiting count does not keep the context alive between
        // frames.
        label.reset();
        co_await engine::NextFrame{};
    }
    if (auto label = context.Lock())
        label->Set(tag, Utils::FormatWithSpaces(target));
    if (ended)
        ended();
}

void BalanceLabels::SetTags(const Config& config) {
    _gemsCounter.SetTag(config.GemsTag);
    _pointsCounter.SetTag(config.PointsTag);
}

void BalanceLabels::Show(DataBindContext* context, const User& user) {
    if (!context)
        return;
    _previousGems = user.Gems();
    _previousPoints = user.Points();
    context->Set(_gemsCounter.Tag(), Utils::FormatWithSpaces(_previousGems));
    context->Set(_pointsCounter.Tag(), Utils::FormatWithSpaces(_previousPoints));
}

// False means the asset is neither of the two balances. A missing context still gives true, but
// leaves the remembered amounts as they were.
bool BalanceLabels::CountTo(DataBindContext* context, int asset, std::int64_t value, float duration,
                            Sounds& sounds) {
    if (asset != AssetsCatalog::GEMS && asset != AssetsCatalog::POINTS)
        return false;
    if (!context)
        return true;
    if (asset == AssetsCatalog::GEMS) {
        _gemsCounter.CountTo(*context, _previousGems, value, duration);
        // Set at once, not when the label arrives: a second change during the count starts from
        // this value, not from the number on display.
        _previousGems = value;
    } else {
        _pointsCounter.CountTo(*context, _previousPoints, value, duration);
        if (value > _previousPoints)
            sounds.PlaySound(ClientSounds::CREDITS);
        _previousPoints = value;
    }
    return true;
}
