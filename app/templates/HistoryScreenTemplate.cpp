// "Prefabs/Screens/History": the points history screen, inactive until shown: the top bar and
// the list of "Prefabs/HistoryItem" rows.
//
// "Prefabs/HistoryItem": one row: "Date" on the left, the game's number "Id" in the middle and
// the change of points "Count" beside its points "Icon" on the right.

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "lobby/menu/HistoryItemController.h"
#include "lobby/menu/HistoryItemView.h"
#include "lobby/menu/HistoryScreen.h"
#include "lobby/menu/HistoryView.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/DataBindContext.h"
#include "ui/ScreensNames.h"

namespace {

// Builds the points history screen and its row as object trees. The screen only sets up the bar
// and a list that makes its rows from HistoryItemController::TEMPLATE; each row carries its own
// DataBindContext, and its labels and icon take their content from bound keys. The row's width
// derives from LIST_WIDTH, so list and row change together.
constexpr float LIST_WIDTH = 1400;
constexpr float LIST_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;
constexpr float LIST_HEIGHT = 1080 - LIST_TOP - Theme::SPACE_M;

constexpr kit::TextStyle DATE{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left};
constexpr kit::TextStyle GAME{Theme::TEXT_BODY, Theme::TEXT_MUTED, engine::TextAlignment::Left};
constexpr kit::TextStyle COUNT{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Right,
                               true};

}  // namespace

void BuildHistoryScreen(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    // Switched off first, so the components and children are added to an inactive screen.
    root.SetActive(false);
    root.SetName(ScreensNames::HISTORY);
    root.AddComponent<HistoryView>();
    auto* screen = root.AddComponent<HistoryScreen>();
    kit::AddScreenBar(&root, "history.title", kit::Call(screen, &HistoryScreen::Back));
    kit::AddList(&root, {LIST_WIDTH, LIST_HEIGHT}, LIST_TOP, HistoryItemController::TEMPLATE);
}

void BuildHistoryItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({LIST_WIDTH - 32, HistoryScreen::ITEM_HEIGHT});
    auto* view = root.AddComponent<HistoryItemView>();
    root.AddComponent<DataBindContext>();
    root.AddComponent<HistoryItemController>();
    // The group places children in the order they are added, so moving a line below reorders the
    // columns. The fixed widths take 420 + 420 + 280 = 1120 of the row's 1368, leaving 248 for the
    // icon, three gaps and the side padding.
    kit::AddLayout<engine::HorizontalLayoutGroup>(&root, engine::ChildAlignment::MiddleLeft,
                                                  Theme::SPACE_M,
                                                  {Theme::SPACE_L, Theme::SPACE_L, 0, 0});

    engine::GameObject* band = kit::AddStretched("Band", &root);
    // Without this the stretched background would be laid out as the first column and push the
    // date aside. It is added first to lie behind the labels, and ignores pointer hits.
    kit::KeepOutOfLayout(band);
    kit::AddShape(band, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;

    kit::Bind<BindText>(kit::AddLabel("Date", &root, {420, 70}, DATE), "date");
    kit::Bind<BindText>(kit::AddLabel("Id", &root, {420, 70}, GAME), "id");
    engine::Label* count = kit::AddLabel("Count", &root, {280, 80}, COUNT);
    kit::Bind<BindText>(count, "count");
    // Replaces the light colour that COUNT starts with.
    kit::Bind<BindTextColor>(count, "count-color");
    engine::Image* icon = kit::AddIcon("Icon", &root, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT,
                                       HistoryItemController::WIN_ICON);
    kit::Bind<BindImage>(icon, "icon");
    // The view holds the icon weakly, so it does not keep the image alive after the row is
    // destroyed.
    view->Icon = engine::Weak<engine::Image>(icon);
}
