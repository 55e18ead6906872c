// "Prefabs/Loader": the busy overlay. A canvas above the custom popups and below the standard
// dialog with a full-screen shade and a panel holding the spinning image bound to "icon", the
// label bound to "content" and one button (wired to LoaderController::OnButtonClick) whose label
// is bound to "button". Without the button the panel is shorter.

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
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/LoaderController.h"
#include "ui/LoaderView.h"

namespace {

using templateparts::Rect;
using templateparts::ThemeSprite;

constexpr int SORTING_ORDER = 200;

// Icon, text and, for a cancellable request, the button stacked in the panel; without the
// button the panel is shorter, so the overlay never shows an empty band.
constexpr float PANEL_WIDTH = Theme::LOADER_PANEL * 1.6f;
constexpr float TEXT_HEIGHT = 80;
constexpr float STACK_HEIGHT =
    2 * Theme::SPACE_L + Theme::ICON_LARGE + Theme::SPACE_S + TEXT_HEIGHT;
constexpr float BUTTON_ROOM = Theme::SPACE_S + Theme::BUTTON_HEIGHT;
static_assert(STACK_HEIGHT + BUTTON_ROOM == Theme::LOADER_PANEL);

// Set only on a change: the layout runs every frame.
void MoveTo(engine::GameObject* object, engine::Vector2 at) {
    if (Rect(object).anchoredPosition() != at)
        Rect(object).SetAnchoredPosition(at);
}

class LoaderLayout : public engine::Component {
public:
    engine::Weak<engine::GameObject> Icon, Content, Button;

    void Arrange() {
        auto button = Button.Lock();
        const float height = STACK_HEIGHT + (button && button->activeSelf() ? BUTTON_ROOM : 0);
        const float top = height / 2;
        if (Rect(gameObject()).sizeDelta() != engine::Vector2{PANEL_WIDTH, height})
            Rect(gameObject()).SetSizeDelta({PANEL_WIDTH, height});
        if (auto icon = Icon.Lock())
            MoveTo(icon.get(), {0, top - Theme::SPACE_L - Theme::ICON_LARGE / 2});
        if (auto content = Content.Lock())
            MoveTo(content.get(), {0, top - Theme::SPACE_L - Theme::ICON_LARGE - Theme::SPACE_S -
                                          TEXT_HEIGHT / 2});
        if (button)
            MoveTo(button.get(), {0, -top + Theme::SPACE_L + Theme::BUTTON_HEIGHT / 2});
    }

protected:
    void OnEnable() override { Arrange(); }
    void Update() override { Arrange(); }
};

void BuildLoader(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    auto* controller = root.AddComponent<LoaderController>();
    auto* view = root.AddComponent<LoaderView>();
    root.AddComponent<DataBindContext>();

    engine::GameObject* shadow = engine::CreateUIObject("Shadow", &root);
    Rect(shadow).StretchToParent();
    auto* shade = shadow->AddComponent<engine::Image>();
    shade->color = Theme::SHADE;
    shade->color.a = 0;  // faded in to the overlay's shade alpha

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetSizeDelta({PANEL_WIDTH, Theme::LOADER_PANEL});
    auto* background = panel->AddComponent<engine::Image>();
    background->sprite = ThemeSprite(Theme::SPRITE_PANEL);
    background->type = engine::Image::Type::Sliced;
    background->color = Theme::PANEL;
    auto* drop = panel->AddComponent<engine::Shadow>();
    drop->effectColor = Theme::SHADOW;
    drop->effectDistance = Theme::SHADOW_OFFSET;

    engine::GameObject* icon = engine::CreateUIObject("icon", panel);
    Rect(icon).SetSizeDelta({Theme::ICON_LARGE, Theme::ICON_LARGE});
    auto* spinner = icon->AddComponent<engine::Image>();
    spinner->preserveAspect = true;
    spinner->raycastTarget = false;
    spinner->color = Theme::SECONDARY;  // the atlas's icons are white, tinted here
    icon->AddComponent<BindImage>()->Tag = "icon";

    engine::GameObject* content = engine::CreateUIObject("content", panel);
    Rect(content).SetSizeDelta({PANEL_WIDTH - 2 * Theme::SPACE_L, TEXT_HEIGHT});
    auto* text = content->AddComponent<engine::Label>();
    text->fontSize = Theme::TEXT_BODY;
    text->color = Theme::TEXT_DARK;
    text->alignment = engine::TextAlignment::Center;
    text->raycastTarget = false;
    content->AddComponent<BindText>()->Tag = "content";

    engine::GameObject* button = engine::CreateUIObject("Button", panel);
    Rect(button).SetSizeDelta({Theme::BUTTON_MIN_WIDTH, Theme::BUTTON_HEIGHT});
    auto* shape = button->AddComponent<engine::Image>();
    shape->sprite = ThemeSprite(Theme::SPRITE_BUTTON);
    shape->type = engine::Image::Type::Sliced;
    shape->color = Theme::SECONDARY;
    auto weak = engine::Weak<LoaderController>(controller);
    button->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->OnButtonClick();
    });
    engine::GameObject* label = engine::CreateUIObject("button", button);
    Rect(label).SetSizeDelta({Theme::BUTTON_MIN_WIDTH - 2 * Theme::SPACE_M, Theme::BUTTON_HEIGHT});
    auto* caption = label->AddComponent<engine::Label>();
    caption->fontSize = Theme::TEXT_BUTTON;
    caption->color = Theme::TEXT_LIGHT;
    caption->alignment = engine::TextAlignment::Center;
    caption->raycastTarget = false;
    label->AddComponent<BindText>()->Tag = "button";

    auto* layout = panel->AddComponent<LoaderLayout>();
    layout->Icon = icon->WeakThis();
    layout->Content = content->WeakThis();
    layout->Button = button->WeakThis();
    layout->Arrange();

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    view->IconTransform = icon->WeakThis();
    view->Button = button->WeakThis();
}

}  // namespace

void RegisterLoaderTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Loader::TEMPLATE, BuildLoader);
}
