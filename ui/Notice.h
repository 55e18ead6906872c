#pragma once
// Short message cards that slide down from the top, stay for a lifetime and slide away; they
// block nothing. Up to 16 stack downwards, the newest below; when one goes, the ones below move
// up. The service survives scene loads, so a notice raised before a scene change stays.
//
// A notice's id is its slot (0 the top card) and is renumbered when a card above is removed, so
// an id stays valid only until the next removal. Lifetimes run on the UI timers' clock (engine
// time): a 1000 ms timer hands the expiry check to the main thread while a notice is active.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "engine/timer/Timer.h"
#include "ui/NoticeTransition.h"

class Caches;
class Client;
class Exec;
class NoticeController;
class Pool;

class Notice : public engine::Service<Notice> {
public:
    static constexpr int NOTICES_MAX = 16;
    static constexpr double TIMER_INTERVAL = 1000.0;  // ms
    static constexpr double NOTICE_LIFETIME = 2.0;    // s
    static constexpr const char* TEMPLATE = "Prefabs/Notice";
    static constexpr const char* DEFAULT_ICON = "notice-info-icon";
    static constexpr double MAX_SECONDS = 10000;
    // The cards' canvas is drawn above the popups and the busy overlay.
    static constexpr int SORTING_ORDER = 300;

    using Action = std::function<void()>;

    // Each returns the new notice's id, or -1 when 16 are active (nothing is shown).
    int Info(const std::string& content, Action callback);
    int Success(const std::string& content, Action callback);
    int Error(const std::string& content, Action callback);
    int Warning(const std::string& content, Action callback);
    // timer: lifetime in seconds (not above 0: MAX_SECONDS); callback runs on a tap.
    int Show(const std::string& content, const std::string& icon, double timer,
             NoticeTransition transition, Action callback);
    void Hide(int notice);
    void UpdateTimer(int id, double timer);
    void SetSticky(int id);

    int ActiveCount() const { return static_cast<int>(_actives.size()); }
    NoticeController* Active(int id) const;
    bool IsTimerRunning() const { return _timer && _timer->IsRunning(); }

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& name) const;
    void RemoveNotice(int id, const NoticeController* controller);
    void CorrectPositions();
    void CheckTimeouts();
    void SwitchTimer(bool enabled);
    engine::TimerClock::time_point Now() const;
    static engine::TimerClock::time_point After(engine::TimerClock::time_point from,
                                                double seconds);

    engine::Weak<Pool> _pool;  // the cards
    Exec* _exec = nullptr;
    engine::Timers* _timers = nullptr;
    std::unique_ptr<engine::Timer> _timer;
    std::map<int, engine::Weak<NoticeController>> _actives;
    std::map<int, engine::TimerClock::time_point> _timeouts;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
};
