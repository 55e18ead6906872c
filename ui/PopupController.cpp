#include "ui/PopupController.h"

#include <chrono>

#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/Signals.h"
#include "ui/DataBindContext.h"
#include "ui/PopupView.h"
#include "ui/UiTimers.h"

void PopupController::Awake() {
    _view = engine::Weak<PopupView>(GetComponent<PopupView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    _exec = engine::Services::Get<Exec>();
    // The tick goes through the executor, so a source that fires off the main thread (one a
    // test hands to UiTimers) reaches the dialog on the main thread too.
    Exec* exec = _exec;
    auto weak = WeakThis<PopupController>();
    _timer = engine::Services::Get<UiTimers>()->Timers().Create(
        std::chrono::milliseconds(static_cast<long long>(TIMER_INTERVAL)), [exec, weak] {
            exec->Sync([weak] {
                if (auto self = weak.Lock())
                    self->OnTimer();
            });
        });
}

void PopupController::OnDestroy() {
    _timer.reset();
}

void PopupController::Init(engine::GameObject* popup) {
    if (auto view = _view.Lock())
        view->Init(popup);
}

void PopupController::SetData(const std::string& header, const std::string& content,
                              const std::string& buttons) {
    if (auto context = _context.Lock()) {
        (*context)["header"] = header;
        (*context)["content"] = EmojiHelper::ParseEmojiSequence(content);
    }
    if (auto view = _view.Lock())
        view->SetButtons(buttons);
}

void PopupController::Show(PopupTransition transition, std::function<void(int)> callback) {
    _callback = std::move(callback);
    _transition = transition;
    if (auto view = _view.Lock())
        view->Show(transition);
    SwitchTimer(_timeout > 0);
    _isClicked = false;
    Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupShow(); });
}

void PopupController::Hide(std::function<void()> callback) {
    if (auto view = _view.Lock())
        view->Hide(PopupTransition::DEFAULT, std::move(callback));
    _timeout = 0;
    _button = 0;
    SwitchTimer(false);
    Signals::Send<IPopupAction>([](IPopupAction& s) { s.PopupHide(); });
}

void PopupController::SetTimer(int timeout, int button) {
    _timeout = timeout;
    _button = button;
}

void PopupController::SwitchTimer(bool enabled) {
    if (!_timer)
        return;
    if (enabled)
        _timer->Start();
    else
        _timer->Stop();
}

void PopupController::OnButtonClick(int index) {
    if (_isClicked)
        return;
    _isClicked = true;
    Hide(nullptr);
    // Held for the call: the receiver may open the next dialog, which replaces _callback.
    auto callback = _callback;
    if (callback)
        callback(index);
}

void PopupController::OnTimer() {
    // A tick queued just before the countdown stopped must not press a button afterwards.
    if (!IsCountingDown())
        return;
    --_timeout;
    if (auto view = _view.Lock())
        view->SetButtonTimerText(_button, _timeout);
    if (_timeout < 0)
        OnButtonClick(_button);
}
