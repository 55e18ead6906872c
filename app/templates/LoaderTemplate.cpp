// "Prefabs/Loader": the busy overlay. A canvas above the custom popups and below the standard
// dialog with a full-screen shade and a panel holding, one under the other, the spinning image
// bound to "icon", the label bound to "content" and one button (wired to
// LoaderController::OnButtonClick) whose label is bound to "button". Without the button the
// panel is shorter.

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/DataBindContext.h"
#include "ui/LoaderController.h"
#include "ui/LoaderView.h"

namespace {

constexpr int SORTING_ORDER = 200;

// Icon, text and, for a cancellable request, the button stacked in the panel; without the
// button the panel is shorter, so the overlay never shows an empty band.
constexpr float PANEL_WIDTH = Theme::LOADER_PANEL * 1.6f;
constexpr float TEXT_HEIGHT = 80;
constexpr float STACK_HEIGHT =
    2 * Theme::SPACE_L + Theme::ICON_LARGE + Theme::SPACE_S + TEXT_HEIGHT;
constexpr float BUTTON_ROOM = Theme::SPACE_S + Theme::BUTTON_HEIGHT;
static_assert(STACK_HEIGHT + BUTTON_ROOM == Theme::LOADER_PANEL);

// The panel's column places its children; this keeps the panel as tall as what it shows.
class LoaderPanelHeight : public engine::Component {
public:
    engine::Weak<engine::GameObject> Button;

protected:
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit() {
        auto button = Button.Lock();
        const engine::Vector2 size{
            PANEL_WIDTH, STACK_HEIGHT + (button && button->activeSelf() ? BUTTON_ROOM : 0)};
        // Set only on a change: it runs every frame.
        if (kit::Rect(gameObject()).sizeDelta() != size)
            kit::Rect(gameObject()).SetSizeDelta(size);
    }
};

}  // namespace

void BuildLoader(engine::GameObject& root) {
    kit::CanvasRoot(root, SORTING_ORDER);
    auto* controller = root.AddComponent<LoaderController>();
    auto* view = root.AddComponent<LoaderView>();
    root.AddComponent<DataBindContext>();

    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, {PANEL_WIDTH, Theme::LOADER_PANEL});
    kit::AddLayout<engine::VerticalLayoutGroup>(panel, engine::ChildAlignment::UpperCenter,
                                                Theme::SPACE_S,
                                                {.top = Theme::SPACE_L, .bottom = Theme::SPACE_L});

    engine::Image* icon =
        kit::AddIcon("icon", panel, {Theme::ICON_LARGE, Theme::ICON_LARGE}, Theme::SECONDARY);
    kit::Bind<BindImage>(icon, "icon");
    engine::Label* content =
        kit::AddLabel("content", panel, {PANEL_WIDTH - 2 * Theme::SPACE_L, TEXT_HEIGHT}, kit::BODY);
    kit::Bind<BindText>(content, "content");
    kit::Button button =
        kit::AddButton("Button", panel, {.color = Theme::SECONDARY, .captionName = "button"},
                       kit::Call(controller, &LoaderController::OnButtonClick));
    kit::Bind<BindText>(button.caption, "button");

    panel->AddComponent<LoaderPanelHeight>()->Button = button.object->WeakThis();

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    view->IconTransform = icon->gameObject()->WeakThis();
    view->Button = button.object->WeakThis();
}
