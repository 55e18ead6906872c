// "Prefabs/SignInPopup": the sign-in popup. A full-screen shade and a panel holding the title,
// the provider buttons "GoogleButton", "AppleButton" and "HuaweiButton" (stacked under
// "Buttons", wired to SignInPopupController::Google, Apple and Huawei) and the terms link
// "TosButton" (SignInPopupController::OpenTOS). Texts are string-table keys.

#include <functional>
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
#include "platform/SignInPopupController.h"
#include "platform/SignInPopupView.h"
#include "ui/BindTextLocale.h"
#include "ui/CustomPopupView.h"

namespace {

using templateparts::Rect;

void AddText(engine::GameObject* parent, const std::string& key, engine::Vector2 size,
             float fontSize) {
    engine::GameObject* object = engine::CreateUIObject("Text", parent);
    Rect(object).SetSizeDelta(size);
    auto* label = object->AddComponent<engine::Label>();
    label->fontSize = fontSize;
    label->alignment = engine::TextAlignment::Center;
    label->raycastTarget = false;
    object->AddComponent<BindTextLocale>()->Tag = key;
}

engine::GameObject* AddButton(const std::string& name, engine::GameObject* parent,
                              const std::string& key, engine::Color color,
                              std::function<void()> click) {
    engine::GameObject* button = engine::CreateUIObject(name, parent);
    Rect(button).SetSizeDelta({760, 120});
    button->AddComponent<engine::Image>()->color = color;
    button->AddComponent<PointerClickTrigger>()->AddClick(std::move(click));
    AddText(button, key, {720, 110}, Theme::TEXT_BUTTON);
    return button;
}

void BuildSignInPopup(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    Rect(&root).StretchToParent();
    auto* controller = root.AddComponent<SignInPopupController>();
    auto* view = root.AddComponent<SignInPopupView>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = {0, 0, 0, 0};

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({1000, 820});
    panel->AddComponent<engine::Image>()->color = Theme::BACKGROUND_LIGHT;
    engine::GameObject* title = engine::CreateUIObject("Title", panel);
    Rect(title).SetAnchoredPosition({0, 320});
    AddText(title, "signin.title", {900, 100}, Theme::TEXT_HEADER);

    engine::GameObject* buttons = engine::CreateUIObject("Buttons", panel);
    Rect(buttons).SetSizeDelta({800, 460});
    Rect(buttons).SetAnchoredPosition({0, 180});

    auto weak = engine::Weak<SignInPopupController>(controller);
    auto call = [weak](void (SignInPopupController::*action)()) {
        return [weak, action] {
            if (auto self = weak.Lock())
                (self.get()->*action)();
        };
    };
    engine::GameObject* google = AddButton("GoogleButton", buttons, "signin.google",
                                           Theme::SECONDARY, call(&SignInPopupController::Google));
    engine::GameObject* apple = AddButton("AppleButton", buttons, "signin.apple", Theme::TEXT_DARK,
                                          call(&SignInPopupController::Apple));
    engine::GameObject* huawei = AddButton("HuaweiButton", buttons, "signin.huawei", Theme::ERROR,
                                           call(&SignInPopupController::Huawei));

    engine::GameObject* tos = engine::CreateUIObject("TosButton", panel);
    Rect(tos).SetSizeDelta({800, 80});
    Rect(tos).SetAnchoredPosition({0, -330});
    tos->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    tos->AddComponent<PointerClickTrigger>()->AddClick(call(&SignInPopupController::OpenTOS));
    AddText(tos, "signin.tos", {780, 70}, Theme::TEXT_SMALL);

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    view->GoogleButtonTransform = google->WeakThis();
    view->AppleButtonTransform = apple->WeakThis();
    view->HuaweiButtonTransform = huawei->WeakThis();
    // Stacked in child order from the start.
    view->SwitchButton(SignInType::GOOGLE, true);
}

}  // namespace

void RegisterSignInPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().SignInPopup(), BuildSignInPopup);
}
