/*
 * Passes a popup's entry and exit on to its view and turns the view's callbacks into the subclass
 * hooks. Show keeps two callbacks for the later close: one takes the result, the other runs at the
 * end of the exit, before OnHided. The lambdas given to the view hold this controller weakly,
 * since it may be gone by the time they run.
 */
#include "ui/CustomPopupController.h"

#include "foundation/Signals.h"
#include "ui/CustomPopupView.h"

void CustomPopupController::Awake() {
    _view = engine::Weak<CustomPopupView>(GetComponent<CustomPopupView>());
}

CustomPopupView* CustomPopupController::View() const {
    return _view.Get();
}

void CustomPopupController::Show(engine::GameObject* popup, PopupTransition transition,
                                 std::function<void(Json)> callback,
                                 std::function<void()> hideCallback) {
    // Runs before the callbacks are stored and before the view starts, so a subclass can prepare
    // its content ahead of the entry.
    OnInit();
    _callback = std::move(callback);
    _hideCallback = std::move(hideCallback);
    _transition = transition;
    if (auto view = _view.Lock()) {
        auto weak = WeakThis<CustomPopupController>();
        view->Show(popup, transition, [weak] {
            if (auto self = weak.Lock())
                self->OnShowed();
        });
    }
    Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupShow(); });
}

void CustomPopupController::Hide() {
    if (auto view = _view.Lock()) {
        auto weak = WeakThis<CustomPopupController>();
        view->Hide(PopupTransition::DEFAULT, [weak] {
            auto self = weak.Lock();
            // A popup replaced by the next one is gone already: no end, no OnHided.
            if (!self || !self->gameObject()->activeInHierarchy())
                return;
            if (self->_hideCallback)
                self->_hideCallback();
            self->OnHided();
        });
    }
    Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupHide(); });
}

void CustomPopupController::OnButtonClick(int index) {
    if (_isClicked)
        return;
    // Set before Hide and the callback, so a second tap during the exit, or a click raised from
    // the callback, gives no second result.
    _isClicked = true;
    Hide();
    if (_callback)
        _callback(Json(index));
}

void CustomPopupController::OnPopupResult(Json data) {
    Hide();
    if (_callback)
        _callback(std::move(data));
}

void CustomPopupController::SetLazyClose() {
    auto view = _view.Lock();
    engine::GameObject* shadow = view ? view->GetShadowObject() : nullptr;
    // A trigger already on the shade is left as it is, so repeated calls do not stack several Hide
    // actions on one tap.
    if (!shadow || shadow->GetComponent<PointerClickTrigger>())
        return;
    auto weak = WeakThis<CustomPopupController>();
    shadow->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->Hide();
    });
}
