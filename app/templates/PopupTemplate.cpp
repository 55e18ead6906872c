// "Prefabs/Popup": the standard dialog. A canvas above the custom popups with a full-screen shade
// and a panel holding the labels bound to "header" and "content" and three buttons wired to
// PopupController::OnButtonClick(0..2).

#include <memory>
#include <string>

#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"
#include "ui/PopupView.h"

namespace {

constexpr int SORTING_ORDER = 110;

engine::RectTransform& Rect(engine::GameObject* object) {
    return *object->TransformAs<engine::RectTransform>();
}

engine::Label* AddLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                        engine::Vector2 size, float fontSize) {
    engine::GameObject* object = engine::CreateUIObject(name, parent);
    Rect(object).SetSizeDelta(size);
    Rect(object).SetAnchoredPosition(at);
    auto* label = object->AddComponent<engine::Label>();
    label->fontSize = fontSize;
    label->alignment = engine::TextAlignment::Center;
    label->color = Theme::TEXT_DARK;
    label->raycastTarget = false;
    return label;
}

void BuildPopup(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    auto* controller = root.AddComponent<PopupController>();
    auto* view = root.AddComponent<PopupView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = {0, 0, 0, 0};  // faded in to the dialog's shade alpha

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({Theme::DIALOG_WIDTH, 640});
    panel->AddComponent<engine::Image>()->color = Theme::PANEL;
    for (const char* key : {"header", "content"}) {
        const bool header = std::string(key) == "header";
        engine::Label* label =
            AddLabel(key, panel, {0, header ? 250.0f : 40.0f},
                     {Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L, header ? 80.0f : 300.0f},
                     header ? Theme::TEXT_HEADER : Theme::TEXT_BODY);
        label->bold = header;
        label->gameObject()->AddComponent<BindText>()->Tag = key;
    }

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    auto weak = engine::Weak<PopupController>(controller);
    for (int i = 0; i < PopupView::BUTTONS_COUNT; ++i) {
        engine::GameObject* button = engine::CreateUIObject("Button" + std::to_string(i), panel);
        Rect(button).SetSizeDelta({Theme::BUTTON_MIN_WIDTH, Theme::BUTTON_HEIGHT});
        Rect(button).SetAnchoredPosition({-320.0f + 320.0f * static_cast<float>(i), -220});
        button->AddComponent<engine::Image>()->color = Theme::PRIMARY;
        button->AddComponent<PointerClickTrigger>()->AddClick([weak, i] {
            if (auto self = weak.Lock())
                self->OnButtonClick(i);
        });
        engine::Label* text = AddLabel(
            "Text", button, {0, 0},
            {Theme::BUTTON_MIN_WIDTH - Theme::SPACE_S, Theme::BUTTON_HEIGHT}, Theme::TEXT_BUTTON);
        text->color = Theme::TEXT_LIGHT;
        view->Buttons[static_cast<std::size_t>(i)] = button->WeakThis();
        view->ButtonsTexts[static_cast<std::size_t>(i)] = engine::Weak<engine::Label>(text);
    }
}

}  // namespace

void RegisterPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Popup::TEMPLATE, BuildPopup);
}

void RegisterUiTemplates(engine::Resources& resources) {
    RegisterPopupTemplate(resources);
    RegisterNoticeTemplate(resources);
    RegisterLoaderTemplate(resources);
    RegisterSignInPopupTemplate(resources);
    RegisterAppleErrorPopupTemplate(resources);
    RegisterDebuggerTemplate(resources);
    RegisterTosScreenTemplate(resources);
}
