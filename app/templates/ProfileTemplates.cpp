// The achievements screen and the profile popup.
//   "Prefabs/Screens/Achievements"  the menu screen "Achievements": the top bar and the list of
//                                   "Prefabs/AchievementItem" rows.
//   "Prefabs/AchievementItem"       one achievement: the stage icon ("LocalIcon" or
//                                   "RemoteIcon"), "Title", the count "Current" or the "Done"
//                                   mark, the progress "Fill" and the bar "Stages" of
//                                   "Prefabs/StageItem" markers.
//   "Prefabs/ProfilePopup"          one player: "Avatar", "Name", "Rating", the nine league
//                                   segments "League{i}", the statistics, the strips "Assets"
//                                   and "Achievements" of "Prefabs/ProfileAssetItem" and
//                                   "Prefabs/ProfileAchievementItem" cells with their empty
//                                   hints, and the action buttons.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "shop/achievements/AchievementItemController.h"
#include "shop/achievements/AchievementsScreen.h"
#include "shop/achievements/StagesController.h"
#include "shop/profile/ProfileItems.h"
#include "shop/profile/ProfilePopupController.h"
#include "ui/AvatarController.h"
#include "ui/BindColor.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"

namespace {

// Creates the object trees of the achievements list and the profile popup, with one builder
// function for each template, and registers the builders under their template names. While a tree
// is built, its controllers and views are added and some get weak references to the parts they
// drive; other parts are reached through binding keys such as "title" or "rating". Some builders
// load further templates while they run: an achievement row loads the stage marker, and the popup
// loads the cells of its two strips. Those templates have to be registered before the row or the
// popup is built.
constexpr float LIST_WIDTH = 1400;
constexpr float LIST_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;
constexpr float LIST_HEIGHT = 1080 - LIST_TOP - Theme::SPACE_M;
constexpr float ROW_WIDTH = LIST_WIDTH - 32;
constexpr float ROW_ICON = 160;
// The bar starts one SPACE_L to the right of the icon: 160 for the icon plus a SPACE_L on either
// side of it. BAR_WIDTH then comes to 1368 - 160 - 2 * SPACE_L - 2 * SPACE_XL, so the bar ends 2 *
// SPACE_XL short of the row's right edge.
constexpr float BAR_LEFT = Theme::SPACE_L + ROW_ICON + Theme::SPACE_L;
constexpr float BAR_WIDTH = ROW_WIDTH - BAR_LEFT - 2 * Theme::SPACE_XL;
constexpr float STAGE = 44;
constexpr float CELL = ProfilePopupController::ITEM_WIDTH;

constexpr kit::TextStyle ROW_TITLE{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                                   true};
constexpr kit::TextStyle ROW_COUNT{Theme::TEXT_HEADER, Theme::ACCENT, engine::TextAlignment::Right,
                                   true};
constexpr kit::TextStyle STAGE_VALUE{Theme::TEXT_CAPTION, Theme::TEXT_LIGHT};
constexpr kit::TextStyle NAME{Theme::TEXT_HEADER, Theme::TEXT_DARK, engine::TextAlignment::Left,
                              true};
constexpr kit::TextStyle RATING{Theme::TEXT_BODY, Theme::TEXT_MUTED, engine::TextAlignment::Left};
constexpr kit::TextStyle SECTION{Theme::TEXT_SMALL, Theme::TEXT_MUTED, engine::TextAlignment::Left,
                                 true};
constexpr kit::TextStyle STAT_VALUE{Theme::TEXT_BODY, Theme::TEXT_DARK,
                                    engine::TextAlignment::Center, true};
constexpr kit::TextStyle STAT_CAPTION{Theme::TEXT_CAPTION, Theme::TEXT_MUTED};
constexpr kit::TextStyle HINT{Theme::TEXT_SMALL, Theme::TEXT_MUTED};
constexpr kit::TextStyle BADGE{Theme::TEXT_CAPTION, Theme::TEXT_LIGHT,
                               engine::TextAlignment::Center, true};
constexpr kit::TextStyle SEGMENT{Theme::TEXT_CAPTION * 0.8f, Theme::TEXT_DARK};

// Pins the object to a point of its parent, given in fractions from the lower left corner, and
// then sets the offset from there: {0, 1} with {340, -20} means 340 to the right of the upper left
// corner and 20 below it. The pin has to come first, since the offset is read against it.
engine::GameObject* Place(engine::GameObject* object, engine::Vector2 point, engine::Vector2 at) {
    kit::PinTo(object, point);
    kit::Rect(object).SetAnchoredPosition(at);
    return object;
}

// The local sprite and the remote picture of a stage icon, one shown at a time.
void AddStageIcon(engine::GameObject* well, float size) {
    kit::AddIconPair(well, {size, size}, Theme::ACCENT, Theme::TEXT_MUTED);
}

// A strip of cells scrolled sideways, covering its parent.
Scroller* AddStrip(const std::string& name, engine::GameObject* parent, const char* cellTemplate) {
    engine::GameObject* strip = kit::AddStretched(name, parent);
    // Catches drags that begin between the cells or on cell pictures that ignore raycasts.
    strip->AddComponent<engine::HitArea>();
    engine::GameObject* viewport = kit::AddStretched("Viewport", strip);
    viewport->AddComponent<engine::RectMask>();
    engine::GameObject* content = engine::CreateUIObject("Content", viewport);
    // The content is as high as the viewport and starts with no width. Its anchors and pivot lie
    // on the left edge, so any width given to it grows to the right and the first cell keeps its
    // place.
    kit::Rect(content).SetAnchors({0, 0}, {0, 1});
    kit::Rect(content).SetPivot({0, 0.5f});
    kit::Rect(content).SetSizeDelta({0, 0});
    auto* scroll = strip->AddComponent<engine::ScrollView>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    auto* scroller = strip->AddComponent<Scroller>();
    scroller->Type = 1;
    // The cell template is fetched while the strip is being built, so it has to be registered by
    // then.
    scroller->RowTemplate = engine::Engine::Current().resources().LoadTemplate(cellTemplate);
    scroller->IsPullTop = scroller->IsPullBottom = scroller->IsPullLeft = scroller->IsPullRight =
        false;
    scroller->TopPadding = scroller->BottomPadding = 0;
    scroller->LeftPadding = scroller->RightPadding = static_cast<int>(Theme::SPACE_S);
    scroller->ItemSpacing = static_cast<int>(Theme::SPACE_S);
    scroller->FontColor = Theme::TEXT_MUTED;
    return scroller;
}

// A section of the popup: its caption above a well holding the strip and the empty hint.
Scroller* AddSection(engine::GameObject* panel, const std::string& name, const std::string& caption,
                     const std::string& hintKey, const std::string& hintFlag, const char* cell,
                     engine::Vector2 at, float width) {
    // The caption takes 44 at the top and the well 152 at the bottom, which leaves 4 of the 200
    // between them. name also forms the names of the parts: "Assets" gives the section
    // "AssetsSection", the strip "Assets" and the hint "AssetsEmpty".
    engine::GameObject* section = kit::AddObject(name + "Section", panel, {width, 200});
    Place(section, {0, 1}, at);
    engine::Label* title = kit::AddLabel("Caption", section, {width, 44}, SECTION);
    Place(title->gameObject(), {0, 1}, {0, 0});
    kit::Bind<BindTextLocale>(title, caption);
    engine::GameObject* well = kit::AddObject("Well", section, {width, 152});
    Place(well, {0, 0}, {0, 0});
    kit::AddShape(well, Theme::SPRITE_PANEL_SMALL, Theme::PANEL_BORDER);
    Scroller* strip = AddStrip(name, well, cell);
    // Added after the strip, so the hint lies over it. It starts inactive and follows hintFlag, so
    // that flag has to be set while the list is empty and cleared once it has cells.
    engine::Label* hint = kit::AddStretchedLabel(name + "Empty", well, HINT);
    kit::Bind<BindTextLocale>(hint, hintKey);
    kit::Bind<BindVisible>(hint, hintFlag);
    hint->gameObject()->SetActive(false);
    return strip;
}

// A statistic: the bound value over its caption.
void AddStat(engine::GameObject* parent, const std::string& name, const std::string& key,
             const std::string& caption, float x) {
    // The value takes the upper 100 and the caption the lower 40 of the 150, so 10 stay free
    // between them. x is the distance from the parent's left edge to the left edge of this 200
    // wide block.
    engine::GameObject* stat = kit::AddObject(name, parent, {200, 150});
    Place(stat, {0, 0.5f}, {x, 0});
    engine::Label* value = kit::AddLabel("Value", stat, {200, 100}, STAT_VALUE);
    Place(value->gameObject(), {0.5f, 1}, {0, 0});
    kit::Bind<BindText>(value, key);
    engine::Label* text = kit::AddLabel("Caption", stat, {200, 40}, STAT_CAPTION);
    Place(text->gameObject(), {0.5f, 0}, {0, 0});
    kit::Bind<BindTextLocale>(text, caption);
}

// Makes one action button whose visibility follows flag. It starts inactive, so an action shows
// only after its flag has been set, and a hidden one takes no room in the row's layout.
engine::GameObject* AddAction(engine::GameObject* parent, const std::string& name,
                              const std::string& captionKey, const std::string& flag,
                              engine::Color color, std::function<void()> click) {
    kit::Button button = kit::AddButton(
        name, parent, {.size = {400, Theme::BUTTON_HEIGHT}, .color = color}, std::move(click));
    kit::Bind<BindTextLocale>(button.caption, captionKey);
    kit::Bind<BindVisible>(button.object->GetComponent<engine::Image>(), flag);
    button.object->SetActive(false);
    return button.object;
}

// ---- the achievements screen ------------------------------------------------------------------

void BuildAchievementsScreen(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    // The root goes inactive before its view, context and screen are added, so they join an object
    // that is not shown yet.
    root.SetActive(false);
    root.SetName(ScreensNames::ACHIEVEMENTS);
    root.AddComponent<AchievementsView>();
    root.AddComponent<DataBindContext>();
    auto* screen = root.AddComponent<AchievementsScreen>();
    kit::AddScreenBar(&root, "screens.achievements", kit::Call(screen, &AchievementsScreen::Back));
    kit::AddList(&root, {LIST_WIDTH, LIST_HEIGHT}, LIST_TOP, AchievementItemController::TEMPLATE);
}

void BuildStageItem(engine::GameObject& root) {
    // The marker's centre stands on the bar; its value hangs under it, inside the marker.
    constexpr float WIDTH = 160, HEIGHT = STAGE + 40;
    // HEIGHT is 44 + 40 = 84: the circle takes the top 44 and the 36 high value the bottom, with 4
    // between them.
    kit::Root(root).SetSizeDelta({WIDTH, HEIGHT});
    kit::Rect(&root).SetAnchors({0, 0.5f}, {0, 0.5f});
    // Puts the pivot at the centre of the circle: 22 below the top of 84 is 1 - 22 / 84, about
    // 0.738 of the height. As the anchor is the middle of the parent's left edge, the marker's x
    // is the distance from that edge to the circle's centre.
    kit::Rect(&root).SetPivot({0.5f, 1 - STAGE / 2 / HEIGHT});
    auto* item = root.AddComponent<StageItem>();
    // The marker begins in its disabled look, with the disabled colour and no tick. StageItem gets
    // references to the circle, the tick and the value because these parts carry no binding keys.
    engine::Image* icon = kit::AddIcon("Icon", &root, {STAGE, STAGE}, StageItem::DISABLED_COLOR,
                                       Theme::SPRITE_CIRCLE);
    Place(icon->gameObject(), {0.5f, 1}, {0, 0});
    item->Icon = engine::Weak<engine::Image>(icon);
    engine::GameObject* done =
        kit::AddIcon("DoneIcon", icon->gameObject(), {STAGE * 0.6f, STAGE * 0.6f}, Theme::TEXT_DARK,
                     "ok-icon")
            ->gameObject();
    done->SetActive(false);
    item->DoneIcon = done->WeakThis();
    engine::Label* value = kit::AddLabel("Value", &root, {WIDTH, 36}, STAGE_VALUE);
    Place(value->gameObject(), {0.5f, 0}, {0, 0});
    item->ValueText = engine::Weak<engine::Label>(value);
}

void BuildAchievementItem(engine::GameObject& root) {
    // The row is 16 lower than ITEM_HEIGHT, so rows set out in steps of ITEM_HEIGHT have 16 free
    // between them.
    kit::Root(root).SetSizeDelta({ROW_WIDTH, AchievementsScreen::ITEM_HEIGHT - 16});
    root.AddComponent<DataBindContext>();
    auto* view = root.AddComponent<AchievementItemView>();
    root.AddComponent<AchievementItemController>();
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;

    engine::GameObject* well = Place(kit::AddObject("IconWell", &root, {ROW_ICON, ROW_ICON}),
                                     {0, 0.5f}, {Theme::SPACE_L, 0});
    kit::AddShape(well, Theme::SPRITE_CIRCLE, Theme::BACKGROUND)->raycastTarget = false;
    AddStageIcon(well, ROW_ICON - 32);

    // The title's box ends at ROW_WIDTH - 2 * SPACE_XL - 300 and the 300 wide count starts at
    // ROW_WIDTH - SPACE_XL - 300, so one SPACE_XL keeps them apart.
    engine::Label* title = kit::AddLabel("Title", &root, {BAR_WIDTH - 300, 64}, ROW_TITLE);
    Place(title->gameObject(), {0, 1}, {BAR_LEFT, -Theme::SPACE_M});
    kit::Bind<BindText>(title, "title");
    engine::Label* current = kit::AddLabel("Current", &root, {300, 64}, ROW_COUNT);
    Place(current->gameObject(), {1, 1}, {-Theme::SPACE_XL, -Theme::SPACE_M});
    kit::Bind<BindText>(current, "current");
    // The mark stands in the same corner as the count, and only the mark has a visibility flag. To
    // keep them from overlapping, "current" has to be empty while "done" is set.
    engine::Image* done = kit::AddIcon("Done", &root, {64, 64}, Theme::SUCCESS, "ok-icon");
    Place(done->gameObject(), {1, 1}, {-Theme::SPACE_XL, -Theme::SPACE_M});
    kit::Bind<BindVisible>(done, "done");
    done->gameObject()->SetActive(false);

    // The bar: its ground, the fill over it and the markers over both.
    engine::GameObject* bar = kit::AddObject("Bar", &root, {BAR_WIDTH, 20});
    Place(bar, {0, 0.5f}, {BAR_LEFT, -10});
    kit::AddShape(bar, Theme::SPRITE_BUTTON, Theme::BACKGROUND)->raycastTarget = false;
    engine::GameObject* fillObject = kit::AddStretched("Fill", bar);
    engine::Image* fill = kit::AddFill(fillObject, Theme::ACCENT);
    fill->raycastTarget = false;
    // The object covers the whole bar and only its drawn part follows the fill amount: 0.5 colours
    // half of BAR_WIDTH. It starts at 0, so a new row shows no progress until the amount is set
    // through FillerImage.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->SetFillAmount(0);
    view->FillerImage = engine::Weak<engine::Image>(fill);
    // Added to the bar after the fill, so the markers are drawn over it. It has the same extent as
    // the bar, so a marker's offset in it is a distance along the bar.
    engine::GameObject* stages = kit::AddStretched("Stages", bar);
    auto* controller = stages->AddComponent<StagesController>();
    controller->StagePrefab =
        engine::Engine::Current().resources().LoadTemplate(StageItem::TEMPLATE);
}

// ---- the profile popup ------------------------------------------------------------------------

void BuildProfileAssetItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({CELL, CELL});
    // Anchor and pivot both lie on the left edge at half height, so a cell's x is the distance
    // from its parent's left edge to its own.
    kit::Rect(&root).SetAnchors({0, 0.5f}, {0, 0.5f});
    kit::Rect(&root).SetPivot({0, 0.5f});
    root.AddComponent<DataBindContext>();
    root.AddComponent<ProfileAssetItemView>();
    root.AddComponent<ProfileAssetItemController>();
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::PANEL)->raycastTarget = false;
    kit::Bind<BindImage>(kit::AddIcon("Icon", &root, {CELL - 24, CELL - 24}, Theme::TEXT_LIGHT),
                         "icon");
    // The plate sits 4 in from the lower right corner. The number is its child, so the single flag
    // "counter" shows or hides both.
    engine::GameObject* counter =
        Place(kit::AddObject("Counter", &root, {72, 40}), {1, 0}, {-4, 4});
    kit::AddShape(counter, Theme::SPRITE_BUTTON, Theme::ACCENT);
    kit::Bind<BindVisible>(counter->GetComponent<engine::Image>(), "counter");
    counter->SetActive(false);
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", counter, BADGE), "count");
}

void BuildProfileAchievementItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({CELL, CELL});
    kit::Rect(&root).SetAnchors({0, 0.5f}, {0, 0.5f});
    kit::Rect(&root).SetPivot({0, 0.5f});
    root.AddComponent<DataBindContext>();
    root.AddComponent<ProfileAchievementItemView>();
    root.AddComponent<ProfileAchievementItemController>();
    // The medal shows even where the atlas has no picture of the achievement.
    kit::AddShape(&root, Theme::SPRITE_CIRCLE, Theme::ACCENT)->raycastTarget = false;
    // "ok-icon" is the sprite the medal starts with; the binding to "icon" can put the
    // achievement's own picture in its place.
    kit::Bind<BindImage>(
        kit::AddIcon("Icon", &root, {CELL - 56, CELL - 56}, Theme::TEXT_LIGHT, "ok-icon"), "icon");
    engine::GameObject* counter =
        Place(kit::AddObject("Counter", &root, {96, 40}), {0.5f, 0}, {0, 0});
    kit::AddShape(counter, Theme::SPRITE_BUTTON, Theme::SECONDARY);
    kit::Bind<BindVisible>(counter->GetComponent<engine::Image>(), "counter");
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", counter, BADGE), "count");
}

void BuildProfilePopup(engine::GameObject& root) {
    constexpr float WIDTH = 1560, HEIGHT = 1040;
    constexpr float LEFT = 340;  // where the right column starts
    // The right column runs from 340 to 1560 - SPACE_L, which makes it 1220 - SPACE_L wide.
    constexpr float RIGHT_WIDTH = WIDTH - LEFT - Theme::SPACE_L;
    auto* controller = root.AddComponent<ProfilePopupController>();
    auto* view = root.AddComponent<ProfilePopupView>();
    kit::Root(root).StretchToParent();
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, {WIDTH, HEIGHT});
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    // The context sits on the panel and not on the root as in the screens, so a bound part has to
    // be placed somewhere under the panel.
    panel->AddComponent<DataBindContext>();
    Place(kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide)), {1, 1},
          {-Theme::SPACE_M, -Theme::SPACE_M});

    // The player.
    AvatarController* avatar = kit::AddAvatar(panel, Theme::AVATAR_BIG);
    Place(avatar->gameObject(), {0, 1}, {Theme::SPACE_L, -Theme::SPACE_L});
    engine::Label* name = kit::AddLabel("Name", panel, {RIGHT_WIDTH - 100, 80}, NAME);
    Place(name->gameObject(), {0, 1}, {LEFT, -Theme::SPACE_L});
    kit::Bind<BindText>(name, "name");
    engine::Label* rating = kit::AddLabel("Rating", panel, {RIGHT_WIDTH, 56}, RATING);
    // The rating starts 84 below the top of the name: 80 for the name and 4 of space. The next
    // offsets follow on: the leagues at 84 + 56 + 20 = 160 and the statistics at 160 + 64 + 26 =
    // 250. They are plain numbers, so a changed height means adjusting those below it.
    Place(rating->gameObject(), {0, 1}, {LEFT, -Theme::SPACE_L - 84});
    kit::Bind<BindText>(rating, "rating");

    // The league bar: nine segments, lit up to the player's league.
    engine::GameObject* leagues = kit::AddObject("Leagues", panel, {RIGHT_WIDTH, 64});
    Place(leagues, {0, 1}, {LEFT, -Theme::SPACE_L - 160});
    engine::GameObject* well = kit::AddStretched("Well", leagues);
    kit::AddShape(well, Theme::SPRITE_BUTTON, Theme::BACKGROUND)->raycastTarget = false;
    const int count = Config().MaxLeaguesCount;
    const float segment =
        (RIGHT_WIDTH - Theme::SPACE_XS * static_cast<float>(count - 1)) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        // The index counts from 0 and ties the parts of a segment together. For i = 3 the object
        // is "League3", the colour key and the icon's sprite are both "level-3", and the text key
        // is "level-3-percent". The code that sets these values has to count from 0 as well.
        const std::string index = std::to_string(i);
        engine::GameObject* piece = kit::AddObject("League" + index, leagues, {segment, 56});
        Place(piece, {0, 0.5f},
              {Theme::SPACE_XS + (segment + Theme::SPACE_XS) * static_cast<float>(i), 0});
        // Lit segments are white on the dark well, the others a faint trace of it.
        engine::Image* shape = kit::AddShape(piece, Theme::SPRITE_BUTTON, Theme::TEXT_LIGHT);
        shape->raycastTarget = false;
        kit::Bind<BindColor>(shape, "level-" + index)->Target =
            engine::Weak<engine::Graphic>(shape);
        // c_str() points into a temporary string that lives until the end of this statement, so
        // AddIcon must not keep the pointer after it returns.
        engine::Image* badge =
            kit::AddIcon("Icon", piece, {40, 40}, Theme::TEXT_LIGHT, ("level-" + index).c_str());
        Place(badge->gameObject(), {0, 0.5f}, {Theme::SPACE_XS, 0});
        engine::Label* percent = kit::AddLabel("Percent", piece, {segment - 56, 40}, SEGMENT);
        Place(percent->gameObject(), {1, 0.5f}, {-Theme::SPACE_XS, 0});
        kit::Bind<BindText>(percent, "level-" + index + "-percent");
    }

    // The statistics under the avatar's column and beside it.
    engine::GameObject* stats = kit::AddObject("Stats", panel, {RIGHT_WIDTH, 150});
    Place(stats, {0, 1}, {LEFT, -Theme::SPACE_L - 250});
    kit::AddShape(stats, Theme::SPRITE_PANEL_SMALL, Theme::PANEL_BORDER)->raycastTarget = false;
    // Each 200 wide statistic is centred in a quarter of the width. If SPACE_L were 40,
    // RIGHT_WIDTH would be 1180 and a column 295, and the third block would start at 2 * 295 +
    // 47.5 = 637.5.
    const float column = RIGHT_WIDTH / 4;
    AddStat(stats, "Wins", "wins", "profile.wins", column * 0 + (column - 200) / 2);
    AddStat(stats, "Loses", "loses", "profile.loses", column * 1 + (column - 200) / 2);
    AddStat(stats, "Win", "win", "profile.win", column * 2 + (column - 200) / 2);
    AddStat(stats, "Lose", "lose", "profile.lose", column * 3 + (column - 200) / 2);

    const float sectionWidth = WIDTH - 2 * Theme::SPACE_L;
    // A section is 200 high, so this one covers 470 to 670 below the panel's top and the next,
    // from 680, ends at 880. That leaves 160 of the 1040 for the actions, so SPACE_L +
    // BUTTON_HEIGHT has to stay within 160.
    Scroller* assets =
        AddSection(panel, "Assets", "profile.assets", "profile.assets-empty", "assets-text",
                   ProfileAssetItemController::TEMPLATE, {Theme::SPACE_L, -470}, sectionWidth);
    Scroller* achievements =
        AddSection(panel, "Achievements", "profile.achievements", "profile.achievements-empty",
                   "achievements-text", ProfileAchievementItemController::TEMPLATE,
                   {Theme::SPACE_L, -680}, sectionWidth);
    // The strips have no binding key, so the controller reaches them through these references.
    controller->ListAssets = engine::Weak<Scroller>(assets);
    controller->ListAchievements = engine::Weak<Scroller>(achievements);

    // The actions: those that do not fit the player stay hidden, the rest line up centred.
    engine::GameObject* actions = kit::AddObject("Actions", panel, {WIDTH, Theme::BUTTON_HEIGHT});
    Place(actions, {0.5f, 0}, {0, Theme::SPACE_L});
    kit::AddLayout<engine::HorizontalLayoutGroup>(actions, engine::ChildAlignment::MiddleCenter,
                                                  Theme::SPACE_M);
    // The order of these calls is the order in the row. Each action has a flag of its own, so
    // several can show at once.
    AddAction(actions, "RequestButton", "profile.request", "request-button", Theme::PRIMARY,
              kit::Call(controller, &ProfilePopupController::Request));
    AddAction(actions, "ChatButton", "profile.chat", "chat-button", Theme::PRIMARY,
              kit::Call(controller, &ProfilePopupController::Chat));
    AddAction(actions, "GiftButton", "profile.gift", "gift-button", Theme::GEMS,
              kit::Call(controller, &ProfilePopupController::Gift));
    AddAction(actions, "ComplaintButton", "profile.complaint", "complaint-button", Theme::ERROR,
              kit::Call(controller, &ProfilePopupController::Complaint));
    AddAction(actions, "HistoryButton", "profile.history", "history-button", Theme::SECONDARY,
              kit::Call(controller, &ProfilePopupController::History));
}

}  // namespace

// The names are the same constants that the builders load by, so a name and its lookup cannot
// drift apart. The popup's name comes from Config(), which therefore has to be ready before this
// is called.
void RegisterProfileTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(StageItem::TEMPLATE, BuildStageItem);
    resources.RegisterTemplate(AchievementItemController::TEMPLATE, BuildAchievementItem);
    resources.RegisterTemplate(AchievementsScreen::TEMPLATE, BuildAchievementsScreen);
    resources.RegisterTemplate(ProfileAssetItemController::TEMPLATE, BuildProfileAssetItem);
    resources.RegisterTemplate(ProfileAchievementItemController::TEMPLATE,
                               BuildProfileAchievementItem);
    resources.RegisterTemplate(Config().ProfilePopup(), BuildProfilePopup);
}
