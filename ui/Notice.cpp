/*
 * Shows the stack of notices: a card is taken from the pool, filled and slid in, and removed on a
 * tap, on a close, through Hide or when its lifetime ends. _actives and _timeouts use the same
 * slot numbers as keys and change together, so a card keeps its deadline. RemoveNotice and
 * CheckTimeouts both finish by closing the gaps in the numbering and stopping the timer once no
 * card is left. The card callbacks and the posted expiry check reach the service through weak
 * references only.
 */
#include "ui/Notice.h"

#include <chrono>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "foundation/Exec.h"
#include "foundation/Pool.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"
#include "ui/UiTimers.h"

void Notice::OnServiceCreate() {
    // The services the timer's callback reaches are kept first, so they are destroyed after
    // this one and outlive its timer.
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _exec = engine::Services::Get<Exec>();
    _timers = &engine::Services::Get<UiTimers>()->Timers();
    engine::DontDestroyOnLoad(gameObject());
    engine::GameObject* canvas = engine::CreateUIObject("NoticeCanvas", gameObject());
    canvas->AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    _pool = engine::Weak<Pool>(Pool::Create(TEMPLATE, true, canvas));
    // The check is posted, so it may run after this service is gone; the weak reference then
    // yields nothing and the check is dropped.
    Exec* exec = _exec;
    auto weak = WeakThis<Notice>();
    _timer = _timers->Create(std::chrono::milliseconds(static_cast<long long>(TIMER_INTERVAL)),
                             [exec, weak] {
                                 exec->Sync([weak] {
                                     if (auto self = weak.Lock())
                                         self->CheckTimeouts();
                                 });
                             });
}

// The timer is stopped before it is released. A check already posted then finds no running timer
// and returns at once.
void Notice::OnServiceDestroy() {
    _actives.clear();
    _timeouts.clear();
    SwitchTimer(false);
    _timer.reset();
}

NoticeController* Notice::Active(int id) const {
    auto it = _actives.find(id);
    return it == _actives.end() ? nullptr : it->second.Get();
}

std::shared_ptr<engine::Sprite> Notice::GetSprite(const std::string& name) const {
    return _caches->GetSprite(name, _client->Config().RuntimeAtlas());
}

engine::TimerClock::time_point Notice::Now() const {
    return _timers->Now();
}

engine::TimerClock::time_point Notice::After(engine::TimerClock::time_point from, double seconds) {
    return from + std::chrono::duration_cast<engine::TimerClock::duration>(
                      std::chrono::duration<double>(seconds));
}

void Notice::SwitchTimer(bool enabled) {
    if (!_timer)
        return;
    if (enabled)
        _timer->Start();
    else
        _timer->Stop();
}

int Notice::Info(const std::string& content, Action callback) {
    return Show(content, "notice-info-icon", NOTICE_LIFETIME, NoticeTransition::DEFAULT,
                std::move(callback));
}

int Notice::Success(const std::string& content, Action callback) {
    return Show(content, "notice-success-icon", NOTICE_LIFETIME, NoticeTransition::SUCCESS,
                std::move(callback));
}

int Notice::Error(const std::string& content, Action callback) {
    return Show(content, "notice-error-icon", NOTICE_LIFETIME, NoticeTransition::ERROR,
                std::move(callback));
}

int Notice::Warning(const std::string& content, Action callback) {
    return Show(content, "notice-warning-icon", NOTICE_LIFETIME, NoticeTransition::WARNING,
                std::move(callback));
}

int Notice::Show(const std::string& content, const std::string& icon, double timer,
                 NoticeTransition transition, Action callback) {
    // Only active notices count here. A card that is still sliding away has left _actives and does
    // not use up the limit.
    if (static_cast<int>(_actives.size()) >= NOTICES_MAX)
        return -1;
    Pool* pool = _pool.Get();
    IPoolObject* item = pool ? pool->Get() : nullptr;
    engine::GameObject* card = item ? item->SceneObject() : nullptr;
    auto* controller = card ? card->GetComponentInChildren<NoticeController>(true) : nullptr;
    // An item without a usable controller goes back to the pool, so a failed call does not keep it
    // in use.
    if (!controller) {
        if (item)
            item->Recycle();
        return -1;
    }

    std::shared_ptr<engine::Sprite> sprite = GetSprite(icon);
    if (!sprite)
        sprite = GetSprite(DEFAULT_ICON);

    // Init switches the card off again and parks it; the view switches it back on when the entry
    // starts.
    card->SetActive(true);
    controller->Init(card);
    controller->SetData(sprite, content);

    auto weak = WeakThis<Notice>();
    auto tracked = engine::Weak<NoticeController>(controller);
    // The slot comes from the pool's count, so it can leave a gap. With slot 0 active and one card
    // still sliding away, the new card gets 2; the second callback then runs CorrectPositions,
    // which makes it 1. The first callback carries the card as well as the slot, since the slot
    // alone may belong to another card by then.
    int id = controller->Show(
        transition,
        [weak, tracked](int slot) {
            if (auto self = weak.Lock())
                self->RemoveNotice(slot, tracked.Get());
        },
        [weak] {
            if (auto self = weak.Lock())
                self->CorrectPositions();
        },
        [callback = std::move(callback)] {
            if (callback)
                callback();
        });

    _actives[id] = tracked;
    _timeouts[id] = After(Now(), timer > 0 ? timer : MAX_SECONDS);
    SwitchTimer(true);
    return id;
}

void Notice::Hide(int notice) {
    if (notice < 0)
        return;
    NoticeController* controller = Active(notice);
    if (!controller)
        return;
    // The controller's Hide only starts the exit and does not call back, so the slot is freed
    // here.
    controller->Hide();
    RemoveNotice(notice, controller);
}

// The new lifetime counts from now and replaces the old deadline. Unlike in Show, a timer of 0 is
// not turned into MAX_SECONDS: the notice goes at the next check that is at least 1 ms later.
void Notice::UpdateTimer(int id, double timer) {
    auto it = _timeouts.find(id);
    if (it != _timeouts.end() && _actives.count(id))
        it->second = After(Now(), timer);
}

void Notice::SetSticky(int id) {
    UpdateTimer(id, MAX_SECONDS);
}

// Only the card that holds the slot may free it: a card closed again, or tapped while it slides
// away after its expiry, must not remove the notice that moved into its slot since.
void Notice::RemoveNotice(int id, const NoticeController* controller) {
    auto it = _actives.find(id);
    if (it == _actives.end() || it->second.Get() != controller)
        return;
    _actives.erase(it);
    _timeouts.erase(id);
    CorrectPositions();
    if (_actives.empty())
        SwitchTimer(false);
}

// Renumbers the active cards to 0, 1, 2 and so on, each with its unchanged deadline. The ids are
// copied first because the loop changes the map's keys. The map yields them in ascending order, so
// slot i is free when a card moves into it: from 0, 2, 3, card 2 becomes 1 and then card 3 becomes
// 2.
void Notice::CorrectPositions() {
    std::vector<int> ids;
    for (auto& [id, controller] : _actives)
        ids.push_back(id);
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        const int id = ids[static_cast<std::size_t>(i)];
        if (id == i)
            continue;
        auto controller = _actives[id];
        auto timeout = _timeouts[id];
        _actives.erase(id);
        _timeouts.erase(id);
        _actives[i] = controller;
        _timeouts[i] = timeout;
        if (auto card = controller.Lock())
            card->Move(i);
    }
}

void Notice::CheckTimeouts() {
    if (!IsTimerRunning())
        return;
    const auto now = Now();
    std::vector<int> expired;
    // A notice goes at the first tick at least 1 ms past its deadline, so it can outstay its
    // lifetime by about one interval: with ticks at each full second, a 2 s notice shown at 0.5 s
    // is due at 2.5 s and goes at 3 s. Ids are collected first, since erasing inside this loop
    // would invalidate its iterator.
    for (auto& [id, time] : _timeouts)
        if (engine::ElapsedMs(time, now) >= 1)
            expired.push_back(id);
    if (expired.empty())
        return;
    for (int id : expired) {
        if (auto card = _actives[id].Lock())
            card->Hide();
        _actives.erase(id);
        _timeouts.erase(id);
    }
    CorrectPositions();
    if (_actives.empty())
        SwitchTimer(false);
}
