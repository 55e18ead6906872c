#include "shop/store/BalanceCounter.h"

#include "engine/Engine.h"
#include "engine/Services.h"
#include "foundation/Exec.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"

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
    float timer = 0;
    bool first = true;
    while (true) {
        if (!first)
            timer += engine::Engine::Current().time().deltaTime;
        first = false;
        auto label = context.Lock();
        if (!label || run->stopped)
            co_return;
        if (timer >= duration)
            break;
        const double t = static_cast<double>(timer) / duration;
        const auto value = static_cast<std::int64_t>(static_cast<double>(start) +
                                                     static_cast<double>(target - start) * t);
        label->Set(tag, Utils::FormatWithSpaces(value));
        label.reset();
        co_await engine::NextFrame{};
    }
    if (auto label = context.Lock())
        label->Set(tag, Utils::FormatWithSpaces(target));
    // Returning frees this run's own executor slot; the label may already count again under a
    // newer id, which stays untouched.
    run->stopped = true;
}
