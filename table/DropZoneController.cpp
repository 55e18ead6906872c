/*
 * Shows, colours and places one target at a chain end and turns a tap on it into a throw of the
 * selected tile. _isActive decides whether taps count, and it changes at once, while the icon may
 * still be fading.
 */
#include "table/DropZoneController.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"
#include "table/TableContext.h"

namespace {

constexpr engine::Color TARGET{0.25f, 0.85f, 0.35f, 1};
constexpr engine::Color IDLE{1, 1, 1, 1};

}  // namespace

float DropZoneController::Animation() const {
    auto context = _context.lock();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

void DropZoneController::Prepare() {
    if (_prepared)
        return;
    _prepared = true;
    // The icon is the zone's second image, in hierarchy order.
    auto images = gameObject()->GetComponentsInChildren<engine::Image>(true);
    _icon = images.size() > 1 ? images[1] : nullptr;
}

void DropZoneController::SwitchVisible(bool value) {
    Prepare();
    // An old fade must not go on running, or it would keep lowering the alpha of a zone that is
    // shown again.
    if (_iconTween)
        _iconTween->Kill(false);
    _iconTween.reset();
    _isActive = value;
    if (value) {
        SwitchActive(false);
        if (_icon)
            _icon->color.a = 1;
        gameObject()->SetActive(true);
        return;
    }
    auto weak = WeakThis<DropZoneController>();
    auto settle = [weak] {
        // A zone shown again during the fade stays.
        if (auto self = weak.Lock())
            self->gameObject()->SetActive(self->_isActive);
    };
    // Without an icon, or when the object is not active in the hierarchy, there is nothing to see
    // fading, so the final state is set directly.
    if (!_icon || !gameObject()->activeInHierarchy()) {
        settle();
        return;
    }
    _iconTween = engine::Tweens::Fade(*_icon, 0, Animation() * GameConsts::DROP_FADE_DURATION)
                     ->OnComplete(settle);
}

void DropZoneController::SwitchActive(bool value) {
    Prepare();
    if (!_icon)
        return;
    // Both colours carry alpha 1. Keeping the current alpha lets the colour change in the middle
    // of a fade without making the icon fully visible again.
    const float alpha = _icon->color.a;
    _icon->color = value ? TARGET : IDLE;
    _icon->color.a = alpha;
}

void DropZoneController::Set(engine::Vector3 position, engine::Vector3 rotation) {
    auto& t = gameObject()->transform();
    engine::Tweens::Kill(&t);
    engine::Tweens::Move(t, position, GameConsts::ANIMATION_FLASH);
    t.SetEulerAngles(rotation);
}

void DropZoneController::SetScale(float coef) {
    const float scale = coef * GameConsts::TILE_TABLE_SCALE_SIZE;
    gameObject()->transform().localScale = {scale, scale, 1};
}

void DropZoneController::OnPointerDown(engine::PointerEventData& /*e*/) {
    auto context = _context.lock();
    // A tap counts only on the user's turn and on a shown zone; a zone that is fading out already
    // ignores it.
    if (!context || !context->State().IsUserStep() || !_isActive)
        return;
    context->ThrowSelectedTile(Index);
}
