/*
 * Both drag events go through one animation helper, so the label and its container start moving
 * together and the container's opacity changes along with them.
 */
#include "ui/SliderHandleController.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void SliderHandleController::Awake() {
    // Keeps the image's object, because the helper moves its rectangle. If no image is assigned,
    // the reference stays empty and the rectangle lookup returns null.
    if (auto container = Container.Lock())
        _container = container->gameObject()->WeakThis();
}

engine::RectTransform* SliderHandleController::ContainerRect() const {
    engine::GameObject* o = _container.Get();
    return o ? o->TransformAs<engine::RectTransform>() : nullptr;
}

// Each target is looked up again per call and skipped when it is gone, so a missing label does not
// stop the container from moving.
void SliderHandleController::MoveTo(float y, float alpha) {
    if (engine::GameObject* bet = Bet.Get())
        if (auto* rect = bet->TransformAs<engine::RectTransform>())
            engine::Tweens::AnchorMoveY(*rect, y, DURATION);
    if (auto* rect = ContainerRect())
        engine::Tweens::AnchorMoveY(*rect, y, DURATION);
    if (auto container = Container.Lock())
        engine::Tweens::Fade(*container, alpha, DURATION);
}

void SliderHandleController::OnBeginDrag(engine::PointerEventData&) {
    MoveTo(DRAG_POSITION, 1);
}

void SliderHandleController::OnEndDrag(engine::PointerEventData&) {
    MoveTo(ORIGINAL_POSITION, 0);
}
