#pragma once
// The complaint popup's view: the popup's own rectangle moves up out of the keyboard's way
// while it is shown.

#include "engine/Weak.h"
#include "ui/CustomPopupView.h"

namespace engine {
class RectTransform;
}

class ComplaintPopupView : public CustomPopupView {
public:
    static constexpr float DURATION = 0.3f;
    static constexpr float OFFSET = 320.0f;

    // Up by OFFSET when isMoveTop, back to 0 otherwise, in DURATION.
    void Move(bool isMoveTop);

protected:
    void Awake() override;

private:
    engine::RectTransform* _container = nullptr;
};
