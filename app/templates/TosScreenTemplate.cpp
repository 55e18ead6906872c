// "Prefabs/TosScreen": the terms overlay of the splash scene, made inactive. A canvas above the
// popups with a full-screen backdrop, a top bar with the back control (wired to
// TosScreen::CustomBack) and the rectangle "Container" below it that the native web view covers,
// holding the hidden "Message" that tells where the page went when no web view shows it.

#include <memory>

#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/CustomPopupView.h"
#include "ui/TosScreen.h"
#include "ui/TosView.h"

namespace {

using templateparts::Rect;

constexpr int SORTING_ORDER = 150;
constexpr float BAR_HEIGHT = 120;

void BuildTosScreen(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.SetActive(false);
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    root.AddComponent<TosView>();
    auto* screen = root.AddComponent<TosScreen>();

    engine::GameObject* backdrop = engine::CreateUIObject("Backdrop", &root);
    Rect(backdrop).StretchToParent();
    backdrop->AddComponent<engine::Image>()->color = {0.08f, 0.08f, 0.1f, 1};

    engine::GameObject* bar = engine::CreateUIObject("Bar", &root);
    Rect(bar).SetAnchors({0, 1}, {1, 1});
    Rect(bar).SetPivot({0.5f, 1});
    Rect(bar).SetSizeDelta({0, BAR_HEIGHT});
    Rect(bar).SetAnchoredPosition({0, 0});
    bar->AddComponent<engine::Image>()->color = {0.16f, 0.16f, 0.2f, 1};

    engine::GameObject* back = engine::CreateUIObject("Back", bar);
    Rect(back).SetAnchors({0, 0.5f}, {0, 0.5f});
    Rect(back).SetPivot({0, 0.5f});
    Rect(back).SetSizeDelta({200, 90});
    Rect(back).SetAnchoredPosition({20, 0});
    back->AddComponent<engine::Image>()->color = {0.25f, 0.25f, 0.3f, 1};
    auto weak = engine::Weak<TosScreen>(screen);
    back->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->CustomBack();
    });
    engine::GameObject* caption = engine::CreateUIObject("Text", back);
    Rect(caption).StretchToParent();
    auto* label = caption->AddComponent<engine::Label>();
    label->fontSize = 40;
    label->alignment = engine::TextAlignment::Center;
    label->raycastTarget = false;
    label->SetText("<");

    engine::GameObject* container = engine::CreateUIObject("Container", &root);
    Rect(container).StretchToParent();
    Rect(container).SetOffsetMax({0, -BAR_HEIGHT});
    screen->Container = container->WeakThis();

    // Where no web view covers the container, this says where the page went instead.
    engine::GameObject* message = engine::CreateUIObject("Message", container);
    Rect(message).StretchToParent();
    auto* text = message->AddComponent<engine::Label>();
    text->fontSize = 40;
    text->alignment = engine::TextAlignment::Center;
    text->raycastTarget = false;
    screen->Message = engine::Weak<engine::Label>(text);
    message->SetActive(false);
}

}  // namespace

void RegisterTosScreenTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(TosScreen::TEMPLATE, BuildTosScreen);
}
