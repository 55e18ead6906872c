#pragma once
// The service of modal messages: the one standard dialog of the scene (error, warning,
// information, or a question with up to three buttons) and the one tracked custom popup. It
// lives in the scene where it was first looked up and dies with it.
//
// Every dialog request and Custom set the navigation block; a dialog press, Hide, HideCustom
// and a custom popup's end release it, whatever else is still shown: the block is one flag.
// A new dialog request replaces the one shown (texts, buttons, entry) and drops its callback.
//
//   popup->Dialog(title, text, loc.Get("buttons.no-yes"), [](int button) { ... });
//   popup->Custom(config.ProfilePopup, data, PopupTransition::DEFAULT, true, [](Json result) {});

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/PopupTransition.h"

class CustomPopupController;
class Navigator;
class PopupController;

class Popup : public engine::Service<Popup> {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Popup";
    // Custom popups are drawn on a canvas of their own, below the standard dialog's.
    static constexpr int CUSTOM_SORTING_ORDER = 100;

    using Action = std::function<void()>;

    void Error(const std::string& content, Action callback);
    void Warning(const std::string& content, Action callback);
    void Info(const std::string& title, const std::string& content, Action callback);
    // callback is required (std::invalid_argument otherwise); it gets the pressed button's index.
    void Dialog(const std::string& title, const std::string& content, const std::string& buttons,
                std::function<void(int)> callback);
    // With a countdown of timer seconds that presses button by itself.
    void Dialog(const std::string& title, const std::string& content, const std::string& buttons,
                int timer, int button, PopupTransition transition,
                std::function<void(int)> callback);
    // Closes the standard dialog without a result; callback runs when the exit ends.
    void Hide(Action callback);

    // Opens the custom popup of the template at path. A template that cannot be loaded or made
    // throws and leaves the open popup and the navigation block as they were.
    CustomPopupController* Custom(const std::string& path, PopupTransition transition,
                                  bool isDestroyOpened, std::function<void(Json)> callback);
    CustomPopupController* Custom(const std::string& path, Json data, PopupTransition transition,
                                  bool isDestroyOpened, std::function<void(Json)> callback);
    void HideCustom();

    PopupController* Controller() const;
    engine::GameObject* DialogObject() const { return _popup.Get(); }
    CustomPopupController* CustomController() const;
    engine::GameObject* CustomObject() const { return _customPopup.Get(); }

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    void ShowDialog(const std::string& header, const std::string& content,
                    const std::string& buttons, PopupTransition transition,
                    std::function<void(int)> callback);
    void DestroyCustomPopup();
    void SwitchBlock(bool value);
    engine::GameObject* CustomCanvas();

    engine::Weak<PopupController> _controller;
    engine::Weak<engine::GameObject> _popup;
    engine::Weak<CustomPopupController> _customController;
    engine::Weak<engine::GameObject> _customPopup;
    engine::Weak<engine::GameObject> _customCanvas;
    Navigator* _navigator = nullptr;
};
