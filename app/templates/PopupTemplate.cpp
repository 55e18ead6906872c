// "Prefabs/Popup": the standard dialog. A canvas above the custom popups and the busy overlay (a
// dialog shown while the overlay is up is answered at once) with a full-screen shade and a panel
// holding the labels bound to "header" and "content" and three buttons wired to
// PopupController::OnButtonClick(0..2). The buttons that a dialog shows stand centred in one row
// along the panel's bottom edge.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/BindText.h"
#include "ui/DataBindContext.h"
#include "ui/PopupController.h"
#include "ui/PopupView.h"

namespace {

constexpr int SORTING_ORDER = 250;

// Panel layout, in UI units from the panel's centre.
constexpr float PANEL_HEIGHT = 600;
constexpr float HEADER_HEIGHT = 80;
constexpr float INNER_WIDTH = Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L;
constexpr float HEADER_TOP = PANEL_HEIGHT / 2 - Theme::SPACE_L;
constexpr float BUTTONS_TOP = -PANEL_HEIGHT / 2 + Theme::SPACE_L + Theme::BUTTON_HEIGHT;
constexpr float CONTENT_TOP = HEADER_TOP - HEADER_HEIGHT - Theme::SPACE_S;
constexpr float CONTENT_BOTTOM = BUTTONS_TOP + Theme::SPACE_M;

}  // namespace

void BuildPopup(engine::GameObject& root) {
    kit::CanvasRoot(root, SORTING_ORDER);
    auto* controller = root.AddComponent<PopupController>();
    auto* view = root.AddComponent<PopupView>();
    root.AddComponent<DataBindContext>();

    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, {Theme::DIALOG_WIDTH, PANEL_HEIGHT});
    // The row of buttons: a dialog shows one to three of them.
    kit::AddLayout<engine::HorizontalLayoutGroup>(panel, engine::ChildAlignment::LowerCenter,
                                                  Theme::SPACE_M, {.bottom = Theme::SPACE_L});

    engine::Label* header = kit::AddLabel("header", panel, {INNER_WIDTH, HEADER_HEIGHT},
                                          kit::HEADER, {0, HEADER_TOP - HEADER_HEIGHT / 2});
    kit::Bind<BindText>(header, "header");
    kit::KeepOutOfLayout(header->gameObject());
    engine::Label* content =
        kit::AddLabel("content", panel, {INNER_WIDTH, CONTENT_TOP - CONTENT_BOTTOM}, kit::BODY,
                      {0, (CONTENT_TOP + CONTENT_BOTTOM) / 2});
    kit::Bind<BindText>(content, "content");
    kit::KeepOutOfLayout(content->gameObject());

    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    for (int i = 0; i < PopupView::BUTTONS_COUNT; ++i) {
        kit::Button button =
            kit::AddButton("Button" + std::to_string(i), panel, {},
                           kit::Call(controller, [i](PopupController& c) { c.OnButtonClick(i); }));
        const auto index = static_cast<std::size_t>(i);
        view->Buttons[index] = button.object->WeakThis();
        view->ButtonsTexts[index] = engine::Weak<engine::Label>(button.caption);
    }
}
