/*
 * Runs the standard dialog, built once from its template, and the custom popups, built anew for
 * each request. The dialog methods all go through ShowDialog, which fills the dialog, sets the
 * navigation block and wraps the caller's callback so that a press releases the block. Custom does
 * the same for its popup with a separate end callback, which also destroys it. Scene objects are
 * held weakly, so each use first checks that they still exist.
 */
#include "ui/Popup.h"

#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Localization.h"
#include "ui/CustomPopupController.h"
#include "ui/Navigator.h"
#include "ui/PopupController.h"

namespace {

std::string Text(const char* key) {
    return engine::Services::Get<Localization>()->Get(key);
}

}  // namespace

void Popup::OnServiceCreate() {
    auto prefab = engine::Engine::Current().resources().LoadTemplate(TEMPLATE);
    if (!prefab)
        throw std::runtime_error(std::string("dialog template not found: ") + TEMPLATE);
    engine::GameObject* popup = engine::Instantiate(prefab);
    auto* controller = popup->GetComponentInChildren<PopupController>(true);
    if (!controller) {
        // The instance is already in the scene, so it is removed before the throw.
        engine::Destroy(popup);
        throw std::runtime_error(std::string("dialog template without a controller: ") + TEMPLATE);
    }
    _popup = popup->WeakThis();
    _controller = engine::Weak<PopupController>(controller);
    controller->Init(popup);
    _navigator = engine::Services::Get<Navigator>();
}

void Popup::OnServiceDestroy() {
    if (auto popup = _popup.Lock())
        engine::Destroy(popup.get());
    // Custom popups are created under this canvas, so they are not destroyed separately here.
    if (auto canvas = _customCanvas.Lock())
        engine::Destroy(canvas.get());
}

PopupController* Popup::Controller() const {
    return _controller.Get();
}

CustomPopupController* Popup::CustomController() const {
    return _customController.Get();
}

void Popup::SwitchBlock(bool value) {
    _navigator->SwitchBlock(value);
}

void Popup::ShowDialog(const std::string& header, const std::string& content,
                       const std::string& buttons, PopupTransition transition,
                       std::function<void(int)> callback) {
    auto controller = _controller.Lock();
    // Returning before the block is set matters: without a dialog there would be no press to
    // release it.
    if (!controller)
        return;
    controller->SetData(header, content, buttons);
    SwitchBlock(true);
    auto weak = WeakThis<Popup>();
    // The block is released before the callback runs. A callback that opens the next dialog sets
    // the block again, and the reverse order would clear it under that new dialog. The callback
    // runs even if the service is gone by then.
    controller->Show(transition, [weak, callback = std::move(callback)](int index) {
        if (auto self = weak.Lock())
            self->SwitchBlock(false);
        if (callback)
            callback(index);
    });
}

// The single button makes the index meaningless, so it is dropped. The callback may be empty.
void Popup::Error(const std::string& content, Action callback) {
    ShowDialog(Text(BaseLocalizations::Headers::ERROR), content,
               Text(BaseLocalizations::Buttons::OK), PopupTransition::ERROR,
               [callback = std::move(callback)](int) {
                   if (callback)
                       callback();
               });
}

void Popup::Warning(const std::string& content, Action callback) {
    ShowDialog(Text(BaseLocalizations::Headers::WARNING), content,
               Text(BaseLocalizations::Buttons::OK), PopupTransition::WARNING,
               [callback = std::move(callback)](int) {
                   if (callback)
                       callback();
               });
}

void Popup::Info(const std::string& title, const std::string& content, Action callback) {
    ShowDialog(title, content, Text(BaseLocalizations::Buttons::OK), PopupTransition::DEFAULT,
               [callback = std::move(callback)](int) {
                   if (callback)
                       callback();
               });
}

void Popup::Dialog(const std::string& title, const std::string& content, const std::string& buttons,
                   std::function<void(int)> callback) {
    // Checked before anything is shown, so the throw leaves the current dialog and the block as
    // they were.
    if (!callback)
        throw std::invalid_argument("a dialog needs a callback");
    ShowDialog(title, content, buttons, PopupTransition::DEFAULT, std::move(callback));
}

void Popup::Dialog(const std::string& title, const std::string& content, const std::string& buttons,
                   int timer, int button, PopupTransition transition,
                   std::function<void(int)> callback) {
    if (!callback)
        throw std::invalid_argument("a dialog needs a callback");
    // The countdown is set before the dialog is shown. With timer 10 and button 1, the dialog
    // presses button 1 after ten seconds and the callback gets 1.
    if (auto controller = _controller.Lock())
        controller->SetTimer(timer, button);
    ShowDialog(title, content, buttons, transition, std::move(callback));
}

// Navigation is free as soon as the exit begins, not when it ends. If the dialog no longer exists,
// the callback is not run.
void Popup::Hide(Action callback) {
    SwitchBlock(false);
    if (auto controller = _controller.Lock())
        controller->Hide(std::move(callback));
}

engine::GameObject* Popup::CustomCanvas() {
    // The canvas is made on first use and made again if it has been destroyed since.
    if (auto canvas = _customCanvas.Lock())
        return canvas.get();
    engine::GameObject* canvas = engine::CreateCanvas("PopupCanvas", CUSTOM_SORTING_ORDER);
    _customCanvas = canvas->WeakThis();
    return canvas;
}

CustomPopupController* Popup::Custom(const std::string& path, PopupTransition transition,
                                     bool isDestroyOpened, std::function<void(Json)> callback) {
    return Custom(path, Json(), transition, isDestroyOpened, std::move(callback));
}

CustomPopupController* Popup::Custom(const std::string& path, Json data, PopupTransition transition,
                                     bool isDestroyOpened, std::function<void(Json)> callback) {
    // The new popup is made before the open one goes, so a template that fails leaves the open
    // popup and the block untouched.
    auto prefab = engine::Engine::Current().resources().LoadTemplate(path);
    if (!prefab)
        throw std::runtime_error("popup template not found: " + path);
    engine::GameObject* popup = engine::Instantiate(prefab, CustomCanvas());
    auto* controller = popup->GetComponentInChildren<CustomPopupController>(true);
    if (!controller) {
        popup->SetActive(false);
        engine::Destroy(popup);
        throw std::runtime_error("popup template without a popup controller: " + path);
    }

    // With isDestroyOpened false the earlier popup stays on the canvas but is no longer tracked:
    // the accessors and HideCustom then act on the new one.
    if (_customPopup.Alive() && isDestroyOpened)
        DestroyCustomPopup();

    // Tracking starts after the old popup is destroyed, because DestroyCustomPopup clears both
    // references and would lose the new popup.
    _customPopup = popup->WeakThis();
    _customController = engine::Weak<CustomPopupController>(controller);
    // The data is in place before Show, so the popup can read it while it opens.
    controller->Data = std::move(data);

    SwitchBlock(true);

    auto weak = WeakThis<Popup>();
    auto tracked = engine::Weak<CustomPopupController>(controller);
    controller->Show(popup, transition, std::move(callback), [weak, tracked] {
        auto self = weak.Lock();
        if (!self)
            return;
        // A popup that is no longer the tracked one (replaced while it was closing) must not
        // release the block or destroy its successor.
        auto ended = tracked.Lock();
        // If popup A is replaced by B during its exit, A's late end finds B's controller tracked,
        // or A's own already gone, and stops here. B keeps its block and its object.
        if (!ended || ended.get() != self->_customController.Get())
            return;
        self->SwitchBlock(false);
        self->DestroyCustomPopup();
    });
    return controller;
}

// Releases the block at once, but leaves the destruction to the end callback given to the
// controller in Custom.
void Popup::HideCustom() {
    SwitchBlock(false);
    if (auto controller = _customController.Lock())
        controller->Hide();
}

void Popup::DestroyCustomPopup() {
    if (auto popup = _customPopup.Lock()) {
        // The popup is switched off first, so it is out of sight whenever the destruction takes
        // effect. The references are cleared even if the object was already gone.
        popup->SetActive(false);
        engine::Destroy(popup.get());
    }
    _customPopup.Reset();
    _customController.Reset();
}
