// "Prefabs/TosScreen": the terms overlay of the splash scene, made inactive. A canvas above the
// popups with a full-screen backdrop, a top bar with the back control (wired to
// TosScreen::CustomBack) and the rectangle "Container" below it that the native web view covers,
// holding the hidden "Message" that tells where the page went when no web view shows it.

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/TosScreen.h"
#include "ui/TosView.h"

namespace {

constexpr int SORTING_ORDER = 150;
constexpr float BAR_HEIGHT = 120;

}  // namespace

void BuildTosScreen(engine::GameObject& root) {
    root.SetActive(false);
    kit::CanvasRoot(root, SORTING_ORDER);
    root.AddComponent<TosView>();
    auto* screen = root.AddComponent<TosScreen>();

    kit::AddFill(kit::AddStretched("Backdrop", &root), {0.08f, 0.08f, 0.1f, 1});

    engine::GameObject* bar = kit::AddObject("Bar", &root, {0, BAR_HEIGHT});
    kit::Rect(bar).SetAnchors({0, 1}, {1, 1});  // a band along the top edge
    kit::Rect(bar).SetPivot({0.5f, 1});
    kit::AddFill(bar, {0.16f, 0.16f, 0.2f, 1});

    kit::Button back = kit::AddButton("Back", bar,
                                      {.size = {200, 90},
                                       .color = {0.25f, 0.25f, 0.3f, 1},
                                       .sprite = nullptr,
                                       .caption = {40, Theme::TEXT_LIGHT},
                                       .captionInset = {0, 0}},
                                      kit::Call(screen, &TosScreen::CustomBack));
    kit::PinTo(back.object, {0, 0.5f});
    kit::Rect(back.object).SetAnchoredPosition({20, 0});
    back.caption->SetText("<");

    engine::GameObject* container = kit::AddStretched("Container", &root);
    kit::Rect(container).SetOffsetMax({0, -BAR_HEIGHT});
    screen->Container = container->WeakThis();

    // Where no web view covers the container, this says where the page went instead.
    auto* text = kit::AddStretchedLabel("Message", container, {40, Theme::TEXT_LIGHT});
    screen->Message = engine::Weak<engine::Label>(text);
    text->gameObject()->SetActive(false);
}
