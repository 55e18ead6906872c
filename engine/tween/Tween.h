#pragma once
// A tween: a change over time with a delay, an easing curve, loops and callbacks. Tweens are made
// by the factory functions of engine/tween/Tweens.h, which hand them to the tween manager; the
// manager advances them in the AfterUpdate frame phase on game time (or real time with
// SetUnscaledTime). Settings return the tween so calls chain:
//   Tweens::AnchorMoveX(rect, 0, 0.3f)->SetEase(Ease::OutQuart)->OnComplete([weak] { ... });
// A tween whose target object was destroyed stops silently: no further updates, no callbacks.
// Callbacks run on the main thread; an exception in one is reported and the tween goes on.

#include <functional>
#include <limits>
#include <memory>

#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Ptr = std::shared_ptr<Tween>;
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Ptr SetEase(Ease ease);
    Ptr SetDelay(float seconds);
    Ptr SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
    Ptr SetUnscaledTime(bool unscaled = true);
    // The end value is an offset from the value at the start.
    Ptr SetRelative(bool relative = true);
    // Key used by Tweens::Kill(target); factories set the object they animate.
    Ptr SetTarget(const void* target);
    Ptr OnStart(Callback callback);
    Ptr OnUpdate(Callback callback);
    Ptr OnStepComplete(Callback callback);  // end of every loop
    Ptr OnComplete(Callback callback);
    Ptr OnKill(Callback callback);  // killed or completed

    // Stops the tween; with complete, jumps to the end first (callbacks included).
    void Kill(bool complete = false);
    // Jumps to the end and completes (endless loops: nothing).
    void Complete();
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    bool IsActive() const { return !_killed && !_complete; }
    bool IsPlaying() const { return IsActive() && !_paused && _started; }
    bool IsComplete() const { return _complete; }
    float Delay() const { return _delay; }
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const { return _completedLoops; }
    int Loops() const { return _loops; }
    const void* target() const { return _target; }
    bool unscaledTime() const { return _unscaled; }

    // False once the object it animates is destroyed.
    bool TargetAlive() const;
    // Moves to `time` seconds since the tween was started (delay included).
    void Goto(float time);
    float Position() const { return _time; }

protected:
    explicit Tween(float duration) : _duration(duration < 0 ? 0 : duration) {}
    // Captures start values, the first time the tween plays (after its delay).
    virtual void Startup() {}
    // Shows the eased share `eased` of the change; `loop` counts completed incremental loops.
    virtual void Apply(float eased, int loop) = 0;
    // Rewinds so a restarted parent loop plays the tween again (start values stay).
    virtual void Rewind();
    void SetLifetime(std::weak_ptr<const Destroyable> owner) {
        _owner = std::move(owner);
        _hasOwner = true;
    }
    void SetDuration(float duration) { _duration = duration; }

    float _duration;
    Ease _ease = DEFAULT_EASE;
    bool _relative = false;

private:
    friend class TweenManager;
    friend class Sequence;
    void Fire(const Callback& callback, const char* what);
    void Finish();

    float _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    const void* _target = nullptr;
    std::weak_ptr<const Destroyable> _owner;
    bool _hasOwner = false;
    float _time = 0;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    bool _killFired = false;
    bool _paused = false;
    bool _inSequence = false;
    int _completedLoops = 0;
    Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;
};

// Arithmetic of the tweened value types.
template <class T>
struct TweenMath;
template <>
struct TweenMath<float> {
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Scale(float a, float k) { return a * k; }
};
template <>
struct TweenMath<Vector2> {
    static Vector2 Add(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 Sub(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 Scale(Vector2 a, float k) { return {a.x * k, a.y * k}; }
};
template <>
struct TweenMath<Vector3> {
    static Vector3 Add(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 Scale(Vector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
};
template <>
struct TweenMath<Color> {
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
};

// A tween of one value through a getter and a setter (floats, vectors, colours).
template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    ValueTween(Getter get, Setter set, T end, float duration,
               std::weak_ptr<const Destroyable> owner = {})
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _end(end) {
        if (!owner.expired())
            SetLifetime(std::move(owner));
    }
    // Adjusts start and end once the start is known (shortest-way rotations).
    std::function<void(T& start, T& end)> onStartup;
    const T& startValue() const { return _start; }
    const T& endValue() const { return _endValue; }

protected:
    void Startup() override {
        _start = _get();
        _endValue = _relative ? TweenMath<T>::Add(_start, _end) : _end;
        if (onStartup)
            onStartup(_start, _endValue);
    }
    void Apply(float eased, int loop) override {
        T change = TweenMath<T>::Sub(_endValue, _start);
        _set(TweenMath<T>::Add(_start,
                               TweenMath<T>::Scale(change, static_cast<float>(loop) + eased)));
    }

private:
    Getter _get;
    Setter _set;
    T _end;
    T _start{};
    T _endValue{};
};

}  // namespace engine
