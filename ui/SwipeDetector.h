#pragma once
// Turns touches into swipes: a move farther than the minimal distance from where the touch began
// (or the last swipe ended) is reported with its main direction.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/ui/Event.h"

enum class SwipeDirection { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

struct SwipeData {
    engine::Vector2 Start;
    engine::Vector2 End;
    float Distance = 0;
    SwipeDirection Direction = SwipeDirection::UP;
};

class SwipeDetector : public engine::Component {
public:
    engine::Event<> OnBegin;
    engine::Event<const SwipeData&> OnSwipe;

    // With isSwipeAfterRelease, moves are not reported until the touch ends.
    void Init(float minimal, bool isSwipeAfterRelease);
    bool IsSwipeFinished() const;
    float GetHorizontal() const;
    float GetVertical() const;

protected:
    void Update() override;

private:
    void Detect();
    bool _isSwipeActionAfterRelease = false;
    float _minimalDistance = 20;
    engine::Vector2 _downPosition;
    engine::Vector2 _upPosition;
};
