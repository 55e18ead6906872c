/*
 * Gathers raw pointer, text and key events between frames and turns them into the state of one
 * frame. The Queue methods only fill pending fields; AdvanceFrame, run by a hook in the Input
 * phase, moves those into the current fields, updates the touch list and then replays the same
 * batch to the event system. Handlers therefore already see the touches as they stand after the
 * whole batch, even while the first event is being processed.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/EventSystem.h"

namespace engine {

void Input::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
    // The hook captures this, so OnServiceDestroy has to remove it before the object goes.
    _hook = Engine::Current().AddFrameHook(FramePhase::Input, [this](float) { AdvanceFrame(); });
}

void Input::OnServiceDestroy() {
    if (_hook >= 0 && Engine::HasCurrent())
        Engine::Current().RemoveFrameHook(_hook);
    _hook = -1;
}

void Input::QueuePointer(PointerAction action, int pointerId, Vector2 position) {
    _queue.push_back({action, pointerId, position});
}

void Input::QueueScroll(Vector2 position, Vector2 delta) {
    _queue.push_back({PointerAction::Scroll, -1, position, delta});
}

void Input::QueueBack() {
    _backQueued = true;
}

void Input::QueueText(const std::string& utf8) {
    _textQueued += utf8;
}

void Input::QueueBackspace() {
    _backspaceQueued = true;
}

void Input::QueueReturn() {
    _returnQueued = true;
}

void Input::AdvanceFrame() {
    // The exchange publishes the flag and clears the pending one, so a press reads true for one
    // frame; two presses queued before the same frame count as one.
    _backPressed = std::exchange(_backQueued, false);
    _backspacePressed = std::exchange(_backspaceQueued, false);
    _returnPressed = std::exchange(_returnQueued, false);
    _text = std::exchange(_textQueued, {});

    // Touches that ended last frame go; the others start the frame stationary.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : _touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Taking the batch out first lets handlers called below queue new events for the next frame
    // without changing the vector being walked.
    auto queue = std::move(_queue);
    _queue.clear();
    for (const auto& e : queue) {
        // A negative id only moves the mouse position and makes no touch; the event still reaches
        // the event system below.
        if (e.pointerId < 0) {
            _mouse = e.position;
            continue;
        }
        auto it = std::find_if(_touches.begin(), _touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.pointerId; });
        switch (e.action) {
            case PointerAction::Down:
                if (it == _touches.end())
                    _touches.push_back({e.pointerId, e.position, {}, TouchPhase::Began});
                break;
            case PointerAction::Move:
                if (it != _touches.end()) {
                    // Moves within a frame add up: from x 10, moves to 13 and then 18 give 3 + 5 =
                    // 8.
                    it->deltaPosition = {it->deltaPosition.x + e.position.x - it->position.x,
                                         it->deltaPosition.y + e.position.y - it->position.y};
                    it->position = e.position;
                    // A touch that began this frame keeps Began even when it also moves, so its
                    // start stays visible to code that polls phases.
                    if (it->phase != TouchPhase::Began)
                        it->phase = TouchPhase::Moved;
                }
                break;
            case PointerAction::Scroll:
                break;
            case PointerAction::Up:
            case PointerAction::Cancel:
                if (it != _touches.end()) {
                    it->position = e.position;
                    it->phase =
                        e.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
        }
    }
    if (auto* events = Services::Find<EventSystem>())
        for (const auto& e : queue)
            events->Process(e);
}

}  // namespace engine
