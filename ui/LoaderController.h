#pragma once
// The busy overlay's controller: its icon, text and button label (bind keys "icon", "content",
// "button"), whether it is shown, and the cancel press (once per showing).

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "ui/LoaderTransition.h"

class DataBindContext;
class LoaderView;

class LoaderController : public engine::Component {
public:
    void Init(engine::GameObject* loader);
    // The button shows only when button is not empty.
    void SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content,
                 const std::string& button);
    // Already shown: nothing more (the texts just set stay).
    void Show(LoaderTransition transition, std::function<void()> callback);
    void Hide(std::function<void()> callback);
    // Bound to the button.
    void OnButtonClick();

    bool IsShown() const { return _isShown; }

protected:
    void Awake() override;

private:
    engine::Weak<LoaderView> _view;
    engine::Weak<DataBindContext> _context;
    std::function<void()> _callback;
    LoaderTransition _transition = LoaderTransition::DEFAULT;
    bool _isClicked = false;
    bool _isShown = false;
};
