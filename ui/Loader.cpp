/*
 * Drives one busy overlay, made when the service is created. Loading and Request schedule a show
 * through Exec, Show fills and opens the overlay, and Hide closes it. Show also raises the
 * navigation block and Hide lifts it, so the two must pair up. The pending show and the time-out
 * waiter are tracked by routine ids, where -1 means none, and Hide stops both.
 */
#include "ui/Loader.h"

#include <stdexcept>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/Localization.h"
#include "ui/LoaderController.h"
#include "ui/Navigator.h"

namespace {

// LOADER_ICON_MASK filled with the icon name.
std::string IconName(const std::string& icon) {
    std::string name = Loader::LOADER_ICON_MASK;
    return name.replace(name.find("{0}"), 3, icon);
}

}  // namespace

void Loader::OnServiceCreate() {
    auto prefab = engine::Engine::Current().resources().LoadTemplate(TEMPLATE);
    if (!prefab)
        throw std::runtime_error(std::string("busy overlay template not found: ") + TEMPLATE);
    _exec = engine::Services::Get<Exec>();
    _caches = engine::Services::Get<Caches>();
    _client = engine::Services::Get<Client>();
    _navigator = engine::Services::Get<Navigator>();
    _showTime = Now();
    engine::GameObject* loader = engine::Instantiate(prefab);
    auto* controller = loader->GetComponentInChildren<LoaderController>(true);
    if (!controller) {
        // The copy already exists at this point and would be left behind by the throw.
        engine::Destroy(loader);
        throw std::runtime_error(std::string("busy overlay template without a controller: ") +
                                 TEMPLATE);
    }
    _loader = loader->WeakThis();
    _controller = engine::Weak<LoaderController>(controller);
    controller->Init(loader);
}

void Loader::OnServiceDestroy() {
    StopRoutine(_routineId);
    StopRoutine(_routineWaiterId);
    if (auto loader = _loader.Lock())
        engine::Destroy(loader.get());
}

LoaderController* Loader::Controller() const {
    return _controller.Get();
}

std::chrono::system_clock::time_point Loader::Now() const {
    return engine::Engine::Current().time().Now();
}

void Loader::SwitchBlock(bool value) {
    _navigator->SwitchBlock(value);
}

// Takes the id by reference, so stopping and forgetting it cannot come apart; a second call does
// nothing.
void Loader::StopRoutine(int& id) {
    if (id != -1 && _exec)
        _exec->Stop(id);
    id = -1;
}

// The texts and the action are taken by value and moved into the delayed call, which runs after
// the caller has returned.
void Loader::ScheduleShow(bool isNoDelay, std::string text, std::string button, Action callback) {
    // One pending show at a time: the earlier one would otherwise come up after a Hide that
    // only knew the latest id.
    StopRoutine(_routineId);
    const float delay = isNoDelay ? 0.0f : _client->Config().LoaderDelay();
    auto weak = WeakThis<Loader>();
    _routineId = _exec->RunAfterDelay(
        delay,
        [weak, text = std::move(text), button = std::move(button), callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            // The show is no longer pending, so a later Hide has nothing to stop.
            self->_routineId = -1;
            self->Show(LOADING_ICON, text, button, LoaderTransition::DEFAULT, callback);
        });
}

void Loader::Loading(const std::string& text, bool isNoDelay, bool isWaiter) {
    // The waiter measures from here, so the delay before the overlay appears counts towards the
    // time-out.
    _showTime = Now();
    // Stopped even when no new waiter is wanted, or an earlier Loading could time out this one.
    StopRoutine(_routineWaiterId);
    if (isWaiter)
        _routineWaiterId = _exec->Run(Waiter(WeakThis<Loader>()));
    ScheduleShow(isNoDelay, text, "", nullptr);
}

// Puts a cancel button on the overlay and starts no time-out waiter of its own.
void Loader::Request(const std::string& text, Action callback, bool isNoDelay) {
    ScheduleShow(isNoDelay, text,
                 engine::Services::Get<Localization>()->Get(BaseLocalizations::Buttons::CANCEL),
                 std::move(callback));
}

engine::Routine Loader::Waiter(engine::Weak<Loader> self) {
    while (true) {
        co_await engine::NextFrame{};
        // Locked anew each frame and released before the next wait, so the routine does not keep
        // the service alive.
        auto loader = self.Lock();
        if (!loader)
            co_return;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(loader->Now() - loader->_showTime)
                .count();
        // The configured time-out is compared in milliseconds.
        if (waited >= loader->_client->Config().LoaderTimeout()) {
            // Without this, Hide would stop the very routine that is calling it.
            loader->_routineWaiterId = -1;  // ending by itself
            loader->Hide(nullptr);
            co_return;
        }
    }
}

void Loader::Show(const std::string& icon, const std::string& content, const std::string& button,
                  LoaderTransition transition, Action callback) {
    SwitchBlock(true);
    std::shared_ptr<engine::Sprite> sprite =
        _caches->GetSprite(IconName(icon), _client->Config().RuntimeAtlas());
    auto controller = _controller.Lock();
    if (!controller)
        return;
    controller->SetData(sprite, content, button);
    // A cancel whose action leaves the overlay up still closes it through the service, so the
    // navigation block does not outlive the overlay.
    auto weak = WeakThis<Loader>();
    controller->Show(transition, [weak, callback = std::move(callback)] {
        if (callback)
            callback();
        // Locked after the callback, which may have destroyed the service or already hidden the
        // overlay.
        auto self = weak.Lock();
        auto shown = self ? self->_controller.Lock() : nullptr;
        if (shown && shown->IsShown())
            self->Hide(nullptr);
    });
}

void Loader::Hide(Action callback) {
    SwitchBlock(false);
    // A Hide during the delay cancels the pending show, so the overlay does not come up
    // afterwards.
    StopRoutine(_routineId);
    StopRoutine(_routineWaiterId);
    // The callback is passed on when the overlay exists and called directly when it is gone, so
    // the caller's next step is not lost.
    if (auto controller = _controller.Lock())
        controller->Hide(std::move(callback));
    else if (callback)
        callback();
}
