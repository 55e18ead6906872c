// "Prefabs/Loader": the busy overlay. A canvas above the popups with a full-screen shade and a
// panel holding the spinning image bound to "icon", the label bound to "content" and one button
// (wired to LoaderController::OnButtonClick) whose label is bound to "button".

#include <memory>

#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/LoaderController.h"
#include "ui/LoaderView.h"

namespace {

constexpr int SORTING_ORDER = 200;

engine::RectTransform& Rect(engine::GameObject* object) {
    return *object->TransformAs<engine::RectTransform>();
}

void BuildLoader(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    auto* controller = root.AddComponent<LoaderController>();
    auto* view = root.AddComponent<LoaderView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = {0, 0, 0, 0};

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({700, 520});

    engine::GameObject* icon = engine::CreateUIObject("icon", panel);
    Rect(icon).SetSizeDelta({160, 160});
    Rect(icon).SetAnchoredPosition({0, 130});
    icon->AddComponent<engine::Image>()->raycastTarget = false;
    icon->AddComponent<BindImage>()->Tag = "icon";

    engine::GameObject* content = engine::CreateUIObject("content", panel);
    Rect(content).SetSizeDelta({680, 120});
    Rect(content).SetAnchoredPosition({0, -40});
    auto* text = content->AddComponent<engine::Label>();
    text->fontSize = 36;
    text->alignment = engine::TextAlignment::Center;
    text->raycastTarget = false;
    content->AddComponent<BindText>()->Tag = "content";

    engine::GameObject* button = engine::CreateUIObject("Button", panel);
    Rect(button).SetSizeDelta({340, 100});
    Rect(button).SetAnchoredPosition({0, -190});
    button->AddComponent<engine::Image>()->color = {0.55f, 0.25f, 0.25f, 1};
    auto weak = engine::Weak<LoaderController>(controller);
    button->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->OnButtonClick();
    });
    engine::GameObject* label = engine::CreateUIObject("button", button);
    Rect(label).SetSizeDelta({320, 90});
    auto* caption = label->AddComponent<engine::Label>();
    caption->fontSize = 34;
    caption->alignment = engine::TextAlignment::Center;
    caption->raycastTarget = false;
    label->AddComponent<BindText>()->Tag = "button";

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    view->IconTransform = icon->WeakThis();
    view->Button = button->WeakThis();
}

}  // namespace

void RegisterLoaderTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Loader::TEMPLATE, BuildLoader);
}
