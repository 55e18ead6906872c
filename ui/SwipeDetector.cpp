/*
 * Follows touches each frame and compares the newest point, _downPosition, with an anchor,
 * _upPosition. The anchor is set when a touch begins and moves forward after each reported swipe.
 * Depending on the mode, the comparison runs on every move or only when the touch ends.
 */
#include "ui/SwipeDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/Services.h"
#include "engine/input/Input.h"

void SwipeDetector::Init(float minimal, bool isSwipeAfterRelease) {
    _minimalDistance = minimal;
    _isSwipeActionAfterRelease = isSwipeAfterRelease;
}

float SwipeDetector::GetHorizontal() const {
    return std::abs(_downPosition.x - _upPosition.x);
}

float SwipeDetector::GetVertical() const {
    return std::abs(_downPosition.y - _upPosition.y);
}

// Each axis is tested alone and must exceed the limit. With a limit of 20, a move of 15 across and
// 18 up is no swipe, although its diagonal is about 23.
bool SwipeDetector::IsSwipeFinished() const {
    return GetVertical() > _minimalDistance || GetHorizontal() > _minimalDistance;
}

void SwipeDetector::Update() {
    auto* input = engine::Services::Find<engine::Input>();
    if (!input)
        return;
    // A copy: a swipe listener may feed more input.
    const auto touches = input->touches();
    for (const engine::Touch& touch : touches) {
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                _downPosition = touch.position;
                _upPosition = touch.position;
                OnBegin.Invoke();
                break;
            case engine::TouchPhase::Moved:
                if (!_isSwipeActionAfterRelease) {
                    _downPosition = touch.position;
                    Detect();
                }
                break;
            case engine::TouchPhase::Ended:
                // The end is tested in both modes, so a last stretch not covered by a move event
                // still counts.
                _downPosition = touch.position;
                Detect();
                break;
            default:
                break;
        }
    }
}

void SwipeDetector::Detect() {
    float dx = _downPosition.x - _upPosition.x;
    float dy = _downPosition.y - _upPosition.y;
    if (!IsSwipeFinished())
        return;
    SwipeData data;
    data.Start = _downPosition;
    data.End = _upPosition;
    data.Distance = std::max(std::abs(dx), std::abs(dy));
    // The longer axis decides, and a tie counts as horizontal: dx 30 with dy -30 gives RIGHT.
    if (std::abs(dy) > std::abs(dx))
        data.Direction = dy > 0 ? SwipeDirection::UP : SwipeDirection::DOWN;
    else
        data.Direction = dx > 0 ? SwipeDirection::RIGHT : SwipeDirection::LEFT;
    OnSwipe.Invoke(data);
    // Restarts the measurement from here. With a limit of 20, a steady drag in steps of 10 reports
    // at 30 and again at 60.
    _upPosition = _downPosition;
}
