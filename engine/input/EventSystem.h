#pragma once
// Routes pointer input to the UI: pointer enter and exit, down, up, click, drag begin, drag, drag
// end and drop, to the topmost hit target (engine/ui/UiSystem.h decides what is hit).
//   - down goes to the first handler of down, else of click, from the hit object upward;
//   - a drag begins once the pointer moved dragThreshold pixels from the press; when the dragged
//     object is not the pressed one, the pressed one gets up and no click;
//   - on release: up to the pressed object, click when the pointer is still over it, then drop
//     on the object under the pointer, then drag end;
//   - touches enter objects when they go down and exit them when they end.
// Tests drive it directly, by point (PointerDown/Move/Up, Tap, Drag) or by object (Tap(object),
// SendClick), without waiting for a frame.

#include <functional>
#include <map>

#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Event.h"

namespace engine {

class EventSystem : public Service<EventSystem> {
public:
    float dragThreshold = 10;  // pixels
    // Raised at every press with the object hit (null for none), before the press is routed.
    Event<GameObject*> onPress;

    void OnServiceCreate() override;

    // Pointer input, processed at once.
    void Process(const PointerInput& input);
    void PointerDown(int pointerId, Vector2 position) {
        Process({PointerAction::Down, pointerId, position});
    }
    void PointerMove(int pointerId, Vector2 position) {
        Process({PointerAction::Move, pointerId, position});
    }
    void PointerUp(int pointerId, Vector2 position) {
        Process({PointerAction::Up, pointerId, position});
    }

    // A mouse wheel turn over a point: goes to the first scroll handler above the hit object.
    void Scroll(Vector2 position, Vector2 delta) {
        Process({PointerAction::Scroll, -1, position, delta});
    }
    // A press and release at a point, or at the centre of an object's rectangle.
    void Tap(Vector2 position, int pointerId = 0);
    bool Tap(GameObject* object, int pointerId = 0);
    // Press at from, move in steps to to, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);
    // Sends down, up and click straight to the object's handlers (no hit test).
    void SendClick(GameObject* object);

    // The object currently hit at a point (topmost), or null.
    GameObject* RaycastAt(Vector2 position) const;
    bool IsPointerOverObject(int pointerId) const;
    // Data of a pointer that is down or hovering; null otherwise.
    const PointerEventData* PointerData(int pointerId) const;

    // Handler lookup shared with widgets: the first object from `object` upward with an enabled
    // component implementing T.
    template <class T>
    static GameObject* FindHandler(GameObject* object);
    // Calls fn on every enabled T on object (not its parents); returns whether there was one.
    template <class T>
    static bool Execute(GameObject* object, const std::function<void(T&)>& fn);

private:
    struct Pointer {
        PointerEventData data;
        std::vector<Weak<GameObject>> entered;  // from deepest to root
        Weak<GameObject> press, rawPress, drag;
    };
    void UpdateEnterExit(Pointer& p, GameObject* hit);
    void Refresh(Pointer& p);
    std::map<int, Pointer> _pointers;
};

}  // namespace engine

#include "engine/input/EventSystem.inl"
