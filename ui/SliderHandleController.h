#pragma once
// On a slider handle: lifts the value label and its container above the handle while dragging.
// It sits on the slider's own object, because drag events go to the object being dragged.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Image.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class SliderHandleController : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IEndDragHandler {
public:
    static constexpr float DRAG_POSITION = 80;
    static constexpr float ORIGINAL_POSITION = -64;
    static constexpr float DURATION = 0.1f;

    engine::Weak<engine::GameObject> Bet;   // the value label's object
    engine::Weak<engine::Image> Container;  // the image behind it

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void Awake() override;

private:
    void MoveTo(float y, float alpha);
    engine::RectTransform* ContainerRect() const;
    engine::Weak<engine::GameObject> _container;
};
