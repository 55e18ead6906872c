// "Prefabs/AppleErrorPopup": the Apple error popup. A full-screen shade (no close on a tap) and a
// panel holding the title, the label bound to "message" and three buttons wired to
// AppleErrorPopupController::OnButtonClick with their AppleErrorAction index: "HelpButton"
// (HELP), "SupportButton" (SUPPORT) and "CloseButton" (CLOSE). Texts are string-table keys.

#include <memory>
#include <string>

#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "platform/AppleErrorPopupController.h"
#include "platform/AppleErrorPopupView.h"
#include "platform/SignInPopupController.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"

namespace {

using templateparts::Rect;

constexpr float PANEL_HEIGHT = 720;

engine::Label* AddLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                        engine::Vector2 size, float fontSize, engine::Color color) {
    engine::GameObject* object = engine::CreateUIObject(name, parent);
    Rect(object).SetSizeDelta(size);
    Rect(object).SetAnchoredPosition(at);
    auto* label = object->AddComponent<engine::Label>();
    label->fontSize = fontSize;
    label->alignment = engine::TextAlignment::Center;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

void AddButton(const std::string& name, engine::GameObject* parent, const std::string& key,
               engine::Vector2 at, engine::Color color, AppleErrorAction action,
               engine::Weak<AppleErrorPopupController> controller) {
    constexpr float WIDTH = Theme::DIALOG_WIDTH - 2 * Theme::SPACE_XL;
    engine::GameObject* button = engine::CreateUIObject(name, parent);
    Rect(button).SetSizeDelta({WIDTH, Theme::BUTTON_HEIGHT});
    Rect(button).SetAnchoredPosition(at);
    button->AddComponent<engine::Image>()->color = color;
    button->AddComponent<PointerClickTrigger>()->AddClick([controller, action] {
        if (auto self = controller.Lock())
            self->OnButtonClick(static_cast<int>(action));
    });
    engine::Label* text = AddLabel("Text", button, {0, 0}, {WIDTH - Theme::SPACE_S, 90},
                                   Theme::TEXT_BUTTON, Theme::TEXT_LIGHT);
    text->gameObject()->AddComponent<BindTextLocale>()->Tag = key;
}

void BuildAppleErrorPopup(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    Rect(&root).StretchToParent();
    auto* controller = root.AddComponent<AppleErrorPopupController>();
    auto* view = root.AddComponent<AppleErrorPopupView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = {0, 0, 0, 0};  // faded in to the popup's shade alpha

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({Theme::DIALOG_WIDTH, PANEL_HEIGHT});
    panel->AddComponent<engine::Image>()->color = Theme::PANEL;

    engine::Label* title =
        AddLabel("Title", panel, {0, 280}, {Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L, 80},
                 Theme::TEXT_HEADER, Theme::TEXT_DARK);
    title->bold = true;
    title->gameObject()->AddComponent<BindTextLocale>()->Tag = "signin.apple-error-title";

    engine::Label* message = AddLabel(AppleErrorPopupController::MESSAGE_KEY, panel, {0, 120},
                                      {Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L, 200},
                                      Theme::TEXT_BODY, Theme::TEXT_DARK);
    message->gameObject()->AddComponent<BindText>()->Tag = AppleErrorPopupController::MESSAGE_KEY;

    auto weak = engine::Weak<AppleErrorPopupController>(controller);
    constexpr float STEP = Theme::BUTTON_HEIGHT + Theme::SPACE_M;
    AddButton("HelpButton", panel, "signin.apple-error-help", {0, -60}, Theme::PRIMARY,
              AppleErrorAction::HELP, weak);
    AddButton("SupportButton", panel, "signin.apple-error-support", {0, -60 - STEP},
              Theme::SECONDARY, AppleErrorAction::SUPPORT, weak);
    AddButton("CloseButton", panel, "signin.apple-error-close", {0, -60 - 2 * STEP},
              Theme::TEXT_MUTED, AppleErrorAction::CLOSE, weak);

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
}

}  // namespace

void RegisterAppleErrorPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().AppleErrorPopup, BuildAppleErrorPopup);
}
