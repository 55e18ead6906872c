/*
 * Holds the overlay's shown and clicked state and leaves the drawing to a LoaderView on the same
 * object. Show stores the callback and transition, which the button press and the later hide then
 * use.
 */
#include "ui/LoaderController.h"

#include "ui/DataBindContext.h"
#include "ui/LoaderView.h"

void LoaderController::Awake() {
    _view = engine::Weak<LoaderView>(GetComponent<LoaderView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
}

void LoaderController::Init(engine::GameObject* loader) {
    if (auto view = _view.Lock())
        view->Init(loader);
}

void LoaderController::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content,
                               const std::string& button) {
    if (auto context = _context.Lock()) {
        (*context)["icon"] = std::move(icon);  // none: the icon stays as it was
        (*context)["content"] = content;
        (*context)["button"] = button;
    }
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
    // With no view left there is nothing to animate, so callback runs at once.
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
    // The copy keeps the running function alive if it hides the overlay and shows it again, since
    // that Show replaces _callback.
    auto callback = _callback;
    if (callback)
        callback();
    Hide(nullptr);
}
