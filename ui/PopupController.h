#pragma once
// The standard dialog's controller: its texts, its buttons, one press per showing, and the
// optional countdown that presses a button by itself. The countdown ticks every 1000 ms of engine
// time on a UI timer (UiTimers), and each tick reaches the dialog through the executor.

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/timer/Timer.h"
#include "ui/PopupTransition.h"

class DataBindContext;
class Exec;
class PopupView;

class PopupController : public engine::Component {
public:
    static constexpr double TIMER_INTERVAL = 1000.0;  // ms

    void Init(engine::GameObject* popup);
    // header and content go to the bind keys "header" and "content" (emoji as sprite tags).
    void SetData(const std::string& header, const std::string& content, const std::string& buttons);
    void Show(PopupTransition transition, std::function<void(int)> callback);
    void Hide(std::function<void()> callback);
    // Before Show: the button pressed when timeout seconds have counted down below zero.
    void SetTimer(int timeout, int button);
    // Bound to the three buttons (0, 1, 2); acts on the first press of a showing only.
    void OnButtonClick(int index);

    int Timeout() const { return _timeout; }
    bool IsCountingDown() const { return _timer && _timer->IsRunning(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnTimer();
    void SwitchTimer(bool enabled);

    engine::Weak<PopupView> _view;
    engine::Weak<DataBindContext> _context;
    Exec* _exec = nullptr;
    std::unique_ptr<engine::Timer> _timer;
    std::function<void(int)> _callback;
    PopupTransition _transition = PopupTransition::DEFAULT;
    int _timeout = 0;
    int _button = 0;
    bool _isClicked = false;
};
