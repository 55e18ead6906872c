// "Prefabs/Loader": the busy overlay. A canvas above the popups with a full-screen shade and a
// panel holding the spinning image bound to "icon", the label bound to "content" and one button
// (wired to LoaderController::OnButtonClick) whose label is bound to "button".

#include <memory>

#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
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
    Rect(panel).SetSizeDelta({Theme::LOADER_PANEL * 1.6f, Theme::LOADER_PANEL});
    panel->AddComponent<engine::Image>()->color = Theme::PANEL;

    engine::GameObject* icon = engine::CreateUIObject("icon", panel);
    Rect(icon).SetSizeDelta({Theme::ICON_LARGE, Theme::ICON_LARGE});
    Rect(icon).SetAnchoredPosition({0, 110});
    auto* spinner = icon->AddComponent<engine::Image>();
    spinner->raycastTarget = false;
    spinner->color = Theme::SECONDARY;  // the atlas's icons are white, tinted here
    icon->AddComponent<BindImage>()->Tag = "icon";

    engine::GameObject* content = engine::CreateUIObject("content", panel);
    Rect(content).SetSizeDelta({Theme::LOADER_PANEL * 1.6f - 2 * Theme::SPACE_L, 80});
    Rect(content).SetAnchoredPosition({0, -30});
    auto* text = content->AddComponent<engine::Label>();
    text->fontSize = Theme::TEXT_BODY;
    text->color = Theme::TEXT_DARK;
    text->alignment = engine::TextAlignment::Center;
    text->raycastTarget = false;
    content->AddComponent<BindText>()->Tag = "content";

    engine::GameObject* button = engine::CreateUIObject("Button", panel);
    Rect(button).SetSizeDelta({Theme::BUTTON_MIN_WIDTH, Theme::BUTTON_HEIGHT});
    Rect(button).SetAnchoredPosition({0, -140});
    button->AddComponent<engine::Image>()->color = Theme::SECONDARY;
    auto weak = engine::Weak<LoaderController>(controller);
    button->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->OnButtonClick();
    });
    engine::GameObject* label = engine::CreateUIObject("button", button);
    Rect(label).SetSizeDelta({Theme::BUTTON_MIN_WIDTH - Theme::SPACE_S, Theme::BUTTON_HEIGHT});
    auto* caption = label->AddComponent<engine::Label>();
    caption->fontSize = Theme::TEXT_BUTTON;
    caption->color = Theme::TEXT_LIGHT;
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
