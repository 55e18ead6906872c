#pragma once
// Pointer event data and the handler interfaces components implement to receive pointer events.
// Events go to the first object, from the one hit upward through its parents, that carries an
// enabled component implementing the interface; every such component on that object gets it.

#include "engine/Transform.h"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;  // touches 0.., the mouse -1
    Vector2 position;   // screen pixels, y up (UI world space)
    Vector2 delta;      // since the last event of this pointer
    Vector2 pressPosition;
    double pressTime = 0;  // unscaled engine time of the press
    // Objects below are valid for the duration of the handler call only.
    GameObject* pointerCurrentRaycast = nullptr;  // topmost hit object under the pointer now
    GameObject* pointerPress = nullptr;           // receives up and click
    GameObject* rawPointerPress = nullptr;        // object hit at the press
    GameObject* pointerDrag = nullptr;            // receives drag events
    GameObject* pointerEnter = nullptr;           // deepest object the pointer is over
    Vector2 scrollDelta;  // mouse wheel steps of a scroll event (+y away from the user)
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool used = false;
    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Sent at the press to the object that would be dragged (scroll views stop gliding here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace engine
