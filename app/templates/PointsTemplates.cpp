// The points store's templates.
//   "Prefabs/Screens/Points"  the screen "Points" (PointsScreen), inactive until shown: the top
//                             bar with the back control, the title and both balances, and the
//                             list of rows under it.
//   "Prefabs/PointItem"       one row: the icon well, the amount of points, and either the
//                             watch button of the ad item or the price button of a pack.
// Texts are string-table keys or values bound by the controllers.

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/StoreParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "shop/points/PointItemController.h"
#include "shop/points/PointsScreen.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace {

constexpr float LIST_WIDTH = 1400;
constexpr float LIST_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;
constexpr float LIST_HEIGHT = 1080 - LIST_TOP - Theme::SPACE_M;
constexpr float ROW_WIDTH = LIST_WIDTH - 32;
constexpr float CELL = 128;
constexpr float BUTTON_WIDTH = 340;

constexpr kit::TextStyle AMOUNT{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                                true};

engine::GameObject* Place(engine::GameObject* object, engine::Vector2 point, engine::Vector2 at) {
    kit::PinTo(object, point);
    kit::Rect(object).SetAnchoredPosition(at);
    return object;
}

// The icon well: the package's sprite or the picture from its address, one at a time.
void AddIconWell(engine::GameObject* row) {
    engine::GameObject* well = Place(kit::AddObject("IconWell", row, {CELL + 16, CELL + 16}),
                                     {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::AddShape(well, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND);
    kit::AddIconPair(well, {CELL, CELL}, Theme::TEXT_LIGHT, Theme::TEXT_LIGHT);
}

}  // namespace

void RegisterPointsTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(PointsScreen::TEMPLATE, BuildPointsScreen);
    resources.RegisterTemplate(PointItemController::TEMPLATE, BuildPointItem);
}

void BuildPointsScreen(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    root.SetActive(false);
    root.SetName(ScreensNames::POINTS);
    root.AddComponent<PointsView>();
    root.AddComponent<DataBindContext>();
    auto* screen = root.AddComponent<PointsScreen>();
    kit::AddFill(kit::AddStretched("Ground", &root), Theme::BACKGROUND);
    engine::GameObject* bar =
        kit::AddScreenBar(&root, "screens.points", kit::Call(screen, &PointsScreen::Back));
    storekit::AddBalances(bar);
    Scroller* list =
        kit::AddList(&root, {LIST_WIDTH, LIST_HEIGHT}, LIST_TOP, PointItemController::TEMPLATE);
    list->ItemSpacing = static_cast<int>(Theme::SPACE_S);
    screen->GroupsList = engine::Weak<Scroller>(list);
}

void BuildPointItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({ROW_WIDTH, PointsScreen::ITEM_HEIGHT});
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    root.AddComponent<PointItemView>();
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<PointItemController>();
    AddIconWell(&root);

    // The amount of points the row gives, with the points icon before it.
    engine::Image* points =
        kit::AddIcon("PointsIcon", &root, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "points-icon");
    Place(points->gameObject(), {0, 0.5f}, {CELL + 2 * Theme::SPACE_L, 0});
    engine::Label* value = kit::AddLabel("Value", &root, {520, 80}, AMOUNT);
    Place(value->gameObject(), {0, 0.5f}, {CELL + 3 * Theme::SPACE_L + Theme::ICON, 0});
    kit::Bind<BindText>(value, "value");

    auto buy = kit::Call(controller, [](PointItemController& c) { c.Buy(); });
    // The ad item: a video to watch.
    kit::Button watch = kit::AddButton("WatchButton", &root,
                                       {.size = {BUTTON_WIDTH, Theme::BUTTON_HEIGHT},
                                        .color = Theme::SECONDARY,
                                        .captionInset = {Theme::ICON + 3 * Theme::SPACE_M, 0}},
                                       buy);
    Place(watch.object, {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Rect(watch.caption->gameObject()).SetAnchoredPosition({Theme::SPACE_L, 0});
    kit::Bind<BindTextLocale>(watch.caption, "points.watch");
    Place(kit::AddIcon("AdsIcon", watch.object, {56, 56}, Theme::TEXT_LIGHT, "ads-icon")
              ->gameObject(),
          {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::Bind<BindVisible>(watch.object->GetComponent<engine::Image>(), "ads-icon");

    // A pack: its price in gems.
    kit::Button price = kit::AddButton("BuyButton", &root,
                                       {.size = {BUTTON_WIDTH, Theme::BUTTON_HEIGHT},
                                        .captionInset = {Theme::ICON + 3 * Theme::SPACE_M, 0}},
                                       std::move(buy));
    Place(price.object, {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Rect(price.caption->gameObject()).SetAnchoredPosition({Theme::SPACE_L, 0});
    kit::Bind<BindText>(price.caption, "spend-value");
    engine::Image* currency = kit::AddIcon("SpendIcon", price.object, {56, 56}, Theme::TEXT_LIGHT);
    Place(currency->gameObject(), {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::Bind<BindImage>(currency, "spend-icon");
    kit::Bind<BindVisible>(price.object->GetComponent<engine::Image>(), "buy-icon");
}
