// "Prefabs/Popup": the standard dialog. A canvas above the custom popups and the busy overlay (a
// dialog shown while the overlay is up is answered at once) with a full-screen shade and a panel
// holding the labels bound to "header" and "content" and three buttons wired to
// PopupController::OnButtonClick(0..2). The buttons that a dialog shows are centred as one row.

#include <array>
#include <memory>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"
#include "ui/PopupView.h"

namespace {

using templateparts::Rect;
using templateparts::ThemeSprite;

constexpr int SORTING_ORDER = 250;

// Panel layout, in UI units from the panel's centre.
constexpr float PANEL_HEIGHT = 600;
constexpr float HEADER_HEIGHT = 80;
constexpr float INNER_WIDTH = Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L;
constexpr float HEADER_TOP = PANEL_HEIGHT / 2 - Theme::SPACE_L;
constexpr float BUTTONS_Y = -PANEL_HEIGHT / 2 + Theme::SPACE_L + Theme::BUTTON_HEIGHT / 2;
constexpr float CONTENT_TOP = HEADER_TOP - HEADER_HEIGHT - Theme::SPACE_S;
constexpr float CONTENT_BOTTOM = BUTTONS_Y + Theme::BUTTON_HEIGHT / 2 + Theme::SPACE_M;

engine::Image* AddShape(engine::GameObject* object, const char* sprite, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    image->sprite = ThemeSprite(sprite);
    image->type = engine::Image::Type::Sliced;
    image->color = color;
    return image;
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

// Keeps the active buttons side by side, the row centred on the panel: a dialog shows one to
// three of them.
class ButtonRow : public engine::Component {
public:
    std::array<engine::Weak<engine::GameObject>, PopupView::BUTTONS_COUNT> Buttons;

protected:
    void OnEnable() override { Arrange(); }
    void Update() override { Arrange(); }

private:
    void Arrange() {
        int shown = 0;
        for (auto& weak : Buttons)
            if (auto button = weak.Lock(); button && button->activeSelf())
                ++shown;
        const float step = Theme::BUTTON_MIN_WIDTH + Theme::SPACE_M;
        float x = -step * static_cast<float>(shown - 1) / 2;
        for (auto& weak : Buttons)
            if (auto button = weak.Lock(); button && button->activeSelf()) {
                // Set only on a change: the row is arranged every frame.
                if (Rect(button.get()).anchoredPosition() != engine::Vector2{x, BUTTONS_Y})
                    Rect(button.get()).SetAnchoredPosition({x, BUTTONS_Y});
                x += step;
            }
    }
};

void BuildPopup(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    auto* controller = root.AddComponent<PopupController>();
    auto* view = root.AddComponent<PopupView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = Theme::SHADE;
    shade->color.a = 0;  // faded in to the dialog's shade alpha

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({Theme::DIALOG_WIDTH, PANEL_HEIGHT});
    AddShape(panel, Theme::SPRITE_PANEL, Theme::PANEL);
    auto* drop = panel->AddComponent<engine::Shadow>();
    drop->effectColor = Theme::SHADOW;
    drop->effectDistance = Theme::SHADOW_OFFSET;
    auto* row = panel->AddComponent<ButtonRow>();

    engine::Label* header = AddLabel("header", panel, {0, HEADER_TOP - HEADER_HEIGHT / 2},
                                     {INNER_WIDTH, HEADER_HEIGHT}, Theme::TEXT_HEADER);
    header->bold = true;
    header->gameObject()->AddComponent<BindText>()->Tag = "header";
    engine::Label* content =
        AddLabel("content", panel, {0, (CONTENT_TOP + CONTENT_BOTTOM) / 2},
                 {INNER_WIDTH, CONTENT_TOP - CONTENT_BOTTOM}, Theme::TEXT_BODY);
    content->gameObject()->AddComponent<BindText>()->Tag = "content";

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    auto weak = engine::Weak<PopupController>(controller);
    for (int i = 0; i < PopupView::BUTTONS_COUNT; ++i) {
        engine::GameObject* button = engine::CreateUIObject("Button" + std::to_string(i), panel);
        Rect(button).SetSizeDelta({Theme::BUTTON_MIN_WIDTH, Theme::BUTTON_HEIGHT});
        AddShape(button, Theme::SPRITE_BUTTON, Theme::PRIMARY);
        button->AddComponent<PointerClickTrigger>()->AddClick([weak, i] {
            if (auto self = weak.Lock())
                self->OnButtonClick(i);
        });
        engine::Label* text =
            AddLabel("Text", button, {0, 0},
                     {Theme::BUTTON_MIN_WIDTH - 2 * Theme::SPACE_M, Theme::BUTTON_HEIGHT},
                     Theme::TEXT_BUTTON);
        text->color = Theme::TEXT_LIGHT;
        const auto index = static_cast<std::size_t>(i);
        view->Buttons[index] = button->WeakThis();
        view->ButtonsTexts[index] = engine::Weak<engine::Label>(text);
        row->Buttons[index] = button->WeakThis();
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
