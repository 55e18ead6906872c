/*
 * Turns numbered pointer inputs into handler calls on game objects. Process raycasts the position,
 * finds or creates the record for that pointer, and runs the branch for the action; the record
 * carries the pressed, dragged and entered objects from Down through Move to Up or Cancel. Those
 * objects are weak handles, because a handler may destroy them, and Refresh copies them into the
 * event data as plain pointers. Tap and Drag go through the pointer calls, while SendClick makes
 * its own event data and leaves the records alone.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace detail {
bool HandlerAcceptsEvents(const Component& c) {
    return !c.IsDestroyed() && c.isActiveAndEnabled();
}
}  // namespace detail

void EventSystem::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
    Services::Get<Input>();  // its frame hook feeds this system
}

GameObject* EventSystem::RaycastAt(Vector2 position) const {
    return Services::Get<UiSystem>()->Raycast(position);
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second.data;
}

// The front entry is the deepest object under the pointer. It is checked for life because the list
// is not updated when an object is destroyed.
bool EventSystem::IsPointerOverObject(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it != _pointers.end() && !it->second.entered.empty() &&
           it->second.entered.front().Alive();
}

namespace {
// Lists the object and its parents, deepest first; null gives an empty list.
std::vector<GameObject*> Chain(GameObject* o) {
    std::vector<GameObject*> chain;
    for (; o; o = o->parent())
        chain.push_back(o);
    return chain;
}
}  // namespace

// Has to run again after a handle changes or a handler may have destroyed something, or the event
// data would keep stale pointers.
void EventSystem::Refresh(Pointer& p) {
    p.data.pointerPress = p.press.Get();
    p.data.rawPointerPress = p.rawPress.Get();
    p.data.pointerDrag = p.drag.Get();
    p.data.pointerEnter = p.entered.empty() ? nullptr : p.entered.front().Get();
}

void EventSystem::UpdateEnterExit(Pointer& p, GameObject* hit) {
    std::vector<GameObject*> now = Chain(hit);
    // Exit what the pointer left (deepest first), then enter what is new (outermost first).
    std::vector<Weak<GameObject>> before = p.entered;
    for (auto& w : before) {
        GameObject* o = w.Get();
        if (!o)
            continue;
        // Shared parents are skipped: moving from one button to its neighbour in a panel exits the
        // first and enters the second, while the panel hears nothing. During these exits the
        // record still holds the old list.
        if (std::find(now.begin(), now.end(), o) != now.end())
            continue;
        Refresh(p);
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    }
    std::vector<GameObject*> previous;
    // Built after the exit handlers have run, so objects they destroyed are left out.
    for (auto& w : before)
        if (auto* o = w.Get())
            previous.push_back(o);
    p.entered.clear();
    for (GameObject* o : now)
        p.entered.emplace_back(o);
    Refresh(p);
    for (auto it = now.rbegin(); it != now.rend(); ++it) {
        if (std::find(previous.begin(), previous.end(), *it) != previous.end())
            continue;
        Weak<GameObject> alive(*it);
        if (!alive)
            continue;
        Execute<IPointerEnterHandler>(*it,
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    }
}

void EventSystem::Process(const PointerInput& input) {
    double now = Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0;
    GameObject* hit = RaycastAt(input.position);
    // Keeps the record if the pointer is known. A new one has no earlier position, so its first
    // delta is zero; the delta must also be taken before the position is overwritten.
    auto [it, created] = _pointers.try_emplace(input.pointerId);
    Pointer& p = it->second;
    PointerEventData& d = p.data;
    d.pointerId = input.pointerId;
    d.delta = created ? Vector2{}
                      : Vector2{input.position.x - d.position.x, input.position.y - d.position.y};
    d.position = input.position;
    d.pointerCurrentRaycast = hit;
    d.used = false;

    switch (input.action) {
        case PointerAction::Scroll: {
            d.scrollDelta = input.scrollDelta;
            if (GameObject* target = FindHandler<IScrollHandler>(hit))
                Execute<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
            // Cleared so that later events from the same record do not report this scroll again.
            d.scrollDelta = {};
            break;
        }
        case PointerAction::Down: {
            Weak<GameObject> hitHandle(hit);
            CallGuarded("Press listener", [&] { onPress.Invoke(hit); });
            hit = hitHandle.Get();  // a listener may have destroyed it
            d.pointerCurrentRaycast = hit;
            UpdateEnterExit(p, hit);
            d.pressPosition = input.position;
            d.pressTime = now;
            d.eligibleForClick = true;
            d.useDragThreshold = true;
            d.dragging = false;
            d.delta = {};
            GameObject* press = FindHandler<IPointerDownHandler>(hit);
            p.rawPress = Weak<GameObject>(hit);
            p.drag = Weak<GameObject>(FindHandler<IDragHandler>(hit));
            Refresh(p);
            if (press) {
                // Stored before the handler runs, so OnPointerDown already sees itself as the
                // pressed object.
                p.press = Weak<GameObject>(press);
                Refresh(p);
                Execute<IPointerDownHandler>(press,
                                             [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            } else {
                // With no down handler the click handler's object takes the press, or the release
                // would find nothing to compare its click target with.
                p.press = Weak<GameObject>(FindHandler<IPointerClickHandler>(hit));
            }
            Refresh(p);
            // Read back through the handle, since the down handler may have destroyed the object.
            if (GameObject* drag = p.drag.Get())
                Execute<IInitializePotentialDragHandler>(
                    drag,
                    [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
            break;
        }
        case PointerAction::Move: {
            // A press on empty space leaves no live object, but eligibleForClick still marks it as
            // held.
            bool pressed =
                p.rawPress.Alive() || p.press.Alive() || p.drag.Alive() || d.eligibleForClick;
            // Negative ids hover without a press; other ids are followed only while down.
            if (input.pointerId < 0 || pressed)
                UpdateEnterExit(p, hit);
            if (!pressed) {
                if (input.pointerId >= 0)
                    _pointers.erase(it);  // a touch that never went down
                break;
            }
            GameObject* drag = p.drag.Get();
            if (drag && !d.dragging) {
                float dx = input.position.x - d.pressPosition.x,
                      dy = input.position.y - d.pressPosition.y;
                // Distance is measured from where the press began, not from the last move. With a
                // threshold of 10, an offset of 6 and 8 is exactly 10 and starts the drag.
                if (!d.useDragThreshold || std::hypot(dx, dy) >= dragThreshold) {
                    Refresh(p);
                    Execute<IBeginDragHandler>(drag,
                                               [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                    // Set after the call, so OnBeginDrag still sees dragging as false.
                    d.dragging = true;
                }
            }
            drag = p.drag.Get();
            if (drag && d.dragging) {
                GameObject* press = p.press.Get();
                // When the drag belongs to another object, such as a list around a button, the
                // button gets its release now and loses its click. If one object has both, the
                // press stays and can still end in a click.
                if (press && press != drag) {
                    Refresh(p);
                    Execute<IPointerUpHandler>(press,
                                               [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    d.eligibleForClick = false;
                    p.press.Reset();
                    p.rawPress.Reset();
                }
                Refresh(p);
                Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
            }
            break;
        }
        case PointerAction::Up:
        case PointerAction::Cancel: {
            Refresh(p);
            GameObject* press = p.press.Get();
            if (press)
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            GameObject* clickTarget = FindHandler<IPointerClickHandler>(hit);
            // Fetched again because OnPointerUp may have destroyed the object.
            press = p.press.Get();
            // A click needs the release to land on the same object that took the press. Cancel
            // sends the release and the end of a drag, but no click and no drop.
            if (input.action == PointerAction::Up && press && press == clickTarget &&
                d.eligibleForClick) {
                Refresh(p);
                Execute<IPointerClickHandler>(
                    press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            }
            // The drop goes out before the end of the drag, so the receiver acts while the dragged
            // object is still recorded.
            if (input.action == PointerAction::Up && d.dragging && p.drag.Alive())
                if (GameObject* drop = FindHandler<IDropHandler>(hit)) {
                    Refresh(p);
                    Execute<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(d); });
                }
            d.eligibleForClick = false;
            p.press.Reset();
            p.rawPress.Reset();
            // The press was cleared just above, so OnEndDrag sees no pressed object but still
            // finds dragging true.
            if (GameObject* drag = p.drag.Get(); drag && d.dragging) {
                Refresh(p);
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            }
            d.dragging = false;
            p.drag.Reset();
            Refresh(p);
            // Negative ids keep their record, so hovering and the next delta carry on after the
            // release.
            if (input.pointerId >= 0) {
                UpdateEnterExit(p, nullptr);  // a lifted finger is over nothing
                _pointers.erase(input.pointerId);
            }
            break;
        }
    }
}

namespace {
Vector2 Centre(GameObject* object) {
    auto* rt = object ? object->TransformAs<RectTransform>() : nullptr;
    if (!rt)
        return {};
    Rect r = rt->rect();
    // The rectangle is in local space: x -50 with width 100 has its middle at 0, which is then
    // converted to world space.
    return rt->LocalToWorldPoint({r.x + r.width / 2, r.y + r.height / 2});
}
}  // namespace

void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

// Passes on nothing but the centre position, so true means a tap was sent, not that this object
// received it.
bool EventSystem::Tap(GameObject* object, int pointerId) {
    if (!object || !object->activeInHierarchy())
        return false;
    Vector2 c = Centre(object);
    Tap(c, pointerId);
    return true;
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    // At least one step, which also avoids dividing by zero below.
    steps = std::max(1, steps);
    PointerDown(pointerId, from);
    for (int i = 1; i <= steps; ++i) {
        // Starts at 1/steps and ends at 1: four steps from 0 to 100 visit 25, 50, 75 and 100, so
        // the last move lies on the release point.
        float k = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(pointerId, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    PointerUp(pointerId, to);
}

// Sends down, up and click straight to the object's handlers without a raycast, so whatever covers
// it on screen does not matter. Neither does it check that the object is active.
void EventSystem::SendClick(GameObject* object) {
    if (!object)
        return;
    PointerEventData d;
    d.position = d.pressPosition = Centre(object);
    d.pointerCurrentRaycast = object;
    d.eligibleForClick = true;
    GameObject* press = FindHandler<IPointerDownHandler>(object);
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else
        press = FindHandler<IPointerClickHandler>(object);
    d.pointerPress = press;
    if (press)
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* click = FindHandler<IPointerClickHandler>(object);
    // Same rule as a real release: if the down handler and the click handler are on different
    // objects, no click is sent.
    if (click && click == press)
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
}

}  // namespace engine
