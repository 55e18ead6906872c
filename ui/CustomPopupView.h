#pragma once
// The base view of every custom popup: the shade fades in behind the panel, which slides in from
// the right (shaking after an error or warning entry, anchored lower for a bottom entry) and out
// to the left. Subclass views add their own fields; the animations are the same for all.
//
// Also the shade's pointer-event component, PointerClickTrigger: a list of actions run on a
// click, which templates use for their buttons as well.

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupMotion.h"
#include "ui/PopupTransition.h"

// Runs its click entries in order when its object is clicked.
class PointerClickTrigger : public engine::Component, public engine::IPointerClickHandler {
public:
    void AddClick(std::function<void()> action) { _clicks.push_back(std::move(action)); }
    std::size_t Count() const { return _clicks.size(); }
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    std::vector<std::function<void()>> _clicks;
};

class CustomPopupView : public engine::Component {
public:
    static constexpr float DURATION = PopupMotion::DURATION;
    static constexpr float FADE_VALUE = PopupMotion::FADE_VALUE;
    static constexpr float SHAKE_DURATION = PopupMotion::SHAKE_DURATION;
    static constexpr float SHAKE_STRENGTH = PopupMotion::SHAKE_STRENGTH;

    // Wired by the template. Panel is the moving rectangle; unset, the view's own object moves.
    engine::Weak<engine::Image> ShadowImage;
    engine::Weak<engine::GameObject> Panel;

    // callback runs as the slide-in starts.
    void Show(engine::GameObject* popup, PopupTransition transition,
              std::function<void()> callback);
    // callback runs when the slide-out ends; a new Hide replaces an exit under way.
    void Hide(PopupTransition transition, std::function<void()> callback);
    engine::GameObject* GetShadowObject() const;

private:
    engine::RectTransform* Rect() const;

    engine::Weak<engine::GameObject> _popup;
};
