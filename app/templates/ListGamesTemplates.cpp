// "Screens/ListGames": the other-games screen, a top bar and the list "List" (a Scroller over
// a scroll view) of "Prefabs/ListGameItem" rows.
// "Prefabs/ListGameItem": one row: the icon ("Icon", a downloaded picture shown when "remote"
// is set; "LocalIcon" when "local" is), the name bound to "name" and the button "Install"
// (ListGameItemController::Install).

#include "app/templates/Kit.h"
#include "app/templates/ScreenParts.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "lobby/ListGameItemController.h"
#include "lobby/ListGameItemView.h"
#include "lobby/ListGamesScreen.h"
#include "lobby/ListGamesView.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/Scroller.h"

namespace {

constexpr float LIST_WIDTH = 1400;
// The downloaded and the local picture both use this size, so they cover the same square.
constexpr float ICON = 200;
constexpr float ROW_GAP = 12;  // the row's card is this much shorter than its place

}  // namespace

void BuildListGamesScreen(engine::GameObject& root) {
    screenkit::ScreenRoot(root);
    root.AddComponent<ListGamesView>();
    auto* screen = root.AddComponent<ListGamesScreen>();
    screenkit::AddTopBar(&root, "screens.list-games", kit::Call(screen, &ListGamesScreen::Back));
    engine::GameObject* content = screenkit::AddContent(&root);

    engine::GameObject* list = kit::AddStretched("List", content);
    // Replaces the full stretch: the anchors now span the height but meet at the middle of the
    // width. The size delta therefore means a fixed width of 1400 and, with 0 for y, exactly the
    // parent's height.
    kit::Rect(list).SetAnchors({0.5f, 0}, {0.5f, 1});
    kit::Rect(list).SetSizeDelta({LIST_WIDTH, 0});
    // The list has no picture of its own, so this gives it a surface for drags that start between
    // or beside the rows.
    list->AddComponent<engine::HitArea>();
    engine::GameObject* viewport = kit::AddStretched("Viewport", list);
    viewport->AddComponent<engine::RectMask>();
    engine::GameObject* rows = kit::AddObject("Content", viewport, {0, 0});
    // Anchored along the viewport's top edge with the pivot there too, so the content has the
    // viewport's full width and grows downwards from a height of 0.
    kit::Rect(rows).SetAnchors({0, 1}, {1, 1});
    kit::Rect(rows).SetPivot({0.5f, 1});
    kit::Rect(rows).SetAnchoredPosition({0, 0});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The viewport is the clipping window and the content is what moves inside it; swapping them
    // would scroll the mask.
    scroll->SetViewport(viewport);
    scroll->SetContent(rows);
    auto* scroller = list->AddComponent<Scroller>();
    // The row template is looked up by name while the screen is being built, so an engine must be
    // current by then.
    scroller->RowTemplate =
        engine::Engine::Current().resources().LoadTemplate(ListGameItemController::TEMPLATE);
    scroller->IsPullTop = scroller->IsPullBottom = false;
    // The cast drops any fraction: 8.5 would become 8.
    scroller->TopPadding = static_cast<int>(Theme::SPACE_M);
}

void BuildListGameItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({LIST_WIDTH, ListGamesScreen::ITEM_HEIGHT});
    root.AddComponent<ListGameItemView>();
    auto* controller = root.AddComponent<ListGameItemController>();
    // Each row has its own context, so "remote", "local" and "name" below are this row's values.
    root.AddComponent<DataBindContext>();

    engine::GameObject* card = kit::AddStretched("Card", &root);
    // Half the gap comes off each end: 6 at the bottom and, negated because up is positive, 6 at
    // the top. Two rows that touch thus show 6 + 6 = 12 between their cards.
    kit::Rect(card).SetOffsetMin({0, ROW_GAP / 2});
    kit::Rect(card).SetOffsetMax({0, -ROW_GAP / 2});
    kit::AddShape(card, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;

    // Unlike the picture from AddRemoteImage, this one has no spinner, and the view's LoaderImage
    // stays unset.
    engine::GameObject* icon = kit::AddObject("Icon", card, {ICON, ICON});
    kit::PinTo(icon, {0, 0.5f});
    kit::Rect(icon).SetAnchoredPosition({Theme::SPACE_M, 0});
    auto* view = icon->AddComponent<ImageLoadView>();
    auto* picture = icon->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    view->Image = engine::Weak<engine::RawImage>(picture);
    icon->AddComponent<ImageLoadController>();
    kit::Bind<BindVisible>(picture, "remote");

    engine::Image* local =
        kit::AddIcon("LocalIcon", card, {ICON, ICON}, Theme::TEXT_LIGHT, "no-product-icon");
    // The same pin and offset as "Icon", so the row looks the same whichever picture is shown.
    // This one starts hidden until its binding says otherwise.
    kit::PinTo(local->gameObject(), {0, 0.5f});
    kit::Rect(local->gameObject()).SetAnchoredPosition({Theme::SPACE_M, 0});
    kit::Bind<BindVisible>(local, "local");
    local->gameObject()->SetActive(false);

    // Everything is measured from the card's left edge. The name's width comes to 1400 - 200 - 320
    // = 880, less SPACE_M and three times SPACE_L, so it ends SPACE_L before the button, which
    // itself ends SPACE_L before the card's edge.
    constexpr float nameLeft = Theme::SPACE_M + ICON + Theme::SPACE_L;
    constexpr float buttonWidth = 320;
    engine::Label* name =
        kit::AddLabel("Name", card, {LIST_WIDTH - nameLeft - buttonWidth - 2 * Theme::SPACE_L, 120},
                      {Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Left, true});
    kit::PinTo(name->gameObject(), {0, 0.5f});
    kit::Rect(name->gameObject()).SetAnchoredPosition({nameLeft, 0});
    kit::Bind<BindText>(name, "name");

    // Only the size differs from the ButtonSpec defaults. The caption comes back with the button
    // because its text is bound separately below.
    kit::Button install =
        kit::AddButton("Install", card, {.size = {buttonWidth, Theme::BUTTON_HEIGHT}},
                       kit::Call(controller, &ListGameItemController::Install));
    kit::PinTo(install.object, {1, 0.5f});
    // The pin is on the right edge, so moving inwards takes a negative x.
    kit::Rect(install.object).SetAnchoredPosition({-Theme::SPACE_L, 0});
    kit::Bind<BindTextLocale>(install.caption, "pages.install");
}
