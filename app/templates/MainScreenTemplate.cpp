// "Screens/Main": the main screen. A top bar with the player's avatar and name (a tap opens the
// own profile, MainScreen::OpenProfile), the balances (taps open "Points" and "Gems") and the
// update button bound to "update-button" (MainScreen::OpenMarket); in the middle the two large
// entries "Play" and "NewGame"; below them two rows of entries to the other screens, "News"
// with its dot bound to "news" and "Contacts" with the unread badge bound to "new-messages" and
// "messages".

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ScreenParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "lobby/MainScreen.h"
#include "lobby/MainView.h"
#include "ui/AvatarController.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/FrameController.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/LevelController.h"
#include "ui/ScreensNames.h"

namespace {

// Builds the object tree of the main screen in code. The builder puts the view, the screen and the
// binding context on the root first, because the tap handlers created after them need the screen
// pointer. Small helpers create the repeated parts and attach their bindings, so names, balances,
// captions and badges are filled through string keys. The avatar is the exception: the view holds
// a weak reference to it.
constexpr float AVATAR = Theme::AVATAR_SMALL;
constexpr float BADGE = 44;
constexpr engine::Vector2 ENTRY{300, 96};
constexpr kit::TextStyle NAME{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                              true};
constexpr kit::TextStyle BALANCE{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left};

// Photo, league badge and frame, wired to the avatar widget.
AvatarController* AddAvatar(engine::GameObject* parent) {
    engine::GameObject* root = kit::AddObject("Avatar", parent, {AVATAR, AVATAR});
    engine::GameObject* photo = kit::AddStretched("Photo", root);
    auto* view = photo->AddComponent<ImageLoadView>();
    view->Image = engine::Weak<engine::RawImage>(photo->AddComponent<engine::RawImage>());
    auto* picture = photo->AddComponent<ImageLoadController>();

    engine::GameObject* frame = kit::AddObject("Frame", root, {AVATAR + 16, AVATAR + 16});
    auto* frameImage = frame->AddComponent<engine::Image>();
    frameImage->raycastTarget = false;
    auto* frameWidget = frame->AddComponent<FrameController>();

    // The badge is centred 4 in from the photo's lower right corner. Half of its 44 is 22, so it
    // hangs 18 over both edges.
    engine::GameObject* level =
        kit::AddObject("Level", root, {BADGE, BADGE}, {AVATAR / 2 - 4, -AVATAR / 2 + 4});
    level->AddComponent<engine::Image>()->raycastTarget = false;
    // The badge alone: the progress inside the league belongs to the profile.
    auto* badge = level->AddComponent<LevelController>();
    level->SetActive(false);

    auto* avatar = root->AddComponent<AvatarController>();
    avatar->Photo = engine::Weak<ImageLoadController>(picture);
    avatar->Level = engine::Weak<LevelController>(badge);
    avatar->Frame = engine::Weak<FrameController>(frameWidget);
    return avatar;
}

// An icon and a bound number; a tap opens the screen of that balance.
engine::GameObject* AddBalance(const std::string& name, engine::GameObject* bar, const char* icon,
                               engine::Color tint, const std::string& key, float x,
                               std::function<void()> click) {
    engine::GameObject* balance = kit::AddObject(name, bar, {300, Theme::ICON + 16});
    // x counts from the bar's right edge and is therefore negative. The pin comes before the
    // position, which is read against it.
    kit::PinTo(balance, {1, 0.5f});
    kit::Rect(balance).SetAnchoredPosition({x, 0});
    kit::AddShape(balance, Theme::SPRITE_BUTTON, Theme::BACKGROUND);
    balance->AddComponent<PointerClickTrigger>()->AddClick(std::move(click));
    // -150 is the left edge of the 300 wide plate, seen from its centre. The 200 wide label around
    // x = 40 runs from -60 to 140, which leaves 10 free at the right.
    kit::AddIcon("Icon", balance, {Theme::ICON - 8, Theme::ICON - 8}, tint, icon)
        ->gameObject()
        ->TransformAs<engine::RectTransform>()
        ->SetAnchoredPosition({-150 + Theme::SPACE_S + Theme::ICON / 2, 0});
    engine::Label* value = kit::AddLabel("Value", balance, {200, Theme::ICON}, BALANCE, {40, 0});
    kit::Bind<BindText>(value, key);
    return balance;
}

// key names a text in the string table, not a value like the keys given to BindText. The row's
// layout places the button, so no position is set; it is returned so that a badge can be hung on
// it.
kit::Button AddEntry(const std::string& name, engine::GameObject* row, const std::string& key,
                     std::function<void()> click) {
    kit::Button button = kit::AddButton(name, row,
                                        {.size = ENTRY,
                                         .color = Theme::SECONDARY,
                                         .caption = {Theme::TEXT_SMALL, Theme::TEXT_LIGHT},
                                         .captionInset = {Theme::SPACE_M, 0}},
                                        std::move(click));
    kit::Bind<BindTextLocale>(button.caption, key);
    return button;
}

// A red dot at the entry's top right corner, shown by the flag of key.
engine::GameObject* AddBadge(const std::string& name, engine::GameObject* entry,
                             const std::string& key) {
    // With ENTRY at 300 by 96 the centre falls at (150 - 22, 48 - 4) = (128, 44), so the dot is
    // flush with the entry's right edge and rises 18 above its top.
    engine::GameObject* badge =
        kit::AddObject(name, entry, {BADGE, BADGE}, {ENTRY.x / 2 - BADGE / 2, ENTRY.y / 2 - 4});
    kit::KeepOutOfLayout(badge);
    kit::AddShape(badge, Theme::SPRITE_CIRCLE, Theme::ERROR)->raycastTarget = false;
    // The dot starts inactive with its binding already attached, so it stays hidden until the flag
    // of key turns it on.
    kit::Bind<BindVisible>(badge->GetComponent<engine::Image>(), key);
    badge->SetActive(false);
    return badge;
}

// Five entries of 300 take 1500 of the 1800, so their four gaps fit while SPACE_M is at most 75. A
// sixth entry would use up the width before any gap.
engine::GameObject* AddEntryRow(const std::string& name, engine::GameObject* parent, float y) {
    engine::GameObject* row = kit::AddObject(name, parent, {1800, ENTRY.y}, {0, y});
    kit::AddLayout<engine::HorizontalLayoutGroup>(row, engine::ChildAlignment::MiddleCenter,
                                                  Theme::SPACE_M);
    return row;
}

}  // namespace

void BuildMainScreen(engine::GameObject& root) {
    screenkit::ScreenRoot(root);
    auto* view = root.AddComponent<MainView>();
    auto* screen = root.AddComponent<MainScreen>();
    root.AddComponent<DataBindContext>();

    // No back handler is passed here. The label lookup that follows must run before the name, the
    // balances and the update button join the bar, or it could find one of their labels instead of
    // the title.
    engine::GameObject* bar = screenkit::AddTopBar(&root, "screens.main", nullptr);
    // The title belongs to the other screens; the bar carries the player here.
    bar->GetComponentInChildren<engine::Label>(true)->gameObject()->SetActive(false);

    engine::GameObject* profile = kit::AddObject("Profile", bar, {640, Theme::TOP_BAR_HEIGHT});
    kit::PinTo(profile, {0, 0.5f});
    kit::Rect(profile).SetAnchoredPosition({Theme::SPACE_M, 0});
    profile->AddComponent<engine::HitArea>();
    profile->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(screen, &MainScreen::OpenProfile));
    AvatarController* avatar = AddAvatar(profile);
    // -320 is the left edge of the 640 wide profile, seen from its centre. The avatar starts
    // SPACE_XS after it; the 500 wide name is centred 270 past AVATAR and so starts 20 past it.
    kit::Rect(avatar->gameObject()).SetAnchoredPosition({-320 + AVATAR / 2 + Theme::SPACE_XS, 0});
    engine::Label* name =
        kit::AddLabel("Name", profile, {500, Theme::ICON}, NAME, {-320 + AVATAR + 270, 0});
    kit::Bind<BindText>(name, "name");
    view->Avatar = engine::Weak<AvatarController>(avatar);

    AddBalance("Gems", bar, "gems-icon", Theme::GEMS, "gems", -150 - Theme::SPACE_M,
               kit::Call(screen, [](MainScreen& s) { s.Screen(ScreensNames::GEMS); }));
    AddBalance("Points", bar, "points-icon", Theme::ACCENT, "points", -450 - 2 * Theme::SPACE_M,
               kit::Call(screen, [](MainScreen& s) { s.Screen(ScreensNames::POINTS); }));
    kit::Button update = kit::AddButton("Update", bar,
                                        {.size = {260, Theme::ICON + 16},
                                         .color = Theme::WARNING,
                                         .caption = {Theme::TEXT_SMALL, Theme::TEXT_LIGHT}},
                                        kit::Call(screen, &MainScreen::OpenMarket));
    kit::PinTo(update.object, {1, 0.5f});
    // The offsets go on from the balances: -150, -450, -750, each with one more SPACE_M. The extra
    // 130 is half of this button's own width.
    kit::Rect(update.object).SetAnchoredPosition({-750 - 3 * Theme::SPACE_M - 130, 0});
    kit::Bind<BindTextLocale>(update.caption, "main.update");
    kit::Bind<BindVisible>(update.object->GetComponent<engine::Image>(), "update-button");
    update.object->SetActive(false);

    engine::GameObject* content = screenkit::AddContent(&root);
    kit::Button play = kit::AddButton(
        "Play", content,
        {.size = {640, 160},
         .color = Theme::PRIMARY,
         .caption = {Theme::TEXT_TITLE, Theme::TEXT_LIGHT, engine::TextAlignment::Center, true}},
        kit::Call(screen, &MainScreen::Play));
    // Play is 160 high around 190 and covers 110 to 270. NewGame, 110 high around 30, covers -25
    // to 85, so 25 stay free between them.
    kit::Rect(play.object).SetAnchoredPosition({0, 190});
    kit::Bind<BindTextLocale>(play.caption, "main.play");
    kit::Button create =
        kit::AddButton("NewGame", content, {.size = {640, 110}, .color = Theme::ACCENT},
                       kit::Call(screen, &MainScreen::NewGame));
    kit::Rect(create.object).SetAnchoredPosition({0, 30});
    kit::Bind<BindTextLocale>(create.caption, "main.new-game");

    // The handler keeps the pointer target, not a copy of the text. Pass constants that outlive
    // the screen, such as those of ScreensNames, and not the c_str() of a temporary string.
    auto open = [screen](const char* target) {
        return kit::Call(screen, [target](MainScreen& s) { s.Screen(target); });
    };
    engine::GameObject* first = AddEntryRow("Entries", content, -160);
    kit::Button news =
        AddEntry("News", first, "screens.news", kit::Call(screen, &MainScreen::OpenNews));
    AddBadge("NewsBadge", news.object, "news");
    kit::Button contacts =
        AddEntry("Contacts", first, "screens.contacts", open(ScreensNames::CONTACTS));
    engine::GameObject* unread = AddBadge("MessagesBadge", contacts.object, "new-messages");
    // The count is a child of the dot and disappears with it. "new-messages" decides whether it
    // shows and "messages" only what it says, so the two values have to be kept in step.
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", unread,
                                               {Theme::TEXT_CAPTION, Theme::TEXT_LIGHT,
                                                engine::TextAlignment::Center, true}),
                        "messages");
    AddEntry("Leaders", first, "screens.leaders", open(ScreensNames::LEADERS));
    AddEntry("History", first, "screens.history", open(ScreensNames::HISTORY));
    AddEntry("Achievements", first, "screens.achievements", open(ScreensNames::ACHIEVEMENTS));

    // The first row ends at -160 - 48 = -208. This one is centred at -256 - SPACE_M and starts at
    // -208 - SPACE_M, so one SPACE_M lies between them.
    engine::GameObject* second =
        AddEntryRow("MoreEntries", content, -160 - ENTRY.y - Theme::SPACE_M);
    AddEntry("Shop", second, "screens.shop", open(ScreensNames::SHOP));
    AddEntry("Inventory", second, "screens.inventory", open(ScreensNames::INVENTORY));
    AddEntry("Rules", second, "screens.rules", open(ScreensNames::RULES));
    AddEntry("ListGames", second, "screens.list-games", open(ScreensNames::LIST_GAMES));
    AddEntry("Settings", second, "screens.settings", open(ScreensNames::SETTINGS));
}
