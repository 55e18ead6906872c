#pragma once
// Raw input of one frame: touches with phases, the mouse pointer and the back key. The platform
// (window, tests) queues events at any time on the main thread; the Input frame phase applies
// them, then hands the pointer events in order to the event system (engine/input/EventSystem.h).

#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/Transform.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, y up
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up, Cancel, Scroll };

struct PointerInput {
    PointerAction action = PointerAction::Down;
    int pointerId = 0;  // touches 0..; the mouse -1 (it hovers: moves without a press count)
    Vector2 position;
    Vector2 scrollDelta;  // Scroll only
};

class Input : public Service<Input> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    // Queue raw events; they take effect in the next Input phase.
    void QueuePointer(PointerAction action, int pointerId, Vector2 position);
    void QueueScroll(Vector2 position, Vector2 delta);
    void QueueBack();
    // Typed text (UTF-8) and the editing keys, for text-input elements.
    void QueueText(const std::string& utf8);
    void QueueBackspace();
    void QueueReturn();

    // State of the current frame.
    bool backPressed() const { return _backPressed; }         // the back key went down this frame
    const std::string& inputString() const { return _text; }  // typed this frame
    bool backspacePressed() const { return _backspacePressed; }
    bool returnPressed() const { return _returnPressed; }
    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return _touches; }
    Vector2 mousePosition() const { return _mouse; }

    // Applies the queued events (the frame hook calls it).
    void AdvanceFrame();

private:
    std::vector<PointerInput> _queue;
    bool _backQueued = false;
    bool _backPressed = false;
    std::string _textQueued, _text;
    bool _backspaceQueued = false, _backspacePressed = false;
    bool _returnQueued = false, _returnPressed = false;
    std::vector<Touch> _touches;
    Vector2 _mouse;
    int _hook = -1;
};

}  // namespace engine
