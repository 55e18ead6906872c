// "Prefabs/AppleErrorPopup": the Apple error popup. A full-screen shade (no close on a tap) and a
// panel holding the title, the label bound to "message" and a column of three buttons wired to
// AppleErrorPopupController::OnButtonClick with their AppleErrorAction index: "HelpButton"
// (HELP), "SupportButton" (SUPPORT) and "CloseButton" (CLOSE). Texts are string-table keys.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "platform/AppleErrorPopupController.h"
#include "platform/AppleErrorPopupView.h"
#include "platform/SignInPopupController.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/DataBindContext.h"

namespace {

// Positions below count from the panel's centre, so the panel runs from 360 down to -360. The
// title, centred at 280 and 80 high, leaves 40 above it.
constexpr float PANEL_HEIGHT = 720;
constexpr float TEXT_WIDTH = Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L;
constexpr float BUTTONS_TOP = -10;  // from the panel's centre

// Makes one entry of the column. The callback captures the action by value, so each button keeps
// its own after this function returns; the caption is bound to a string-table key rather than set
// as text.
void AddButton(const std::string& name, engine::GameObject* panel, const std::string& key,
               engine::Color color, AppleErrorAction action,
               AppleErrorPopupController* controller) {
    kit::Button button =
        kit::AddButton(name, panel,
                       {.size = {Theme::DIALOG_WIDTH - 2 * Theme::SPACE_XL, Theme::BUTTON_HEIGHT},
                        .color = color,
                        .sprite = nullptr,
                        .captionInset = {Theme::SPACE_S, 10}},
                       kit::Call(controller, [action](AppleErrorPopupController& c) {
                           c.OnButtonClick(static_cast<int>(action));
                       }));
    kit::Bind<BindTextLocale>(button.caption, key);
}

}  // namespace

// The controller is added before the buttons because their callbacks are made with a pointer to
// it.
void BuildAppleErrorPopup(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    auto* controller = root.AddComponent<AppleErrorPopupController>();
    auto* view = root.AddComponent<AppleErrorPopupView>();
    root.AddComponent<DataBindContext>();

    // Added before the panel, so the panel is drawn over it.
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddObject("Panel", &root, {Theme::DIALOG_WIDTH, PANEL_HEIGHT});
    kit::AddFill(panel, Theme::PANEL);
    // The column begins under the texts through its top padding: 720 / 2 + 10 = 370 from the
    // panel's top, which is 10 below the centre. The message ends at 120 - 100 = 20 above the
    // centre, so 30 units stay free between them.
    kit::AddLayout<engine::VerticalLayoutGroup>(panel, engine::ChildAlignment::UpperCenter,
                                                Theme::SPACE_M,
                                                {.top = PANEL_HEIGHT / 2 - BUTTONS_TOP});

    engine::Label* title = kit::AddLabel("Title", panel, {TEXT_WIDTH, 80}, kit::HEADER, {0, 280});
    kit::Bind<BindTextLocale>(title, "signin.apple-error-title");
    // Without this the column would stack the title among the buttons and ignore the position
    // given above; the message needs the same.
    kit::KeepOutOfLayout(title->gameObject());
    // One constant serves as both the object's name and the binding key.
    engine::Label* message = kit::AddLabel(AppleErrorPopupController::MESSAGE_KEY, panel,
                                           {TEXT_WIDTH, 200}, kit::BODY, {0, 120});
    kit::Bind<BindText>(message, AppleErrorPopupController::MESSAGE_KEY);
    kit::KeepOutOfLayout(message->gameObject());

    // The column follows the order of these calls, so swapping them moves the buttons on the
    // screen.
    AddButton("HelpButton", panel, "signin.apple-error-help", Theme::PRIMARY,
              AppleErrorAction::HELP, controller);
    AddButton("SupportButton", panel, "signin.apple-error-support", Theme::SECONDARY,
              AppleErrorAction::SUPPORT, controller);
    AddButton("CloseButton", panel, "signin.apple-error-close", Theme::TEXT_MUTED,
              AppleErrorAction::CLOSE, controller);

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
}
