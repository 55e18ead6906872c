#pragma once
// The count-up of one balance label: the label's text runs from the shown amount to the new one
// over a duration, one step per frame through Exec. Every balance label of the shop screens
// uses one of these, so a new count-up on a label first stops the one still running there and
// each run releases only its own executor id when it ends.
//
//   _pointsCounter.CountTo(*_context, _previousPoints, value, config.CounterDuration);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/Weak.h"

class Config;
class DataBindContext;
class Sounds;
class User;

class BalanceCounter {
public:
    explicit BalanceCounter(std::string tag) : _tag(std::move(tag)) {}
    ~BalanceCounter();
    BalanceCounter(const BalanceCounter&) = delete;
    BalanceCounter& operator=(const BalanceCounter&) = delete;

    // Shows start at once and target when duration has passed (at once for 0 or less).
    void CountTo(DataBindContext& context, std::int64_t start, std::int64_t target, float duration);
    // Stops a running count-up where it is.
    void Stop();
    bool IsRunning() const { return _run && !_run->stopped; }
    const std::string& Tag() const { return _tag; }
    // The binding key; a running count-up keeps the key it started with.
    void SetTag(std::string tag) { _tag = std::move(tag); }

    // The count-up itself, for a label that counts on its own terms: it stops when the context
    // goes or stopped (when given) says so, and calls ended (when given) once it shows target.
    static engine::Routine CountLabel(engine::Weak<DataBindContext> context, std::string tag,
                                      std::int64_t start, std::int64_t target, float duration,
                                      std::function<bool()> stopped, std::function<void()> ended);

private:
    struct Run {
        int id = -1;  // its executor id, -1 when none could be had
        bool stopped = false;
    };
    static engine::Routine Count(engine::Weak<DataBindContext> context, std::string tag,
                                 std::int64_t start, std::int64_t target, float duration,
                                 std::shared_ptr<Run> run);

    std::string _tag;
    std::shared_ptr<Run> _run;
};

// The gems and points labels of the shop and the points store, each counting through its own
// BalanceCounter from the amount it shows.
class BalanceLabels {
public:
    // The binding keys of the config.
    void SetTags(const Config& config);
    // Both labels show the player's amounts at once; nothing without a context.
    void Show(DataBindContext* context, const User& user);
    // A new amount of asset: its label counts up to it, a rise in points with the credits'
    // sound. False for an asset that has no label here.
    bool CountTo(DataBindContext* context, int asset, std::int64_t value, float duration,
                 Sounds& sounds);

private:
    BalanceCounter _gemsCounter{"gems"};
    BalanceCounter _pointsCounter{"points"};
    std::int64_t _previousGems = 0;
    std::int64_t _previousPoints = 0;
};
