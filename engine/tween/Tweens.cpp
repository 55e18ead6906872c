/*
 * Builds the ready-made tweens: each factory wraps a property in a getter and a setter, makes a
 * tween of them and passes it to Register, which sets the kill key and hands it to the manager.
 * The accessors hold weak pointers, so a tween does not keep its object alive, and the same object
 * is given as owner so the manager can drop the tween once it is destroyed. Start values are read
 * when the tween first plays, not when the factory is called. Shakes and punches have their own
 * tween classes, which add an offset to the captured start and bring it back to zero.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Throws for a transform without a game object, so such a call fails in the factory and not later
// during a frame.
std::weak_ptr<GameObject> ObjectOf(const Transform& t) {
    if (!t.gameObject())
        throw std::invalid_argument("tween target has no object");
    return t.gameObject()->SharedFromBase();
}

std::weak_ptr<Component> ComponentOf(Component& c) {
    return c.SharedFromBase();
}

// The tween is listed before the caller chains its settings. That works because the settings are
// read when a pass advances the tween, not here. A null target leaves it out of reach of Kill by
// target.
template <class T>
Tween::Ptr Register(std::shared_ptr<T> tween, const void* target) {
    tween->SetTarget(target);
    Services::Get<TweenManager>()->Add(tween);
    return tween;
}

// Accessors that fetch the transform through the object each time (it may be replaced).
template <class T, class Get, class Set>
std::shared_ptr<ValueTween<T>> OnObject(const Transform& t, Get get, Set set, T end,
                                        float duration) {
    // Both lambdas share this weak pointer. If the object is gone, the getter gives a default
    // value and the setter does nothing.
    auto weak = ObjectOf(t);
    return std::make_shared<ValueTween<T>>(
        [weak, get]() -> T {
            auto o = weak.lock();
            return o ? get(o->transform()) : T{};
        },
        [weak, set](const T& v) {
            if (auto o = weak.lock())
                set(o->transform(), v);
        },
        end, duration, std::weak_ptr<const Destroyable>(weak.lock()));
}

template <class T, class Get, class Set>
std::shared_ptr<ValueTween<T>> OnRect(RectTransform& t, Get get, Set set, T end, float duration) {
    return OnObject<T>(
        t,
        [get](Transform& tr) -> T {
            // Checked on every access, because the object's transform may have been replaced by
            // one that is not a RectTransform; then reads give a default value and writes are
            // skipped.
            auto* rt = dynamic_cast<RectTransform*>(&tr);
            return rt ? get(*rt) : T{};
        },
        [set](Transform& tr, const T& v) {
            if (auto* rt = dynamic_cast<RectTransform*>(&tr))
                set(*rt, v);
        },
        end, duration);
}

template <class C, class T, class Get, class Set>
std::shared_ptr<ValueTween<T>> OnComponent(C& c, Get get, Set set, T end, float duration) {
    std::weak_ptr<Component> weak = ComponentOf(c);
    return std::make_shared<ValueTween<T>>(
        [weak, get]() -> T {
            auto o = weak.lock();
            // The downcast holds because the weak pointer was taken from a C in the first place. C
            // and T must be named by the caller, since T cannot be deduced from the accessors.
            return o ? get(static_cast<C&>(*o)) : T{};
        },
        [weak, set](const T& v) {
            if (auto o = weak.lock())
                set(static_cast<C&>(*o), v);
        },
        end, duration, std::weak_ptr<const Destroyable>(weak.lock()));
}

// Sums the local z angles of all ancestors, leaving out the object's own. Parents at 30 and 15
// degrees give 45; an object without a parent gives 0.
float ParentRotation(const Transform& t) {
    float z = 0;
    if (t.gameObject())
        for (GameObject* p = t.gameObject()->parent(); p; p = p->parent())
            z += p->transform().localEulerAngles.z;
    return z;
}

// Brings an angle into the range above -180 up to and including 180. For example 350 becomes -10,
// -190 becomes 170 and -180 becomes 180. fmod keeps the sign of its input, so both ends need a
// correction.
float Wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

// Must run before the tween first plays, because Startup reads both the relative flag and
// onStartup. A mode other than Add and Shortest leaves the end angles as given, so a turn may
// exceed a full circle.
void ApplyRotateMode(const std::shared_ptr<ValueTween<Vector3>>& tween, RotateMode mode) {
    if (mode == RotateMode::Add) {
        tween->SetRelative(true);
        return;
    }
    if (mode == RotateMode::Shortest)
        tween->onStartup = [](Vector3& start, Vector3& end) {
            // The end is moved to the equivalent angle nearest the start: from 350 to 10 the
            // difference -340 wraps to 20, so the tween runs to 370 instead of turning back
            // through 340 degrees.
            end = {start.x + Wrap180(end.x - start.x), start.y + Wrap180(end.y - start.y),
                   start.z + Wrap180(end.z - start.z)};
        };
}

// Shake: a path of points around the start value, each in a random direction turned about 180
// degrees (within randomness) from the previous one, shrinking with fadeOut; it ends on the start.
class ShakeTween : public Tween {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;
    ShakeTween(Getter get, Setter set, float duration, Vector3 strength, ShakeOptions options,
               std::weak_ptr<const Destroyable> owner, bool planar)
        : Tween(duration),
          _get(std::move(get)),
          _set(std::move(set)),
          _strength(strength),
          _options(options),
          _planar(planar) {
        SetLifetime(std::move(owner));
        // Linear gives each segment between points the same time; SetEase can still replace it
        // afterwards.
        _ease = Ease::Linear;
    }

protected:
    // Runs once per tween, so when the shake loops, each loop follows the same points.
    void Startup() override {
        _origin = _get();
        // vibrato acts as points per second: 10 over 0.5 seconds gives 5. The minimum of 2 leaves
        // one real swing before the closing zero point, however short the tween is.
        int n = std::max(2, static_cast<int>(std::lround(_options.vibrato * _duration)));
        // The generator is shared by all shakes, so after SetSeed the same shakes started in the
        // same order give the same paths.
        auto& rng = Services::Get<TweenManager>()->random();
        std::uniform_real_distribution<float> unit(0, 1);
        float angle = unit(rng) * 360.0f;
        float randomness = std::clamp(_options.randomness, 0.0f, 180.0f);
        _points.clear();
        for (int i = 0; i < n - 1; ++i) {
            // Randomness 0 flips the direction exactly, while 180 allows any direction. The angle
            // may leave 0 to 360, which sine and cosine do not mind.
            if (i > 0)
                angle = angle - 180 + (unit(rng) * 2 - 1) * randomness;
            // With 5 points the four swings are scaled by 1, 0.75, 0.5 and 0.25. The divisor is at
            // least 1 because n is at least 2.
            float k =
                _options.fadeOut ? static_cast<float>(n - 1 - i) / static_cast<float>(n - 1) : 1.0f;
            float rad = angle * PI / 180.0f;
            // A planar shake moves in x and y only and leaves z at its start value, whatever
            // strength.z is.
            if (_planar)
                _points.push_back(
                    {std::cos(rad) * _strength.x * k, std::sin(rad) * _strength.y * k, 0});
            else  // one axis (rotation about z, or a uniform scale)
                _points.push_back({std::cos(rad) * _strength.x * k, std::cos(rad) * _strength.y * k,
                                   std::cos(rad) * _strength.z * k});
        }
        // The closing zero offset puts the value back exactly on the start when the share reaches
        // 1.
        _points.push_back({0, 0, 0});
    }
    // The loop count is ignored, so incremental loops do not drift away from the start.
    void Apply(float eased, int) override {
        // The clamp keeps easing curves that overshoot from indexing outside the points. With 5
        // points a share of 0.5 gives f 2.5: segment 2, halfway from point 1 to point 2.
        float f = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(_points.size());
        auto i = static_cast<std::size_t>(f);
        Vector3 offset{};
        // Reached at share 1, where f equals the number of points and no further segment exists.
        if (i >= _points.size()) {
            offset = _points.back();
        } else {
            // The first segment starts from no offset, so the shake leaves the start value without
            // a jump.
            Vector3 from = i == 0 ? Vector3{} : _points[i - 1];
            Vector3 to = _points[i];
            float k = f - static_cast<float>(i);
            offset = TweenMath<Vector3>::Add(
                from, TweenMath<Vector3>::Scale(TweenMath<Vector3>::Sub(to, from), k));
        }
        _set(TweenMath<Vector3>::Add(_origin, offset));
    }

private:
    Getter _get;
    Setter _set;
    Vector3 _strength;
    ShakeOptions _options;
    bool _planar;
    Vector3 _origin{};
    // Offsets from _origin, not absolute values. Startup fills it with at least two entries, and
    // Apply relies on it not being empty.
    std::vector<Vector3> _points;
};

// Punch: a damped oscillation toward the punch direction and back, ending on the start value.
class PunchTween : public Tween {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;
    PunchTween(Getter get, Setter set, Vector3 punch, float duration, int vibrato, float elasticity,
               std::weak_ptr<const Destroyable> owner)
        : Tween(duration),
          _get(std::move(get)),
          _set(std::move(set)),
          _punch(punch),
          _vibrato(std::max(1, vibrato)),
          _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {
        SetLifetime(std::move(owner));
        _ease = Ease::Linear;
    }

protected:
    // The start is captured once, so looped punches swing around the same value.
    void Startup() override { _origin = _get(); }
    void Apply(float eased, int) override {
        float t = std::clamp(eased, 0.0f, 1.0f);
        float wave = std::sin(t * PI * static_cast<float>(_vibrato));
        // Negative half waves are the swing back past the start. Elasticity 1 keeps them whole,
        // and 0 holds the value at the start during them.
        if (wave < 0)
            wave *= _elasticity;
        // The swing fades linearly to zero. With vibrato 4 and elasticity 0.5, share 0.125 gives
        // 0.875 of the punch and share 0.375 gives -0.3125; at share 1 the factor is exactly 0.
        float k = wave * (1 - t);
        _set(TweenMath<Vector3>::Add(_origin, TweenMath<Vector3>::Scale(_punch, k)));
    }

private:
    Getter _get;
    Setter _set;
    Vector3 _punch;
    int _vibrato;
    float _elasticity;
    Vector3 _origin{};
};

// Serves both shakes and punches, as their constructors begin with a getter and a setter. The
// remaining arguments are forwarded in the order T's constructor takes them, and must include the
// owner.
template <class T, class Get, class Set, class... Extra>
Tween::Ptr MakeShakeLike(Transform& t, Get get, Set set, Extra&&... extra) {
    auto weak = ObjectOf(t);
    auto getter = [weak, get]() -> Vector3 {
        auto o = weak.lock();
        return o ? get(o->transform()) : Vector3{};
    };
    auto setter = [weak, set](const Vector3& v) {
        if (auto o = weak.lock())
            set(o->transform(), v);
    };
    auto tween = std::make_shared<T>(getter, setter, std::forward<Extra>(extra)...);
    return Register(tween, &t);
}

Vector3 AnchoredOf(Transform& tr) {
    auto* rt = dynamic_cast<RectTransform*>(&tr);
    // A plain transform falls back to its local x and y, though SetAnchored writes nothing to one.
    Vector2 p = rt ? rt->anchoredPosition() : Vector2{tr.localPosition.x, tr.localPosition.y};
    return {p.x, p.y, 0};
}
void SetAnchored(Transform& tr, const Vector3& v) {
    if (auto* rt = dynamic_cast<RectTransform*>(&tr))
        rt->SetAnchoredPosition({v.x, v.y});
}

}  // namespace

Tween::Ptr Tweens::Move(Transform& t, Vector3 world, float duration) {
    return Register(
        OnObject<Vector3>(
            t, [](Transform& tr) { return WorldPosition(tr); },
            [](Transform& tr, const Vector3& v) { SetWorldPosition(tr, v); }, world, duration),
        &t);
}

Tween::Ptr Tweens::MoveX(Transform& t, float worldX, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return WorldPosition(tr).x; },
                        [](Transform& tr, const float& x) {
                            // The whole position is read again on each write and one axis
                            // replaced, so MoveX and MoveY can run side by side on one transform
                            // and other movement in y and z is kept.
                            Vector3 p = WorldPosition(tr);
                            p.x = x;
                            SetWorldPosition(tr, p);
                        },
                        worldX, duration),
                    &t);
}

Tween::Ptr Tweens::MoveY(Transform& t, float worldY, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return WorldPosition(tr).y; },
                        [](Transform& tr, const float& y) {
                            Vector3 p = WorldPosition(tr);
                            p.y = y;
                            SetWorldPosition(tr, p);
                        },
                        worldY, duration),
                    &t);
}

namespace {
// Calls Sync on a RectTransform before its localPosition is read. Getters of local position go
// through here instead of reading the field directly.
Vector3 LocalPositionOf(Transform& tr) {
    if (auto* rt = dynamic_cast<RectTransform*>(&tr))
        rt->Sync();
    return tr.localPosition;
}
}  // namespace

Tween::Ptr Tweens::LocalMove(Transform& t, Vector3 local, float duration) {
    return Register(
        OnObject<Vector3>(
            t, [](Transform& tr) { return LocalPositionOf(tr); },
            [](Transform& tr, const Vector3& v) { tr.localPosition = v; }, local, duration),
        &t);
}

Tween::Ptr Tweens::LocalMoveX(Transform& t, float x, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return LocalPositionOf(tr).x; },
                        [](Transform& tr, const float& v) {
                            // Called for its Sync, not for its result, so x is written after that
                            // step and the other two axes keep what it left.
                            LocalPositionOf(tr);
                            tr.localPosition.x = v;
                        },
                        x, duration),
                    &t);
}

Tween::Ptr Tweens::LocalMoveY(Transform& t, float y, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return LocalPositionOf(tr).y; },
                        [](Transform& tr, const float& v) {
                            // As in LocalMoveX, Sync has to come before the single axis is
                            // written.
                            LocalPositionOf(tr);
                            tr.localPosition.y = v;
                        },
                        y, duration),
                    &t);
}

// Writes both anchored axes each frame, so it competes with AnchorMoveX or AnchorMoveY on the same
// rect; those two can be combined with each other.
Tween::Ptr Tweens::AnchorMove(RectTransform& t, Vector2 anchored, float duration) {
    return Register(OnRect<Vector2>(
                        t, [](RectTransform& r) { return r.anchoredPosition(); },
                        [](RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); },
                        anchored, duration),
                    &t);
}

Tween::Ptr Tweens::AnchorMoveX(RectTransform& t, float x, float duration) {
    return Register(
        OnRect<float>(
            t, [](RectTransform& r) { return r.anchoredPosition().x; },
            [](RectTransform& r, const float& v) { r.SetAnchoredPositionX(v); }, x, duration),
        &t);
}

Tween::Ptr Tweens::AnchorMoveY(RectTransform& t, float y, float duration) {
    return Register(
        OnRect<float>(
            t, [](RectTransform& r) { return r.anchoredPosition().y; },
            [](RectTransform& r, const float& v) { r.SetAnchoredPositionY(v); }, y, duration),
        &t);
}

Tween::Ptr Tweens::SizeDelta(RectTransform& t, Vector2 size, float duration) {
    return Register(
        OnRect<Vector2>(
            t, [](RectTransform& r) { return r.sizeDelta(); },
            [](RectTransform& r, const Vector2& v) { r.SetSizeDelta(v); }, size, duration),
        &t);
}

Tween::Ptr Tweens::Rotate(Transform& t, Vector3 worldEuler, float duration, RotateMode mode) {
    auto tween = OnObject<Vector3>(
        t,
        [](Transform& tr) {
            // Only z is converted to world space by adding the ancestors' angles; x and y are used
            // as local angles.
            Vector3 e = tr.localEulerAngles;
            e.z += ParentRotation(tr);
            return e;
        },
        [](Transform& tr, const Vector3& v) {
            // The parents' angle is read anew on each write, so the world angle follows the tween
            // even while a parent turns. A world z of 90 under parents at 30 is stored as 60.
            tr.localEulerAngles = {v.x, v.y, v.z - ParentRotation(tr)};
        },
        worldEuler, duration);
    ApplyRotateMode(tween, mode);
    return Register(tween, &t);
}

Tween::Ptr Tweens::LocalRotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    auto tween = OnObject<Vector3>(
        t, [](Transform& tr) { return tr.localEulerAngles; },
        [](Transform& tr, const Vector3& v) { tr.localEulerAngles = v; }, euler, duration);
    // The mode is set before Register, while the tween still has its ValueTween type and onStartup
    // can be reached.
    ApplyRotateMode(tween, mode);
    return Register(tween, &t);
}

Tween::Ptr Tweens::Scale(Transform& t, Vector3 scale, float duration) {
    return Register(
        OnObject<Vector3>(
            t, [](Transform& tr) { return tr.localScale; },
            [](Transform& tr, const Vector3& v) { tr.localScale = v; }, scale, duration),
        &t);
}

Tween::Ptr Tweens::Scale(Transform& t, float uniform, float duration) {
    // Sets z as well as x and y. Use ScaleX or ScaleY to leave the other axes to another tween.
    return Scale(t, Vector3{uniform, uniform, uniform}, duration);
}

Tween::Ptr Tweens::ScaleX(Transform& t, float x, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return tr.localScale.x; },
                        [](Transform& tr, const float& v) { tr.localScale.x = v; }, x, duration),
                    &t);
}

Tween::Ptr Tweens::ScaleY(Transform& t, float y, float duration) {
    return Register(OnObject<float>(
                        t, [](Transform& tr) { return tr.localScale.y; },
                        [](Transform& tr, const float& v) { tr.localScale.y = v; }, y, duration),
                    &t);
}

// Changes alpha alone, so the colour channels stay free for other code. The kill key is the
// graphic, not its transform, so killing by transform does not stop a fade.
Tween::Ptr Tweens::Fade(Graphic& g, float alpha, float duration) {
    return Register(OnComponent<Graphic, float>(
                        g, [](Graphic& c) { return c.color.a; },
                        [](Graphic& c, const float& v) { c.color.a = v; }, alpha, duration),
                    &g);
}

Tween::Ptr Tweens::Fade(AlphaGroup& g, float alpha, float duration) {
    return Register(OnComponent<AlphaGroup, float>(
                        g, [](AlphaGroup& c) { return c.alpha; },
                        [](AlphaGroup& c, const float& v) { c.alpha = v; }, alpha, duration),
                    &g);
}

// Writes all four channels, alpha included. When it runs together with Fade on one graphic,
// whichever the manager advances later in the pass sets the alpha shown.
Tween::Ptr Tweens::ColorTo(Graphic& g, Color color, float duration) {
    return Register(OnComponent<Graphic, Color>(
                        g, [](Graphic& c) { return c.color; },
                        [](Graphic& c, const Color& v) { c.color = v; }, color, duration),
                    &g);
}

Tween::Ptr Tweens::Fill(Image& image, float amount, float duration) {
    return Register(OnComponent<Image, float>(
                        image, [](Image& c) { return c.fillAmount(); },
                        [](Image& c, const float& v) { c.SetFillAmount(v); }, amount, duration),
                    &image);
}

// The owner is fetched here and passed on because MakeShakeLike uses its own weak pointer only for
// the accessors.
Tween::Ptr Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, ShakeOptions o) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<ShakeTween>(
        t, [](Transform& tr) { return LocalPositionOf(tr); },
        [](Transform& tr, const Vector3& v) { tr.localPosition = v; }, duration, strength, o, owner,
        true);
}

Tween::Ptr Tweens::ShakePosition(Transform& t, float duration, float strength, ShakeOptions o) {
    return ShakePosition(t, duration, Vector3{strength, strength, strength}, o);
}

Tween::Ptr Tweens::ShakeAnchorPos(RectTransform& t, float duration, float strength,
                                  ShakeOptions o) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    // The z strength is zero because an anchored position has just two axes.
    return MakeShakeLike<ShakeTween>(t, AnchoredOf, SetAnchored, duration,
                                     Vector3{strength, strength, 0}, o, owner, true);
}

Tween::Ptr Tweens::ShakeRotation(Transform& t, float duration, float strength, ShakeOptions o) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<ShakeTween>(
        t, [](Transform& tr) { return tr.localEulerAngles; },
        [](Transform& tr, const Vector3& v) { tr.localEulerAngles = v; }, duration,
        Vector3{0, 0, strength}, o, owner, false);
}

// Not planar, so x and y get the same offset at every moment and the object grows and shrinks
// evenly; z scale is left alone.
Tween::Ptr Tweens::ShakeScale(Transform& t, float duration, float strength, ShakeOptions o) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<ShakeTween>(
        t, [](Transform& tr) { return tr.localScale; },
        [](Transform& tr, const Vector3& v) { tr.localScale = v; }, duration,
        Vector3{strength, strength, 0}, o, owner, false);
}

Tween::Ptr Tweens::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<PunchTween>(
        t, [](Transform& tr) { return LocalPositionOf(tr); },
        [](Transform& tr, const Vector3& v) { tr.localPosition = v; }, punch, duration, vibrato,
        elasticity, owner);
}

// The punch is added to the scale, not multiplied with it: with vibrato 4, a punch of 0.2 on scale
// 1 shows 1.175 at share 0.125.
Tween::Ptr Tweens::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<PunchTween>(
        t, [](Transform& tr) { return tr.localScale; },
        [](Transform& tr, const Vector3& v) { tr.localScale = v; }, punch, duration, vibrato,
        elasticity, owner);
}

// Works on the local Euler angles, each axis swinging by its own part of the punch in degrees.
Tween::Ptr Tweens::PunchRotation(Transform& t, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<PunchTween>(
        t, [](Transform& tr) { return tr.localEulerAngles; },
        [](Transform& tr, const Vector3& v) { tr.localEulerAngles = v; }, punch, duration, vibrato,
        elasticity, owner);
}

Tween::Ptr Tweens::PunchAnchorPos(RectTransform& t, Vector2 punch, float duration, int vibrato,
                                  float elasticity) {
    auto owner = std::weak_ptr<const Destroyable>(ObjectOf(t).lock());
    return MakeShakeLike<PunchTween>(t, AnchoredOf, SetAnchored, Vector3{punch.x, punch.y, 0},
                                     duration, vibrato, elasticity, owner);
}

// An empty or expired owner means no lifetime check, so the tween then runs until it ends or is
// killed, and whatever get and set capture must live that long.
Tween::Ptr Tweens::Float(std::function<float()> get, std::function<void(float)> set, float to,
                         float duration, std::weak_ptr<const Destroyable> owner) {
    auto tween = std::make_shared<ValueTween<float>>(
        std::move(get), [set = std::move(set)](const float& v) { set(v); }, to, duration,
        std::move(owner));
    // With no target, Tweens::Kill cannot find it; stop it through the returned handle, or give it
    // a key with SetTarget.
    return Register(tween, nullptr);
}

// A sequence holding just an interval, whose completion is the call. Killing the returned tween
// cancels the callback, and Kill(true) runs it at once. The delay follows game time unless
// SetUnscaledTime is set.
Tween::Ptr Tweens::DelayedCall(float delay, std::function<void()> callback) {
    auto sequence = std::make_shared<Sequence>();
    sequence->AppendInterval(delay);
    sequence->OnComplete(std::move(callback));
    return Register(sequence, nullptr);
}

// The sequence is registered while still empty, so fill it before the manager's next pass: with
// zero length it would complete there. The typed pointer is returned because Register gives back
// the base type.
Sequence::SequencePtr Tweens::CreateSequence() {
    auto sequence = std::make_shared<Sequence>();
    Register(sequence, nullptr);
    return sequence;
}

int Tweens::Kill(const void* target, bool complete) {
    // Find may give null, and without a manager there is nothing to kill, so the count is 0.
    auto* manager = Services::Find<TweenManager>();
    return manager ? manager->Kill(target, complete) : 0;
}

bool Tweens::IsTweening(const void* target) {
    auto* manager = Services::Find<TweenManager>();
    return manager && manager->IsTweening(target);
}

}  // namespace engine
