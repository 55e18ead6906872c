// "Prefabs/Screens/Leaders": the leaders screen, inactive until shown. Under the top bar the
// tabs "RatingTab" and "PointsTab" (the screen's tab bar, coloured by the bindings
// "rating-color", "points-color", "rating-switch", "points-switch") and the toggle "TopToggle"
// (ticked: from the first place), then the list of "Prefabs/LeaderItem" rows and the hint
// "NoRating" shown for an empty board.
//
// "Prefabs/LeaderItem": one row: "Place", the first-place marks "TopRating" and "TopPoints",
// "Avatar", "Name", "Rating" and the frame "Highlight" of the player's own row; a tap on it
// opens the player's profile.

#include <functional>
#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "lobby/menu/LeaderItemController.h"
#include "lobby/menu/LeaderItemView.h"
#include "lobby/menu/LeadersScreen.h"
#include "lobby/menu/LeadersView.h"
#include "ui/BindColor.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"
#include "ui/SwitcherButton.h"
#include "ui/SwitcherController.h"
#include "ui/TapButton.h"
#include "ui/ToggleButton.h"

namespace {

// The tab band and the list take this width and the rows derive theirs from it, so the three
// change together.
constexpr float LIST_WIDTH = 1400;
// The TOP offsets count downwards from the top of the screen: the bar, a gap of SPACE_M, the tabs,
// another gap, then the list.
constexpr float TABS_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;
constexpr float TAB_HEIGHT = Theme::BUTTON_HEIGHT;
constexpr float TAB_WIDTH = 360;
constexpr float LIST_TOP = TABS_TOP + TAB_HEIGHT + Theme::SPACE_M;
// Takes what is left: LIST_TOP + LIST_HEIGHT + SPACE_M is 1080, so a taller bar or tab shortens
// the list and keeps the margin under it.
constexpr float LIST_HEIGHT = 1080 - LIST_TOP - Theme::SPACE_M;
constexpr float ROW_AVATAR = 144;

constexpr kit::TextStyle TAB{Theme::TEXT_BUTTON, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                             true};
constexpr kit::TextStyle TOGGLE{Theme::TEXT_SMALL, Theme::TEXT_LIGHT, engine::TextAlignment::Left};
constexpr kit::TextStyle HINT{Theme::TEXT_BODY, Theme::TEXT_MUTED};
constexpr kit::TextStyle PLACE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                               true};
constexpr kit::TextStyle NAME{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left};
constexpr kit::TextStyle RATING{Theme::TEXT_BODY, Theme::ACCENT, engine::TextAlignment::Right,
                                true};

// A tab: a pill, filled while selected and outlined otherwise, holding its board's icon
// (tinted by colorKey) and caption (tinted by textKey).
SwitcherButton* AddTab(const std::string& name, engine::GameObject* parent, float x,
                       const char* icon, const std::string& captionKey, const std::string& colorKey,
                       const std::string& textKey) {
    engine::GameObject* tab = kit::AddObject(name, parent, {TAB_WIDTH, TAB_HEIGHT});
    // The pin puts the tab's left edge at the band's left edge, so x is the distance between the
    // two: 0 for the first tab, TAB_WIDTH + SPACE_S for the second.
    kit::PinTo(tab, {0, 0.5f});
    kit::Rect(tab).SetAnchoredPosition({x, 0});
    auto* button = tab->AddComponent<SwitcherButton>();
    engine::GameObject* shape = kit::AddStretched("Shape", tab);
    // Starts with the outline, the look of a tab that is not selected, until the switcher sets the
    // state.
    engine::Image* pill = kit::AddShape(shape, Theme::SPRITE_OUTLINE, Theme::SECONDARY);
    pill->raycastTarget = false;
    // The sprite for the selected state comes first, the other second; swapping them would reverse
    // the look. Both are fetched while building, so a switch works with sprites already at hand.
    button->Targets = {SwitcherTarget(pill, kit::ThemeSprite(Theme::SPRITE_BUTTON),
                                      kit::ThemeSprite(Theme::SPRITE_OUTLINE))};

    engine::Image* mark =
        kit::AddIcon("Icon", tab, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, icon);
    kit::PinTo(mark->gameObject(), {0, 0.5f});
    kit::Rect(mark->gameObject()).SetAnchoredPosition({Theme::SPACE_L, 0});
    // Bind returns the new binder, so its Target can be set in the same statement. The icon keeps
    // TEXT_LIGHT until a colour comes through the key.
    kit::Bind<BindColor>(mark, colorKey)->Target = engine::Weak<engine::Graphic>(mark);

    // The caption starts after the icon and its gap. Its width, TAB_WIDTH - textLeft - SPACE_L,
    // puts the right end at 360 - SPACE_L, so the margin on the right equals the one left of the
    // icon.
    const float textLeft = Theme::SPACE_L + Theme::ICON + Theme::SPACE_S;
    engine::Label* caption = kit::AddLabel(
        "Text", tab, {TAB_WIDTH - textLeft - Theme::SPACE_L, TAB_HEIGHT - 2 * Theme::SPACE_XS},
        TAB);
    kit::PinTo(caption->gameObject(), {0, 0.5f});
    kit::Rect(caption->gameObject()).SetAnchoredPosition({textLeft, 0});
    kit::Bind<BindTextLocale>(caption, captionKey);
    kit::Bind<BindTextColor>(caption, textKey);
    return button;
}

}  // namespace

void BuildLeadersScreen(engine::GameObject& root) {
    // The rectangle comes first because the parts below are placed against it. The root is
    // switched off before any component is added, so the screen stays hidden while it is built.
    kit::Root(root).StretchToParent();
    root.SetActive(false);
    root.SetName(ScreensNames::LEADERS);
    root.AddComponent<LeadersView>();
    // The nearest binding context for the tab colours and the hint below. The list's rows have
    // contexts of their own.
    root.AddComponent<DataBindContext>();
    auto* screen = root.AddComponent<LeadersScreen>();

    kit::AddScreenBar(&root, "leaders.title", kit::Call(screen, &LeadersScreen::Back));

    engine::GameObject* tabs = kit::AddObject("Tabs", &root, {LIST_WIDTH, TAB_HEIGHT});
    kit::PinTo(tabs, {0.5f, 1});
    // Up is positive, so a distance from the top is negated. With the pivot on the top edge, the
    // band's top lies TABS_TOP below the screen's top.
    kit::Rect(tabs).SetAnchoredPosition({0, -TABS_TOP});
    auto* switcher = tabs->AddComponent<SwitcherController>();
    // The two tabs take 2 * 360 + SPACE_S from the left and the toggle 440 from the right, which
    // leaves 240 - SPACE_S of the 1400 free between them. Wider tabs have to fit in that.
    SwitcherButton* rating =
        AddTab("RatingTab", tabs, 0, "level-4", "leaders.rating", "rating-color", "rating-switch");
    SwitcherButton* points = AddTab("PointsTab", tabs, TAB_WIDTH + Theme::SPACE_S, "points-icon",
                                    "leaders.points", "points-color", "points-switch");
    // The order is rating, then points. The toggle below shares the band but stays out of this
    // list, so it is not one of the switcher's choices.
    switcher->Buttons = {engine::Weak<SwitcherButton>(rating),
                         engine::Weak<SwitcherButton>(points)};
    screen->LeadersSwitcher = engine::Weak<SwitcherController>(switcher);

    // The toggle: a tick box with its caption; the whole band takes the tap.
    engine::GameObject* top = kit::AddObject("TopToggle", tabs, {440, TAB_HEIGHT});
    // No position is set after the pin: the default of zero leaves the toggle's right edge flush
    // with the band's.
    kit::PinTo(top, {1, 0.5f});
    auto* toggle = top->AddComponent<ToggleButton>();
    engine::Image* box =
        kit::AddIcon("Box", top, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "checkbox-off");
    kit::PinTo(box->gameObject(), {0, 0.5f});
    toggle->IconImage = engine::Weak<engine::Image>(box);
    // The unticked sprite comes first and the ticked one second; the box above starts out
    // unticked.
    toggle->Targets = {kit::ThemeSprite("checkbox-off"), kit::ThemeSprite("checkbox-on")};
    // This label is not pinned, so its offset counts from the toggle's centre. Shifting it by half
    // of ICON + SPACE_S makes up for the width it gave away: its left edge falls at -220 + ICON +
    // SPACE_S, just after the box, and its right edge at 220, the end of the toggle.
    engine::Label* caption = kit::AddLabel("Text", top, {440 - Theme::ICON - Theme::SPACE_S, 60},
                                           TOGGLE, {(Theme::ICON + Theme::SPACE_S) / 2, 0});
    kit::Bind<BindTextLocale>(caption, "leaders.from-top");

    Scroller* list =
        kit::AddList(&root, {LIST_WIDTH, LIST_HEIGHT}, LIST_TOP, LeaderItemController::TEMPLATE);
    // A child of the list but not of its viewport, so the hint neither scrolls nor gets clipped
    // with the rows.
    engine::Label* hint =
        kit::AddLabel("NoRating", list->gameObject(), {LIST_WIDTH - 2 * Theme::SPACE_L, 200}, HINT);
    kit::Bind<BindTextLocale>(hint, "leaders.empty");
    kit::Bind<BindVisible>(hint, "no-rating");
    // Hidden at first, so the board is not called empty before its data has come.
    hint->gameObject()->SetActive(false);
}

void BuildLeaderItem(engine::GameObject& root) {
    // The width is 1400 - 32 = 1368. The height comes from LeadersScreen, so the row and the
    // screen work from one number.
    kit::Root(root).SetSizeDelta({LIST_WIDTH - 32, LeadersScreen::ITEM_HEIGHT});
    root.AddComponent<LeaderItemView>();
    // Gives the row its own context, so keys such as "name" and "place" resolve to this row's data
    // and not to the screen's.
    root.AddComponent<DataBindContext>();
    auto* row = root.AddComponent<LeaderItemController>();
    auto* tap = root.AddComponent<TapButton>();
    tap->OnTap().AddListener(kit::Call(row, &LeaderItemController::GetUserInfo));

    // Added before the columns so that it lies behind them, and kept out of the layout because the
    // root's layout group would otherwise place it as the first column. It takes no taps, which
    // leaves them to the row's TapButton.
    engine::GameObject* band = kit::AddStretched("Band", &root);
    kit::KeepOutOfLayout(band);
    kit::AddShape(band, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;
    // The children left in the layout become columns in the order they are added: Place, Marks,
    // Avatar, Name, Rating. The widths 170, 144, 500 and 300 add up to 1114, which leaves 254 of
    // the 1368 for the ICON-wide marks, four SPACE_M gaps and the two SPACE_L paddings.
    kit::AddLayout<engine::HorizontalLayoutGroup>(&root, engine::ChildAlignment::MiddleLeft,
                                                  Theme::SPACE_M,
                                                  {Theme::SPACE_L, Theme::SPACE_L, 0, 0});

    engine::GameObject* highlight = kit::AddStretched("Highlight", &root);
    kit::KeepOutOfLayout(highlight);
    kit::AddShape(highlight, Theme::SPRITE_OUTLINE, Theme::ACCENT)->raycastTarget = false;
    // Bind wants a component and not an object, so the image that AddShape put there is fetched
    // again.
    kit::Bind<BindVisible>(highlight->GetComponent<engine::Image>(), "highlight");
    highlight->SetActive(false);

    kit::Bind<BindText>(kit::AddLabel("Place", &root, {170, 80}, PLACE), "place");

    // The first-place mark of each board in one slot, so the columns never shift.
    engine::GameObject* marks = kit::AddObject("Marks", &root, {Theme::ICON, Theme::ICON});
    // Both marks are centred in the slot, start hidden and have a key each, so a row without a
    // first place keeps an empty slot of the same width.
    engine::Image* topRating = kit::AddIcon("TopRating", marks, {Theme::ICON, Theme::ICON},
                                            Theme::ACCENT, Theme::SPRITE_CIRCLE);
    kit::Bind<BindVisible>(topRating, "top-rating");
    topRating->gameObject()->SetActive(false);
    engine::Image* topPoints = kit::AddIcon("TopPoints", marks, {Theme::ICON, Theme::ICON},
                                            Theme::TEXT_LIGHT, "points-icon");
    kit::Bind<BindVisible>(topPoints, "top-points");
    topPoints->gameObject()->SetActive(false);

    // The avatar's pictures and label take no taps, so a tap on it still goes to the row.
    kit::AddAvatar(&root, ROW_AVATAR);
    kit::Bind<BindText>(kit::AddLabel("Name", &root, {500, 70}, NAME), "name");
    kit::Bind<BindText>(kit::AddLabel("Rating", &root, {300, 70}, RATING), "rating");
}
