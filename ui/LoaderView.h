#pragma once
// The look of the busy overlay: a shade, a panel that scales in and out in 0.2 s, a spinning icon
// and one optional button. The template wires ShadowImage, Panel, IconTransform and Button.

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"
#include "ui/LoaderTransition.h"

class LoaderView : public engine::Component {
public:
    static constexpr float DURATION = 0.2f;
    static constexpr float FADE_VALUE = 0.7f;
    static constexpr float ROTATE_DURATION = 0.1f;
    static constexpr engine::Vector3 ROTATION_STEP{0, 0, -5};

    // Wired by the template.
    engine::Weak<engine::Image> ShadowImage;
    engine::Weak<engine::GameObject> Panel;
    engine::Weak<engine::GameObject> IconTransform;
    engine::Weak<engine::GameObject> Button;

    void Init(engine::GameObject* loader);
    void Show(LoaderTransition transition);
    // callback runs when the 0.2 s hide ends, also when nothing was shown.
    void Hide(LoaderTransition transition, std::function<void()> callback);
    // The button is active when state is false.
    void SetButtonState(bool state);

private:
    engine::Transform* PanelTransform() const;
    engine::Transform* Icon() const;

    engine::Weak<engine::GameObject> _loader;
    bool _isInited = false;
};
