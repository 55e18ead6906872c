#include "ui/LoaderController.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/LoaderView.h"

void LoaderController::Awake() {
    _view = engine::Weak<LoaderView>(GetComponent<LoaderView>());
}

void LoaderController::Init(engine::GameObject* loader) {
    _loader = loader ? loader->WeakThis() : engine::Weak<engine::GameObject>();
    if (auto view = _view.Lock())
        view->Init(loader);
}

// The template names each bound label and image after its key.
void LoaderController::BindText(const std::string& key, const std::string& text) {
    auto root = _loader.Lock();
    if (!root)
        return;
    root->VisitTree(true, [&](const engine::GameObject& object) {
        if (object.name() == key)
            if (auto* label = object.GetComponent<engine::Label>())
                label->SetText(text);
        return true;
    });
}

void LoaderController::BindSprite(const std::string& key,
                                  const std::shared_ptr<engine::Sprite>& sprite) {
    auto root = _loader.Lock();
    if (!root || !sprite)
        return;  // a missing sprite leaves what is shown
    root->VisitTree(true, [&](const engine::GameObject& object) {
        if (object.name() == key)
            if (auto* image = object.GetComponent<engine::Image>())
                image->sprite = sprite;
        return true;
    });
}

void LoaderController::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content,
                               const std::string& button) {
    BindSprite("icon", icon);
    BindText("content", content);
    BindText("button", button);
    if (auto view = _view.Lock())
        view->SetButtonState(button.empty());
}

void LoaderController::Show(LoaderTransition transition, std::function<void()> callback) {
    if (_isShown)
        return;
    _callback = std::move(callback);
    _transition = transition;
    _isClicked = false;
    if (auto view = _view.Lock())
        view->Show(transition);
    _isShown = true;
}

void LoaderController::Hide(std::function<void()> callback) {
    if (auto view = _view.Lock())
        view->Hide(_transition, std::move(callback));
    else if (callback)
        callback();
    _isShown = false;
}

void LoaderController::OnButtonClick() {
    if (_isClicked)
        return;
    _isClicked = true;
    auto callback = _callback;
    if (callback)
        callback();
    Hide(nullptr);
}
