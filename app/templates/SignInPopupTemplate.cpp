// "Prefabs/SignInPopup": the sign-in popup. A full-screen shade and a panel holding the title,
// the provider buttons "GoogleButton", "AppleButton" and "HuaweiButton" (stacked under
// "Buttons" by SignInPopupView, wired to SignInPopupController::Google, Apple and Huawei) and the
// terms link "TosButton" (SignInPopupController::OpenTOS). Texts are string-table keys.

#include <functional>
#include <string>

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "platform/SignInPopupController.h"
#include "platform/SignInPopupView.h"
#include "ui/BindTextLocale.h"

namespace {

// Text style of the title alone. The provider buttons pass no caption style, and the terms link
// sets its own smaller one.
constexpr kit::TextStyle TITLE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT};

// Puts the string-table key on the caption through BindTextLocale, so no caller passes literal
// text. Only the button's object is returned, because callers need it just for placement and for
// the view's references. The click handler is moved into the button, so it can't be used again
// after the call.
engine::GameObject* AddButton(const std::string& name, engine::GameObject* parent,
                              const std::string& key, const kit::ButtonSpec& spec,
                              std::function<void()> click) {
    kit::Button button = kit::AddButton(name, parent, spec, std::move(click));
    kit::Bind<BindTextLocale>(button.caption, key);
    return button.object;
}

// Gives every provider the same 760 by 120 button without a sprite, so that only the key, colour
// and handler differ. A size changed here changes all three together. Caption style isn't set,
// which leaves it at the ButtonSpec default.
engine::GameObject* AddProviderButton(const std::string& name, engine::GameObject* parent,
                                      const std::string& key, engine::Color color,
                                      std::function<void()> click) {
    return AddButton(
        name, parent, key,
        {.size = {760, 120}, .color = color, .sprite = nullptr, .captionInset = {40, 10}},
        std::move(click));
}

}  // namespace

void BuildSignInPopup(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    // The controller has to exist before the buttons, since each click handler is made from this
    // pointer and one of its methods.
    auto* controller = root.AddComponent<SignInPopupController>();
    auto* view = root.AddComponent<SignInPopupView>();

    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddObject("Panel", &root, {1000, 820});
    kit::AddFill(panel, Theme::BACKGROUND_LIGHT);
    engine::GameObject* title = kit::AddObject("Title", panel, {900, 100}, {0, 320});
    kit::Bind<BindTextLocale>(kit::AddLabel("Text", title, {900, 100}, TITLE), "signin.title");

    // Three buttons of 120 units take 360 of the 460 units of height, which leaves 100 for the
    // gaps between them. A fourth would need 480 and no longer fit.
    engine::GameObject* buttons = kit::AddObject("Buttons", panel, {800, 460}, {0, 180});
    engine::GameObject* google =
        AddProviderButton("GoogleButton", buttons, "signin.google", Theme::SECONDARY,
                          kit::Call(controller, &SignInPopupController::Google));
    engine::GameObject* apple =
        AddProviderButton("AppleButton", buttons, "signin.apple", Theme::TEXT_DARK,
                          kit::Call(controller, &SignInPopupController::Apple));
    engine::GameObject* huawei =
        AddProviderButton("HuaweiButton", buttons, "signin.huawei", Theme::ERROR,
                          kit::Call(controller, &SignInPopupController::Huawei));

    // A child of the panel and not of "Buttons", so it stays apart from the provider stack. Its
    // colour has zero alpha, so just the caption shows while the tap area stays 800 by 80.
    engine::GameObject* tos = AddButton("TosButton", panel, "signin.tos",
                                        {.size = {800, 80},
                                         .color = {0, 0, 0, 0},
                                         .sprite = nullptr,
                                         .caption = {Theme::TEXT_SMALL, Theme::TEXT_LIGHT},
                                         .captionInset = {20, 10}},
                                        kit::Call(controller, &SignInPopupController::OpenTOS));
    // Measured from the panel's centre, the link spans -370 to -290, which leaves 40 units to the
    // panel's lower edge at -410.
    kit::Rect(tos).SetAnchoredPosition({0, -330});

    // The view gets weak references, so it doesn't keep these objects alive. All five are filled
    // before the SwitchButton call below, which works on the view.
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    view->GoogleButtonTransform = google->WeakThis();
    view->AppleButtonTransform = apple->WeakThis();
    view->HuaweiButtonTransform = huawei->WeakThis();
    // Stacked in child order from the start.
    view->SwitchButton(SignInType::GOOGLE, true);
}
