/*
 * Shows a tile by writing sprites and dot flags into its binding context, and animates its
 * transform and alpha with tweens. The components are looked up once, on first need, and a missing
 * context, group or shadow is tolerated. LoadAsset has to come before a side is shown, since the
 * sprites are picked from what it stored. Every motion empties its own tween slot before filling
 * it again, so different kinds can run side by side.
 */
#include "table/TileView.h"

#include <array>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "foundation/GameConsts.h"
#include "table/TileUtils.h"
#include "ui/DataBindContext.h"

namespace {

using Places = std::vector<std::pair<int, int>>;

// The places of one half in the upper block (rows 0 to 2); the lower block is three rows down.
const std::array<Places, 7> HALF_PIPS = {{
    {},
    {{1, 1}},
    {{0, 2}, {2, 0}},
    {{0, 2}, {1, 1}, {2, 0}},
    {{0, 0}, {0, 2}, {2, 0}, {2, 2}},
    {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}},
    {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}},
}};

}  // namespace

std::string TileView::DotKey(int row, int column) {
    return "dot-" + std::to_string(row) + "-" + std::to_string(column);
}

// For 29 (halves 3 and 5) the larger half comes first: the five places of 5 in rows 0 to 2, then
// the places of 3 moved down to (3, 2), (4, 1) and (5, 0).
std::vector<std::pair<int, int>> TileView::Pips(int value) {
    Places places;
    if (value < 1)
        return places;
    auto [larger, smaller] = TileUtils::RealValues(value);
    // Three bits can hold a 7, but HALF_PIPS ends at 6; without this test a value such as 15
    // (halves 1 and 7) would index past the table.
    if (larger > 6 || smaller > 6)
        return places;
    for (auto p : HALF_PIPS[static_cast<std::size_t>(larger)])
        places.push_back(p);
    for (auto [row, column] : HALF_PIPS[static_cast<std::size_t>(smaller)])
        places.emplace_back(row + 3, column);
    return places;
}

engine::Vector2 TileView::ShadowFor(const engine::Vector3& angle) {
    if (angle == GameConsts::HORIZONTAL_ANGLE)
        return HORIZONTAL_SHADOW;
    if (angle == GameConsts::FLIP_ANGLE)
        return FLIP_SHADOW;
    if (angle == GameConsts::FLIP_HORIZONTAL_ANGLE)
        return FLIP_HORIZONTAL_SHADOW;
    return ORIGINAL_SHADOW;  // ORIGIN_ANGLE and the boneyard's random turns
}

// Runs from Awake and from the methods that need the components, so these also work before Awake.
// The flag is set whatever the lookups find: a component that is absent now is not searched for
// again and its pointer stays null.
void TileView::Prepare() {
    if (_prepared)
        return;
    _prepared = true;
    _transform = gameObject()->TransformAs<engine::RectTransform>();
    _context = GetComponent<DataBindContext>();
    _group = GetComponent<engine::AlphaGroup>();
    _shadow = GetComponentInChildren<engine::Shadow>(true);
}

void TileView::LoadAsset(SpritePtr tileUp, SpritePtr tileDown, SpritePtr dot, bool isUp) {
    Prepare();
    _tileUp = std::move(tileUp);
    _tileDown = std::move(tileDown);
    _dot = std::move(dot);
    // The sprites must be stored by now, because ShowSide binds whichever of them the members
    // hold.
    if (_context) {
        (*_context)["dot"] = _dot;
        ShowSide(isUp);
    }
}

void TileView::ShowSide(bool faceUp) {
    Prepare();
    if (_context)
        (*_context)["tile"] = faceUp ? _tileUp : _tileDown;
}

// Pips lists only the places to light, so all dots go off first; otherwise those of the previous
// value would stay on.
void TileView::SetValue(int value) {
    HideDots();
    if (!_context)
        return;
    for (auto [row, column] : Pips(value))
        (*_context)[DotKey(row, column)] = true;
}

void TileView::HideDots() {
    Prepare();
    if (!_context)
        return;
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column)
            (*_context)[DotKey(row, column)] = false;
}

void TileView::Highlight(bool value) {
    Prepare();
    if (_context)
        (*_context)["highlight"] = value;
}

void TileView::SetShadow(const engine::Vector3& angle) {
    Prepare();
    if (_shadow)
        _shadow->effectDistance = ShadowFor(angle);
}

// Works on the member itself, so the slot is empty afterwards and a second stop does nothing.
void TileView::Stop(engine::Tween::Ptr& tween) {
    if (tween)
        tween->Kill(false);
    tween.reset();
}

// The change of sibling order takes effect at once, even when the motion itself waits for its
// delay.
void TileView::Move(engine::Vector3 position, float duration, float delay, Action callback) {
    Stop(_moveTweener);
    gameObject()->SetAsLastSibling();
    _moveTweener = engine::Tweens::Move(gameObject()->transform(), position, duration)
                       ->SetDelay(delay)
                       ->OnComplete(std::move(callback));
}

void TileView::Rotate(engine::Vector3 angle, float duration, float delay, Action callback) {
    Stop(_rotateTweener);
    _rotateTweener = engine::Tweens::LocalRotate(gameObject()->transform(), angle, duration)
                         ->SetDelay(delay)
                         ->OnComplete(std::move(callback));
}

void TileView::Scale(float scale, float duration, float delay, Action callback) {
    Stop(_scaleTweener);
    _scaleTweener = engine::Tweens::Scale(gameObject()->transform(), scale, duration)
                        ->SetDelay(delay)
                        ->OnComplete(std::move(callback));
}

void TileView::Fade(bool status, float duration, float delay, Action callback) {
    Prepare();
    Stop(_fadeTweener);
    // With nothing to fade the callback still runs, at once and without the delay, so that a
    // sequence waiting for it goes on.
    if (!_group) {
        if (callback)
            callback();
        return;
    }
    _fadeTweener = engine::Tweens::Fade(*_group, status ? 0.0f : 1.0f, duration)
                       ->SetDelay(delay)
                       ->OnComplete(std::move(callback));
}

// Mirrors the tile by negating its x scale and tweens back to the old scale: from -1 to 1 it
// passes through 0, where the tile is seen edge-on and the sprite can change. A flip stopped
// before half-way leaves the old side showing. The flash duration skips the tween but keeps the
// order: side, halfCallback, callback.
void TileView::Flip(bool status, float duration, float delay, Action callback,
                    Action halfCallback) {
    Stop(_flipTweener);
    if (duration == GameConsts::ANIMATION_FLASH) {
        ShowSide(status);
        if (halfCallback)
            halfCallback();
        if (callback)
            callback();
        return;
    }
    auto& t = gameObject()->transform();
    const float current = t.localScale.x;
    t.localScale.x = -current;
    // The side changes once, at the first update past half-way (or at the end of a flip too
    // short to show a middle).
    auto halfDone = std::make_shared<bool>(false);
    auto weak = WeakThis<TileView>();
    // This closure is copied into both the update and the completion handler, so the flag is
    // shared through a pointer; with a plain bool each copy would do the change once. The view is
    // held weakly, and halfCallback runs even if the view is gone.
    auto half = [weak, status, halfDone, halfCallback] {
        if (*halfDone)
            return;
        *halfDone = true;
        if (auto self = weak.Lock())
            self->ShowSide(status);
        if (halfCallback)
            halfCallback();
    };
    auto tween = engine::Tweens::ScaleX(t, current, duration)->SetDelay(delay);
    // The tween stores this handler, so a strong pointer to itself inside it would form a cycle
    // and never be freed.
    std::weak_ptr<engine::Tween> weakTween = tween;
    tween->OnUpdate([weakTween, half] {
        if (auto running = weakTween.lock(); running && running->ElapsedPercentage() >= 0.5f)
            half();
    });
    tween->OnComplete([half, callback = std::move(callback)] {
        // Guarantees that halfCallback has run before callback; it does nothing if an update has
        // already made the change.
        half();
        if (callback)
            callback();
    });
    _flipTweener = tween;
}

void TileView::StopAll() {
    for (auto* tween :
         {&_scaleTweener, &_moveTweener, &_rotateTweener, &_flipTweener, &_fadeTweener})
        Stop(*tween);
}

engine::RectTransform* TileView::Rect() {
    Prepare();
    return _transform;
}
