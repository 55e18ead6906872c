// The settings screen and its popups:
//   "Prefabs/Screens/Settings"  the screen "Settings": a top bar, the profile card on the left
//                               ("Avatar" with "EditAvatar" and "RemoveAvatar", the name field
//                               "Name", the player id "Rid" with "CopyId", the version "Debug"
//                               that switches the debug overlay, "Share" and "DeleteAccount"),
//                               then the game switches ("Sounds", "Vibro", "Highlight", "Bones",
//                               "Table" and the language row "Language") and the privacy
//                               switches ("Invite", "Messages", "Game", "Smileys").
//   "Prefabs/LanguagesPopup"    the language picker: "List" of "Prefabs/LanguageItem" rows.
//   "Prefabs/RatePopup"         five stars "Star0".."Star4", "DontShow" and "Support".
// A switch row is a caption and a check box whose two pictures follow its toggle's states.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/LobbyParts.h"
#include "app/templates/ScreenParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/Config.h"
#include "platform/MobileInputField.h"
#include "shop/settings/LanguagesPopupController.h"
#include "shop/settings/RatePopupController.h"
#include "shop/settings/SettingsScreen.h"
#include "ui/AvatarController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/ButtonTargets.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"
#include "ui/ToggleButton.h"

namespace {

// The profile card and the two switch columns stand side by side, parted by SPACE_L, so a wider
// CARD_WIDTH pushes both columns to the right through gameLeft in BuildSettingsScreen.
constexpr float CARD_WIDTH = 560;
constexpr float COLUMN_WIDTH = 600;
constexpr float SWITCH_HEIGHT = 112;
constexpr float SWITCH_SPACE = Theme::SPACE_S;
// What is left of a height of 1080 under the top bar, with a SPACE_L margin above and below. The
// switch columns use it too, so their top and bottom edges line up with the card's.
constexpr float CARD_HEIGHT = 1080 - Theme::TOP_BAR_HEIGHT - 2 * Theme::SPACE_L;
constexpr float SIDE_BUTTON = 480;

constexpr kit::TextStyle ROW_CAPTION{Theme::TEXT_SMALL, Theme::TEXT_LIGHT,
                                     engine::TextAlignment::Left};
constexpr kit::TextStyle SECTION{Theme::TEXT_SMALL, Theme::ACCENT, engine::TextAlignment::Left,
                                 true};
constexpr kit::TextStyle CARD_TEXT{Theme::TEXT_SMALL, Theme::TEXT_LIGHT};
constexpr kit::TextStyle CARD_MUTED{Theme::TEXT_CAPTION, Theme::TEXT_MUTED};
constexpr kit::TextStyle NAME{Theme::TEXT_BODY, Theme::TEXT_DARK};

// An object whose centre lies `at` from the top-left corner of its parent.
engine::GameObject* FromTopLeft(engine::GameObject* object, engine::Vector2 at) {
    // PinTo comes first to set the corner; the pivot then goes back to the centre, so `at` names
    // the middle whatever the object's size. Y grows upward, so places below the corner are
    // negative: an object 100 high that starts 20 below the top edge takes y = -20 - 50 = -70.
    kit::PinTo(object, {0, 1});
    auto& rect = kit::Rect(object);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(at);
    return object;
}

// A column of switch rows under a section caption.
engine::GameObject* AddColumn(const std::string& name, engine::GameObject* content, float left,
                              const char* titleKey) {
    engine::GameObject* column = kit::AddObject(name, content, {COLUMN_WIDTH, CARD_HEIGHT});
    // Half the size is added to turn the wanted edges into a centre: the column's left edge falls
    // on `left` and its top edge SPACE_L below the content's top.
    FromTopLeft(column, {left + COLUMN_WIDTH / 2, -Theme::SPACE_L - CARD_HEIGHT / 2});
    auto* layout = kit::AddLayout<engine::VerticalLayoutGroup>(
        column, engine::ChildAlignment::UpperCenter, SWITCH_SPACE);
    // The group places its children but leaves their sizes alone, so the caption keeps its height
    // of 56 and each row its SWITCH_HEIGHT. The game column, the fuller one, takes 56 + 6 * 112 =
    // 728 plus six gaps of SWITCH_SPACE; check that sum against CARD_HEIGHT before adding a row.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    lobbykit::AddCaption("Section", column, {COLUMN_WIDTH, 56}, SECTION, titleKey);
    return column;
}

// The band of one row: its shape and its caption.
engine::GameObject* AddBand(const std::string& name, engine::GameObject* column,
                            const char* captionKey) {
    engine::GameObject* row = kit::AddObject(name, column, {COLUMN_WIDTH, SWITCH_HEIGHT});
    kit::AddShape(row, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    // The caption is 600 - 180 = 420 wide, which leaves the right end of the row for AddSwitch's
    // box of 120 and the margins.
    engine::Label* caption =
        lobbykit::AddCaption("Caption", row, {COLUMN_WIDTH - 180, 80}, ROW_CAPTION, captionKey);
    kit::PinTo(caption->gameObject(), {0, 0.5f});
    kit::Rect(caption->gameObject()).SetAnchoredPosition({Theme::SPACE_M, 0});
    return row;
}

// A switch row; isOnFirst: state 0 is the "on" picture (the settings that store 0 for on).
engine::Weak<ToggleButton> AddSwitch(const std::string& name, engine::GameObject* column,
                                     const char* captionKey, bool isOnFirst) {
    engine::GameObject* row = AddBand(name, column, captionKey);
    engine::GameObject* box = kit::AddObject("Toggle", row, {120, SWITCH_HEIGHT});
    kit::PinTo(box, {1, 0.5f});
    kit::Rect(box).SetAnchoredPosition({-Theme::SPACE_S, 0});
    // The toggle sits on the box and not on the row, unlike the language row, whose whole band
    // takes the tap.
    auto* toggle = box->AddComponent<ToggleButton>();
    engine::Image* icon = kit::AddIcon("Icon", box, {72, 72}, Theme::ACCENT, "checkbox-off");
    toggle->IconImage = engine::Weak<engine::Image>(icon);
    auto on = kit::ThemeSprite("checkbox-on"), off = kit::ThemeSprite("checkbox-off");
    // The toggle's state picks the entry: with isOnFirst, state 0 shows checkbox-on and state 1
    // checkbox-off; without it the order is reversed. The wrong flag would show the opposite of
    // the stored setting.
    toggle->Targets = isOnFirst ? std::vector{on, off} : std::vector{off, on};
    // A weak handle, because the box holds the component; the controller that stores the handle
    // does not keep it alive.
    return engine::Weak<ToggleButton>(toggle);
}

// A button with a caption from the string table, in a type small enough for every language.
engine::GameObject* AddKeyButton(const std::string& name, engine::GameObject* parent,
                                 const char* key, engine::Vector2 size, engine::Color color,
                                 std::function<void()> click) {
    kit::Button button = kit::AddButton(
        name, parent,
        {.size = size,
         .color = color,
         .caption = {Theme::TEXT_SMALL, Theme::TEXT_LIGHT, engine::TextAlignment::Center, true}},
        std::move(click));
    // AddButton was given a text style but no words; this binding supplies them from the key.
    kit::Bind<BindTextLocale>(button.caption, key);
    return button.object;
}

// A button of the profile card.
engine::GameObject* AddCardButton(const std::string& name, engine::GameObject* card,
                                  const char* key, engine::Color color, float y,
                                  std::function<void()> click) {
    engine::GameObject* button = AddKeyButton(
        name, card, key, {SIDE_BUTTON, Theme::BUTTON_HEIGHT - 12}, color, std::move(click));
    // y is the button's centre measured from the card's top edge, so callers pass the top of a
    // slot less half its height.
    FromTopLeft(button, {CARD_WIDTH / 2, y});
    return button;
}

// Lays the card out from the top by fixed sums, with no layout group to move its parts, so a
// changed height must be carried into the sums after it. Taps and edits go to the controller,
// while the id, the version and the debug hint come back by key through the bindings.
void BuildProfileCard(engine::GameObject* content, SettingsScreen* controller) {
    engine::GameObject* card = kit::AddObject("Profile", content, {CARD_WIDTH, CARD_HEIGHT});
    FromTopLeft(card, {Theme::SPACE_L + CARD_WIDTH / 2, -Theme::SPACE_L - CARD_HEIGHT / 2});
    kit::AddShape(card, Theme::SPRITE_PANEL, Theme::BACKGROUND_LIGHT);

    AvatarController* avatar = lobbykit::AddAvatar(card, Theme::AVATAR_BIG);
    // The avatar has a slot 256 high, so its centre lies 128 below the margin. Moving it 40 to the
    // left makes room for the two round buttons.
    FromTopLeft(avatar->gameObject(), {CARD_WIDTH / 2 - 40, -Theme::SPACE_L - 128});
    engine::GameObject* edit = kit::AddButton("EditAvatar", card,
                                              {.size = {Theme::ICON + 24, Theme::ICON + 24},
                                               .color = Theme::SECONDARY,
                                               .sprite = Theme::SPRITE_CIRCLE,
                                               .captionInset = {200, 200}},
                                              kit::Call(controller, &SettingsScreen::EditAvatar))
                                   .object;
    kit::AddIcon("Icon", edit, {48, 48}, Theme::TEXT_LIGHT, "add-icon");
    // This button and RemoveAvatar stand evenly about the avatar's centre line at 128: one at 60,
    // which is 68 above it, the other at 196, which is 68 below.
    FromTopLeft(edit, {CARD_WIDTH / 2 + 160, -Theme::SPACE_L - 60});
    engine::GameObject* remove =
        kit::AddButton("RemoveAvatar", card,
                       {.size = {Theme::ICON + 24, Theme::ICON + 24},
                        .color = Theme::ERROR,
                        .sprite = Theme::SPRITE_CIRCLE,
                        .captionInset = {200, 200}},
                       kit::Call(controller, &SettingsScreen::RemoveAvatar))
            .object;
    kit::AddIcon("Icon", remove, {40, 40}, Theme::TEXT_LIGHT, Theme::SPRITE_CLOSE);
    FromTopLeft(remove, {CARD_WIDTH / 2 + 160, -Theme::SPACE_L - 196});

    // The name: the native field draws over it on a phone; the engine's field stands in.
    engine::GameObject* field = kit::AddObject("Name", card, {SIDE_BUTTON, 96});
    // From the top: the margin, the avatar's slot of 256, another margin, then half of the field's
    // own 96.
    FromTopLeft(field, {CARD_WIDTH / 2, -Theme::SPACE_L - 256 - Theme::SPACE_L - 48});
    kit::AddShape(field, Theme::SPRITE_PANEL_SMALL, Theme::PANEL);
    engine::Label* text = kit::AddStretchedLabel("Text", field, NAME);
    engine::Label* placeholder = kit::AddStretchedLabel(
        "Placeholder", field, {Theme::TEXT_BODY, Theme::TEXT_MUTED, engine::TextAlignment::Center});
    kit::Bind<BindTextLocale>(placeholder, "settings.name-placeholder");
    auto* input = field->AddComponent<engine::TextInput>();
    input->lineType = engine::TextInput::LineType::SingleLine;
    input->characterLimit = 24;
    // Both labels are made before the input because it is handed their objects: one for the typed
    // name, one for the hint in an empty field.
    input->SetTextComponent(text->gameObject());
    input->SetPlaceholder(placeholder->gameObject());
    // Both listeners hold a weak handle and lock it on each call, so an event that arrives after
    // the controller is gone does nothing instead of reaching a dead object.
    input->onValueChanged.AddListener(
        [weak = engine::Weak<SettingsScreen>(controller)](const std::string& value) {
            if (auto self = weak.Lock())
                self->OnNameChange(value);
        });
    input->onEndEdit.AddListener(
        [weak = engine::Weak<SettingsScreen>(controller)](const std::string& value) {
            if (auto self = weak.Lock()) {
                // The order matters to the controller's state: the final text is handed over first
                // and UpdateName runs after it. During typing only OnNameChange runs, so the two
                // similar names must not be swapped.
                self->OnNameChanged(value);
                self->UpdateName();
            }
        });
    auto* native = field->AddComponent<MobileInputField>();
    native->ReturnKey = MobileInputField::ReturnKeyType::Done;

    // From here on y is the top edge of the next slot and not a centre. A part of height h goes at
    // y - h / 2, then y drops by h plus SPACE_S. The id row, 72 high, is thus centred at y - 36
    // and followed by a step of 72 + SPACE_S.
    float y = -Theme::SPACE_L - 256 - Theme::SPACE_L - 96 - Theme::SPACE_L;
    engine::GameObject* rid = kit::AddObject("Rid", card, {SIDE_BUTTON, 72});
    FromTopLeft(rid, {CARD_WIDTH / 2, y - 36});
    // The text is 480 - 96 = 384 wide and the copy button starts at 480 - 72 = 408, so a long id
    // has a gap of 24 before the button.
    engine::Label* ridText =
        kit::AddLabel("Text", rid, {SIDE_BUTTON - 96, 72},
                      {Theme::TEXT_SMALL, Theme::TEXT_LIGHT, engine::TextAlignment::Left});
    kit::PinTo(ridText->gameObject(), {0, 0.5f});
    kit::Bind<BindText>(ridText, "rid");
    engine::GameObject* copy = kit::AddObject("CopyId", rid, {72, 72});
    kit::PinTo(copy, {1, 0.5f});
    kit::AddShape(copy, Theme::SPRITE_CIRCLE, Theme::SECONDARY);
    copy->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &SettingsScreen::CopyRID));
    kit::AddIcon("Icon", copy, {40, 40}, Theme::TEXT_LIGHT, Theme::SPRITE_OUTLINE);

    y -= 72 + Theme::SPACE_S;
    // The slot is 88 high and y - 44 is its middle. The button's real height is set in
    // AddCardButton from BUTTON_HEIGHT, so these numbers have to follow when that constant
    // changes.
    AddCardButton("Share", card, "settings.share", Theme::PRIMARY, y - 44,
                  kit::Call(controller, &SettingsScreen::OpenShare));
    y -= 88 + Theme::SPACE_S;
    AddCardButton("DeleteAccount", card, "settings.delete-account", Theme::ERROR, y - 44,
                  kit::Call(controller, &SettingsScreen::DeleteUser));

    // The version; a tap on it switches the debug overlay, whose hint shows under it.
    engine::GameObject* debug = kit::AddObject("Debug", card, {SIDE_BUTTON, 84});
    // Hung from the card's bottom edge and not from y, so changes above leave it in place and only
    // alter the space between.
    kit::PinTo(debug, {0.5f, 0});
    kit::Rect(debug).SetAnchoredPosition({0, Theme::SPACE_S});
    // This object has no picture of its own, so the HitArea gives a tap something to land on
    // across both lines.
    debug->AddComponent<engine::HitArea>();
    debug->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &SettingsScreen::ToggleDebug));
    // Within the height of 84, from -42 to 42, the version covers -1 to 41 and the hint -40 to -4,
    // so the lines do not overlap.
    kit::Bind<BindText>(kit::AddLabel("Version", debug, {SIDE_BUTTON, 42}, CARD_TEXT, {0, 20}),
                        "version");
    kit::Bind<BindText>(kit::AddLabel("Hint", debug, {SIDE_BUTTON, 36}, CARD_MUTED, {0, -22}),
                        "debug-text");
}

// Uses the same band as the switches, but the trigger sits on the row itself and the value is
// shown as text and a flag.
void BuildLanguageRow(engine::GameObject* column, SettingsScreen* controller) {
    engine::GameObject* row = AddBand("Language", column, "settings.language");
    row->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &SettingsScreen::ChangeLanguage));
    engine::Label* name =
        kit::AddLabel("Value", row, {240, 80},
                      {Theme::TEXT_BODY, Theme::ACCENT, engine::TextAlignment::Right, true});
    kit::PinTo(name->gameObject(), {1, 0.5f});
    // 72 is the flag's width of 56 plus a gap of 16, so the right-aligned name ends just before
    // the flag. That space stays reserved when the flag is hidden.
    kit::Rect(name->gameObject()).SetAnchoredPosition({-Theme::SPACE_M - 72, 0});
    kit::Bind<BindText>(name, "language");
    engine::Image* flag = kit::AddIcon("Flag", row, {56, 56}, Theme::TEXT_LIGHT);
    kit::PinTo(flag->gameObject(), {1, 0.5f});
    kit::Rect(flag->gameObject()).SetAnchoredPosition({-Theme::SPACE_M, 0});
    kit::Bind<BindImage>(flag, "flag");
    kit::Bind<BindVisible>(flag, "flag-visible");
    // Disabled at build time, so no empty picture shows before the "flag-visible" binding has a
    // value.
    flag->SetEnabled(false);
}

// A popup's shade, panel and title from the string table.
engine::GameObject* PopupPanel(engine::GameObject& root, CustomPopupView* view,
                               engine::Vector2 size, const char* titleKey) {
    kit::Root(root).StretchToParent();
    root.AddComponent<DataBindContext>();
    // The shade is added before the panel so that the panel lies over it.
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, size);
    // The title is placed from the panel's middle: up half the height, then down by the margin and
    // half of its own 80. For a panel 1048 high that gives 524 - SPACE_L - 40 = 484 - SPACE_L.
    engine::Label* title = kit::AddLabel("Title", panel, {size.x - 2 * Theme::SPACE_L, 80},
                                         kit::HEADER, {0, size.y / 2 - Theme::SPACE_L - 40});
    kit::Bind<BindTextLocale>(title, titleKey);
    // The view receives its two parts here, so the caller has to add it to root before calling
    // PopupPanel.
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    return panel;
}

}  // namespace

// Works in the order the parts need each other: the root is switched off first, the controller
// exists before the bar and the card bind calls to it, and the finished toggles are handed to it
// at the end.
void BuildSettingsScreen(engine::GameObject& root) {
    screenkit::ScreenRoot(root);
    root.AddComponent<SettingsView>();
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<SettingsScreen>();
    kit::AddFill(kit::AddStretched("Background", &root), Theme::BACKGROUND);
    lobbykit::AddTopBar(&root, "screens.settings", kit::Call(controller, &SettingsScreen::Back));
    engine::GameObject* content = screenkit::AddContent(&root);
    BuildProfileCard(content, controller);

    // With a margin m, the game column starts at 560 + 2m and the privacy column, one column and
    // one margin further, at 1160 + 3m.
    const float gameLeft = Theme::SPACE_L + CARD_WIDTH + Theme::SPACE_L;
    engine::GameObject* game = AddColumn("GameColumn", content, gameLeft, "settings.game");
    // The last argument must match how the setting is stored: these first three hold 0 for on,
    // while Bones, Table and the privacy switches hold 0 for off.
    controller->SoundsToggle = AddSwitch("Sounds", game, "settings.sounds", true);
    controller->VibroToggle = AddSwitch("Vibro", game, "settings.vibro", true);
    controller->HighlightToggle = AddSwitch("Highlight", game, "settings.highlight", true);
    controller->BonesToggle = AddSwitch("Bones", game, "settings.bones", false);
    controller->TableToggle = AddSwitch("Table", game, "settings.table", false);
    BuildLanguageRow(game, controller);

    engine::GameObject* privacy = AddColumn(
        "PrivacyColumn", content, gameLeft + COLUMN_WIDTH + Theme::SPACE_L, "settings.privacy");
    controller->InviteToggle = AddSwitch("Invite", privacy, "settings.friends", false);
    controller->MessagesToggle = AddSwitch("Messages", privacy, "settings.messages", false);
    controller->GameToggle = AddSwitch("Game", privacy, "settings.games", false);
    controller->SmileysToggle = AddSwitch("Smileys", privacy, "settings.smileys", false);
}

void BuildLanguagesPopup(engine::GameObject& root) {
    auto* view = root.AddComponent<LanguagesPopupView>();
    root.AddComponent<LanguagesPopupController>();
    // Tall enough for every offered language without scrolling.
    engine::GameObject* panel = PopupPanel(root, view, {760, 1048}, "languages.title");
    engine::GameObject* area = kit::AddStretched("Area", panel);
    kit::Rect(area).SetOffsetMin({Theme::SPACE_L, Theme::SPACE_S});
    // The top inset clears the title: the margin, the title's 80 and a gap of SPACE_XS. It repeats
    // the measures used in PopupPanel and must change with them.
    kit::Rect(area).SetOffsetMax({-Theme::SPACE_L, -(Theme::SPACE_L + 80 + Theme::SPACE_XS)});
    Scroller* list = lobbykit::AddList(area, LanguagesPopupController::ROW_TEMPLATE);
    // The rows touch, and the visible gap comes from BuildLanguageItem, whose card is inset by
    // SPACE_XS / 2 at the top and bottom. Two neighbouring cards thus stand SPACE_XS apart, and
    // spacing set here would add to that.
    list->ItemSpacing = 0;
    list->FontColor = Theme::TEXT_MUTED;
}

// Builds one row of the language list. The root has the full ITEM_HEIGHT and takes the tap, so a
// tap in the gap between two cards still selects a language; the smaller card inside only shows
// it.
void BuildLanguageItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({680, LanguagesPopupController::ITEM_HEIGHT});
    // Both anchors meet at the top centre, so the size set above is the row's real size, and with
    // the pivot there too its position is that of its top edge.
    kit::Rect(&root).SetAnchors({0.5f, 1}, {0.5f, 1});
    kit::Rect(&root).SetPivot({0.5f, 1});
    root.AddComponent<engine::HitArea>();
    root.AddComponent<DataBindContext>();
    root.AddComponent<LanguageItemView>();
    auto* controller = root.AddComponent<LanguageItemController>();
    root.AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &LanguageItemController::Select));
    // The card leaves a gap to the next row.
    engine::GameObject* card = kit::AddStretched("Card", &root);
    kit::Rect(card).SetOffsetMin({0, Theme::SPACE_XS / 2});
    kit::Rect(card).SetOffsetMax({0, -Theme::SPACE_XS / 2});
    // The card and the badge take no raycasts, which leaves the tap to the root's HitArea.
    kit::AddShape(card, Theme::SPRITE_PANEL_SMALL, Theme::PANEL_BORDER)->raycastTarget = false;
    engine::GameObject* badge = kit::AddObject("Code", card, {96, 64});
    kit::PinTo(badge, {0, 0.5f});
    kit::Rect(badge).SetAnchoredPosition({Theme::SPACE_M, 0});
    kit::AddShape(badge, Theme::SPRITE_BUTTON, Theme::SECONDARY)->raycastTarget = false;
    kit::Bind<BindText>(kit::AddStretchedLabel("Text", badge,
                                               {Theme::TEXT_CAPTION, Theme::TEXT_LIGHT,
                                                engine::TextAlignment::Center, true}),
                        "code");
    // As large as the badge and added after the code text, so it covers the code when
    // "icon-visible" shows it; while it is disabled the code is seen instead.
    engine::Image* icon = kit::AddIcon("Icon", badge, {96, 64}, Theme::TEXT_LIGHT);
    kit::Bind<BindImage>(icon, "icon");
    kit::Bind<BindVisible>(icon, "icon-visible");
    icon->SetEnabled(false);
    engine::Label* title =
        kit::AddLabel("Title", card, {480, 80},
                      {Theme::TEXT_BODY, Theme::TEXT_DARK, engine::TextAlignment::Left, true});
    kit::PinTo(title->gameObject(), {0, 0.5f});
    // The badge's margin, its width of 96 and one more margin, so the title starts clear of it.
    kit::Rect(title->gameObject()).SetAnchoredPosition({Theme::SPACE_M + 96 + Theme::SPACE_M, 0});
    kit::Bind<BindText>(title, "title");
}

void BuildRatePopup(engine::GameObject& root) {
    auto* view = root.AddComponent<RatePopupView>();
    auto* controller = root.AddComponent<RatePopupController>();
    // The controller holds both pictures so that it can choose one for each star; the icons below
    // start from radio-off.
    controller->EnabledIcon = kit::ThemeSprite("radio-on");
    controller->DisabledIcon = kit::ThemeSprite("radio-off");
    engine::GameObject* panel = PopupPanel(root, view, {Theme::DIALOG_WIDTH, 620}, "rate.title");
    lobbykit::AddCaption("Text", panel, {Theme::DIALOG_WIDTH - 2 * Theme::SPACE_L, 60}, kit::BODY,
                         "rate.text", {0, 170});
    for (int i = 0; i < RatePopupController::STARS; ++i) {
        // i - 2 centres five stars: x runs -320, -160, 0, 160, 320, and the step of 160 leaves 24
        // between stars 136 wide. The 2 is fixed, so a different STARS would need another middle.
        engine::GameObject* star =
            kit::AddObject("Star" + std::to_string(i), panel, {136, 136}, {(i - 2) * 160.0f, 30});
        star->AddComponent<engine::HitArea>();
        // i is captured by value because the tap comes after the loop has ended; the leftmost star
        // passes 0 and the rightmost 4.
        star->AddComponent<PointerClickTrigger>()->AddClick(
            kit::Call(controller, [i](RatePopupController& c) { c.Rate(i); }));
        engine::Image* icon = kit::AddIcon("Icon", star, {112, 112}, Theme::ACCENT, "radio-off");
        // The number in the key ties the picture to the same star that the tap reports, so
        // "star-3" belongs to Rate(3).
        kit::Bind<BindImage>(icon, "star-" + std::to_string(i));
    }
    // Centred at -240 and 240, buttons 440 wide cover -460 to -20 and 20 to 460, which leaves 40
    // between them.
    constexpr engine::Vector2 BUTTON{440, Theme::BUTTON_HEIGHT - 12};
    kit::Rect(AddKeyButton("DontShow", panel, "rate.dont-show", BUTTON, Theme::SECONDARY,
                           kit::Call(controller, &RatePopupController::DontShow)))
        .SetAnchoredPosition({-240, -200});
    kit::Rect(AddKeyButton("Support", panel, "rate.support", BUTTON, Theme::PRIMARY,
                           kit::Call(controller, &RatePopupController::SendToSupport)))
        .SetAnchoredPosition({240, -200});
    // 310 is half of the panel's height of 620, so it must change along with the size passed to
    // PopupPanel.
    kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide),
                        {Theme::DIALOG_WIDTH / 2 - Theme::SPACE_L, 310 - Theme::SPACE_L});
}

void RegisterSettingsTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(SettingsScreen::TEMPLATE, BuildSettingsScreen);
    resources.RegisterTemplate(LanguagesPopupController::TEMPLATE, BuildLanguagesPopup);
    resources.RegisterTemplate(LanguagesPopupController::ROW_TEMPLATE, BuildLanguageItem);
    // This name is read from the configuration when the function runs, so the value must be in
    // place by then; the other three names are constants of their controllers.
    resources.RegisterTemplate(Config().RatePopup, BuildRatePopup);
}
