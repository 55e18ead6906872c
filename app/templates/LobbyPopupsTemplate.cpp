// The lobby's popups, each a full-screen shade "Shadow" behind a panel "Panel":
//   "Prefabs/FiltersPopup"      title, the bet range "BetSlider" between "min" and "max", the
//                               filter groups "Players", "Types", "Privacy", "Speed", "Blitz",
//                               "Full" and "ApplyButton", which closes it with a result
//   "Prefabs/PasswordPopup"     four code places ("value-{n}" on "place-{n}"), the digit keys
//                               "Key0" ... "Key9", "EraseKey" and "DoneKey"
//   "Prefabs/InviteToGamePopup" the inviter ("Avatar", "name"), the table ("type", "players",
//                               "speed", "private", "bet", "blitz"), "AcceptButton" and "Close"
//   "InvitesListPopup"          the friends "List" of "Prefabs/InviteContactItem" rows, the
//                               prompt "no-contacts" and "ShareButton"
//   "Prefabs/InviteContactItem" avatar, "name" and the invite button "InviteButton" ("icon")

#include <string>
#include <vector>

#include "app/templates/LobbyParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "lobby/tables/FiltersPopupController.h"
#include "lobby/tables/FiltersPopupView.h"
#include "lobby/tables/InviteContactItemController.h"
#include "lobby/tables/InviteContactItemView.h"
#include "lobby/tables/InviteToGamePopupController.h"
#include "lobby/tables/InviteToGamePopupView.h"
#include "lobby/tables/InvitesListPopupController.h"
#include "lobby/tables/InvitesListPopupView.h"
#include "lobby/tables/PasswordPopupController.h"
#include "lobby/tables/PasswordPopupView.h"
#include "ui/AvatarController.h"
#include "ui/BindColor.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/GroupButton.h"
#include "ui/GroupController.h"
#include "ui/Scroller.h"
#include "ui/TwinSlider.h"

namespace {

// For popups built with dark = false; the dark panels use lobbykit::TITLE, whose text is light.
constexpr kit::TextStyle DARK_TITLE{Theme::TEXT_HEADER, Theme::TEXT_DARK,
                                    engine::TextAlignment::Center, true};

// The shade and a panel of that size, wired to the view; a dark panel for the choice rows.
template <class View>
engine::GameObject* AddPopupFrame(engine::GameObject& root, engine::Vector2 size, bool dark) {
    // View must offer ShadowImage and Panel, which are filled in below. The controller is not
    // added here: each builder adds its own after this returns, because its buttons need that
    // pointer.
    kit::Root(root).StretchToParent();
    auto* view = root.AddComponent<View>();
    root.AddComponent<DataBindContext>();
    // The shade is made before the panel, so as the earlier sibling it is drawn behind it.
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddObject("Panel", &root, size);
    if (dark) {
        kit::AddShape(panel, Theme::SPRITE_PANEL, Theme::BACKGROUND_LIGHT);
        kit::AddDropShadow(panel);
    } else {
        kit::AddCard(panel);
    }
    // The view gets weak references; the object tree owns the shade and the panel.
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    return panel;
}

// ---- filters ----

constexpr float FILTER_WIDTH = 1560;
// The bet row and the six group rows take 7 x 100 = 700 units plus six gaps, in a column 760 high.
// Adding a row or raising this means checking the column and panel heights too.
constexpr float FILTER_ROW = 100;
// Shared by the bet row and the group rows, so their captions line up in one column.
constexpr float FILTER_LABEL = 320;

// One filter: a caption on the left and a row of pills on the right, joined in a GroupController.
// With isLiteral the choices are shown as they are; otherwise they are string-table keys. The
// returned group belongs to the row's "Controls" object, so callers keep only a weak reference.
GroupController* AddGroupRow(const std::string& name, engine::GameObject* column,
                             const std::string& key, const std::vector<std::string>& choices,
                             bool isLiteral) {
    engine::GameObject* row = kit::AddObject(name, column, {FILTER_WIDTH - 120, FILTER_ROW});
    // Positions count from the row's centre. The row is 1560 - 120 = 1440 wide, so the caption's
    // centre is at -720 + 160 = -560 and its left edge meets the row's.
    lobbykit::AddCaption("Label", row, {FILTER_LABEL, FILTER_ROW}, lobbykit::LIGHT_LEFT, key,
                         {-(FILTER_WIDTH - 120) / 2 + FILTER_LABEL / 2, 0});
    // What the caption leaves, less one gap: 1440 - 320 = 1120 minus SPACE_M. The centre below
    // puts the right edge of this area at +720, the end of the row.
    float width = FILTER_WIDTH - 120 - FILTER_LABEL - Theme::SPACE_M;
    engine::GameObject* controls = kit::AddObject("Controls", row, {width, FILTER_ROW},
                                                  {(FILTER_WIDTH - 120) / 2 - width / 2, 0});
    kit::AddLayout<engine::HorizontalLayoutGroup>(controls, engine::ChildAlignment::MiddleLeft,
                                                  Theme::SPACE_S);
    auto* group = controls->AddComponent<GroupController>();
    // Three choices of 300 take 900 plus two gaps; two of 360 take 720 plus one. A fourth choice
    // would need 1200, more than the area holds.
    float choice = choices.size() > 2 ? 300 : 360;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* button = lobbykit::AddChoice<GroupButton>("Choice" + std::to_string(i), controls,
                                                        choices[i], choice, isLiteral);
        // Pushed in the order of choices, so a button's index in the group equals its index in
        // that list. Reordering the captions changes what an index means to the controller.
        group->Buttons.push_back(engine::Weak<GroupButton>(button));
    }
    return group;
}

// One of the two handles of the bet range. It stretches over the shared track and has only a
// handle, with no fill or line of its own, because the track draws those once for both. The range
// is not set here; the TwinSlider on the track holds the common settings.
engine::Slider* AddHandleSlider(const std::string& name, engine::GameObject* track) {
    engine::GameObject* object = kit::AddStretched(name, track);
    engine::GameObject* handle = kit::AddObject("Handle", object, {56, 56});
    // The handle stays a raycast target, unlike the line and the filler, so it can be grabbed.
    kit::AddShape(handle, Theme::SPRITE_CIRCLE, Theme::TEXT_LIGHT);
    kit::AddDropShadow(handle);
    auto* slider = object->AddComponent<engine::Slider>();
    slider->SetWholeNumbers(true);
    slider->SetHandleRect(handle);
    return slider;
}

}  // namespace

void BuildFiltersPopup(engine::GameObject& root) {
    // Builds the frame first, as the controller's groups and slider below are all placed inside
    // its panel.
    engine::GameObject* panel = AddPopupFrame<FiltersPopupView>(root, {FILTER_WIDTH, 1000}, true);
    auto* controller = root.AddComponent<FiltersPopupController>();
    lobbykit::AddCaption("Title", panel, {1200, 90}, lobbykit::TITLE, "lobby.filters-title",
                         {0, 440});
    // A lambda is used because OnButtonClick takes an argument here, which a plain member pointer
    // could not supply.
    kit::AddCloseButton(
        panel, kit::Call(controller, [](FiltersPopupController& c) { c.OnButtonClick(0); }),
        {FILTER_WIDTH / 2 - 60, 440});

    // The column spans -380 to +380 inside a panel reaching from -500 to +500, which leaves bands
    // for the title at +440 and the button at -430. Rows appear in the order they are added.
    engine::GameObject* column = kit::AddObject("Rows", panel, {FILTER_WIDTH - 120, 760}, {0, 0});
    kit::AddLayout<engine::VerticalLayoutGroup>(column, engine::ChildAlignment::MiddleCenter,
                                                Theme::SPACE_XS);

    // The bet row is laid out by hand, since it holds a slider and two bound numbers instead of
    // pills. From the row's centre, "min" spans -420 to -260, the track -200 to 440 and "max" 480
    // to 640.
    engine::GameObject* bet = kit::AddObject("Bet", column, {FILTER_WIDTH - 120, FILTER_ROW});
    lobbykit::AddCaption("Label", bet, {FILTER_LABEL, FILTER_ROW}, lobbykit::LIGHT_LEFT,
                         "lobby.bet", {-(FILTER_WIDTH - 120) / 2 + FILTER_LABEL / 2, 0});
    // The object name and the binding tag are the same word here, but it is the tag that ties the
    // label to the data.
    kit::Bind<BindText>(kit::AddLabel("min", bet, {160, FILTER_ROW}, lobbykit::LIGHT, {-340, 0}),
                        "min");
    engine::GameObject* track = kit::AddObject("BetSlider", bet, {640, 56}, {120, 0});
    // The hit area covers the full 56 of height, while the drawn line is 16 high and takes no
    // pointer events.
    track->AddComponent<engine::HitArea>();
    engine::GameObject* line = kit::AddObject("Track", track, {640, 16});
    kit::AddShape(line, Theme::SPRITE_BUTTON, Theme::BACKGROUND)->raycastTarget = false;
    // Made after the line and before the two sliders, so it is drawn over the line and under both
    // handles.
    engine::GameObject* filler = kit::AddObject("Filler", track, {640, 16});
    engine::Image* fillerImage = kit::AddShape(filler, Theme::SPRITE_BUTTON, Theme::ACCENT);
    fillerImage->raycastTarget = false;
    engine::Slider* one = AddHandleSlider("One", track);
    engine::Slider* two = AddHandleSlider("Two", track);
    // Joins the two sliders into one range. It is given both of them and the filler image, so all
    // three must exist by now.
    auto* twin = track->AddComponent<TwinSlider>();
    twin->SliderOne = engine::Weak<engine::Slider>(one);
    twin->SliderTwo = engine::Weak<engine::Slider>(two);
    twin->Filler = engine::Weak<engine::Image>(fillerImage);
    twin->Color = Theme::ACCENT;
    twin->IsWholeNumbers = true;
    // An initial maximum only; with whole numbers it leaves just the steps up to 1 until another
    // is set.
    twin->Max = 1;
    // Taken from the controller's constant, so the slider and the controller work with the same
    // border.
    twin->Border = FiltersPopupController::BET_BORDER;
    kit::Bind<BindText>(kit::AddLabel("max", bet, {160, FILTER_ROW}, lobbykit::LIGHT, {560, 0}),
                        "max");
    // A weak reference: the track object owns the slider, and the controller must lock it before
    // use.
    controller->BetSlider = engine::Weak<TwinSlider>(twin);

    // Each group goes to its own controller field. Players is the one row with literal captions,
    // since its choices are plain numbers; the others pass string-table keys and false.
    controller->PlayersGroup = engine::Weak<GroupController>(
        AddGroupRow("Players", column, "lobby.players", {"2", "3", "4"}, true));
    controller->TypeGroup = engine::Weak<GroupController>(AddGroupRow(
        "Types", column, "lobby.type", {"lobby.type-0", "lobby.type-1", "lobby.type-2"}, false));
    controller->PrivateGroup = engine::Weak<GroupController>(AddGroupRow(
        "Privacy", column, "lobby.privacy", {"lobby.private-off", "lobby.private-on"}, false));
    controller->SpeedGroup = engine::Weak<GroupController>(AddGroupRow(
        "Speed", column, "lobby.speed", {"lobby.speed-normal", "lobby.speed-fast"}, false));
    controller->BlitzGroup = engine::Weak<GroupController>(
        AddGroupRow("Blitz", column, "game.blitz", {"lobby.blitz-off", "lobby.blitz-on"}, false));
    controller->FullGroup = engine::Weak<GroupController>(
        AddGroupRow("Full", column, "lobby.full", {"lobby.full-free", "lobby.full-full"}, false));

    // Placed on the panel and not in the column, so the layout group does not move it.
    lobbykit::AddTextButton(
        "ApplyButton", panel, "buttons.ok", {420, Theme::BUTTON_HEIGHT}, Theme::PRIMARY,
        kit::Call(controller, [](FiltersPopupController& c) { c.OnButtonClick(0); }), {0, -430});
}

void BuildPasswordPopup(engine::GameObject& root) {
    engine::GameObject* panel = AddPopupFrame<PasswordPopupView>(root, {900, 900}, false);
    auto* controller = root.AddComponent<PasswordPopupController>();
    lobbykit::AddCaption("Title", panel, {800, 80}, DARK_TITLE, "lobby.code-title", {0, 375});

    // With four places of 120 the row takes 480 plus three gaps, centred in 640.
    engine::GameObject* places = kit::AddObject("Places", panel, {640, 140}, {0, 240});
    kit::AddLayout<engine::HorizontalLayoutGroup>(places, engine::ChildAlignment::MiddleCenter,
                                                  Theme::SPACE_M);
    // Counts from 1, because the number becomes part of the binding tags: "place-1" and "value-1"
    // for the first. The controller's data must use the same numbering.
    for (int n = 1; n <= PasswordPopupController::CODE_LENGTH; ++n) {
        std::string index = std::to_string(n);
        engine::GameObject* place = kit::AddObject("Place" + index, places, {120, 140});
        kit::AddShape(place, Theme::SPRITE_PANEL_SMALL, Theme::PANEL_BORDER)->raycastTarget = false;
        engine::Image* mark =
            kit::AddIcon("place-" + index, place, {48, 48}, PasswordPopupController::VISIBLE_COLOR,
                         Theme::SPRITE_CIRCLE);
        // Replaces the tint just given to AddIcon, so a place starts muted; after that the
        // "place-n" binding sets the colour.
        mark->color = Theme::TEXT_MUTED;
        // The binder is told which graphic to tint through Target, here the mark itself.
        kit::Bind<BindColor>(mark, "place-" + index)->Target = engine::Weak<engine::Graphic>(mark);
        // The digit fills the whole place and is added after the mark, so it is drawn over it.
        kit::Bind<BindText>(kit::AddStretchedLabel("value-" + index, place,
                                                   {Theme::TEXT_TITLE, Theme::TEXT_DARK,
                                                    engine::TextAlignment::Center, true}),
                            "value-" + index);
    }

    // The width is exactly three keys and two gaps: 3 x 200 + 2 x 30 = 660. Four rows of 116 with
    // gaps of 14 take 506 of the 520.
    engine::GameObject* keys = kit::AddObject("Keys", panel, {660, 520}, {0, -130});
    constexpr float KEY_W = 200, KEY_H = 116, GAP = 30;
    // Centre of a key, counted from the middle of the pad. Columns 0 to 2 give x = -230, 0 and
    // 230; rows 0 to 3 give y = 195, 65, -65 and -195, so row 0 is the top one.
    auto at = [&](int column, int row) {
        return engine::Vector2{(column - 1) * (KEY_W + GAP),
                               1.5f * (KEY_H + 14) - row * (KEY_H + 14)};
    };
    // Digits 1 to 9 fill three rows from the top left, and 0 takes the middle of the fourth. For
    // 5, column (5 - 1) % 3 = 1 and row (5 - 1) / 3 = 1, which is the centre of the second row, at
    // (0, 65).
    for (int digit = 0; digit <= 9; ++digit) {
        int column = digit == 0 ? 1 : (digit - 1) % 3;
        int row = digit == 0 ? 3 : (digit - 1) / 3;
        // The handler captures digit by value, since it runs long after the loop has ended.
        kit::Button key = kit::AddButton(
            "Key" + std::to_string(digit), keys,
            {.size = {KEY_W, KEY_H},
             .color = Theme::SECONDARY,
             .sprite = Theme::SPRITE_PANEL_SMALL,
             .caption = {Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Center,
                         true}},
            kit::Call(controller, [digit](PasswordPopupController& c) { c.SetNumber(digit); }));
        // Set directly as text, as digits need no string-table entry.
        key.caption->SetText(std::to_string(digit));
        kit::Rect(key.object).SetAnchoredPosition(at(column, row));
    }
    // Takes the bottom left corner, at (-230, -195), which the digit loop leaves free.
    kit::Button erase = kit::AddButton(
        "EraseKey", keys,
        {.size = {KEY_W, KEY_H}, .color = Theme::TEXT_MUTED, .sprite = Theme::SPRITE_PANEL_SMALL},
        kit::Call(controller, &PasswordPopupController::Clear));
    erase.caption->SetText("<");
    kit::Rect(erase.object).SetAnchoredPosition(at(0, 3));
    // Takes the bottom right corner, at (230, -195), the other place the digits leave free.
    kit::Button done = kit::AddButton(
        "DoneKey", keys,
        {.size = {KEY_W, KEY_H}, .color = Theme::PRIMARY, .sprite = Theme::SPRITE_PANEL_SMALL},
        kit::Call(controller, &PasswordPopupController::Done));
    kit::Bind<BindTextLocale>(done.caption, "buttons.ok");
    kit::Rect(done.object).SetAnchoredPosition(at(2, 3));
}

void BuildInviteToGamePopup(engine::GameObject& root) {
    engine::GameObject* panel = AddPopupFrame<InviteToGamePopupView>(root, {1100, 760}, false);
    auto* controller = root.AddComponent<InviteToGamePopupController>();
    // The controller gets both sprites of each pair up front, so it can pick one for an invite
    // without looking them up. The icons below start with the normal speed and the not-private
    // sprite.
    controller->SpeedNormal = kit::ThemeSprite("speed-icon");
    controller->SpeedFast = kit::ThemeSprite("speed-fast-icon");
    controller->PrivateOn = kit::ThemeSprite("private-icon");
    controller->PrivateOff = kit::ThemeSprite("private-no-icon");
    lobbykit::AddCaption("Title", panel, {900, 80}, DARK_TITLE, "lobby.invite-title", {0, 310});
    kit::AddCloseButton(panel, kit::Call(controller, &InviteToGamePopupController::Hide),
                        {500, 310});

    // Three quarters of the big avatar size, placed left of the name and the invite text, which
    // both start at x = -160.
    controller->Avatar = engine::Weak<AvatarController>(
        lobbykit::AddAvatar(panel, Theme::AVATAR_BIG * 0.75f, {-360, 110}));
    // 560 wide and centred at 120, so it spans -160 to 400; the line under it uses the same width
    // and centre to keep the left edges aligned.
    kit::Bind<BindText>(
        kit::AddLabel("name", panel, {560, 100},
                      {Theme::TEXT_HEADER, Theme::TEXT_DARK, engine::TextAlignment::Left, true},
                      {120, 150}),
        "name");
    lobbykit::AddCaption("Invites", panel, {560, 60},
                         {Theme::TEXT_SMALL, Theme::TEXT_MUTED, engine::TextAlignment::Left},
                         "lobby.invite-text", {120, 80});

    // The strip of table details. The layout group places its direct children in the order they
    // are added, so moving a block below changes the order on screen.
    engine::GameObject* info = kit::AddObject("Table", panel, {980, 150}, {0, -110});
    kit::AddShape(info, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;
    kit::AddLayout<engine::HorizontalLayoutGroup>(info, engine::ChildAlignment::MiddleCenter,
                                                  Theme::SPACE_L);
    kit::Bind<BindImage>(
        kit::AddIcon("type", info, {Theme::ICON_LARGE * 0.8f, Theme::ICON_LARGE * 0.8f},
                     Theme::ACCENT, "type-0-icon"),
        "type");
    // A stretched label takes its size from its parent, so this object gives the seat count a
    // fixed slot of 150 in the strip.
    engine::GameObject* seats = kit::AddObject("Seats", info, {150, Theme::ICON});
    kit::Bind<BindText>(kit::AddStretchedLabel("players", seats,
                                               {Theme::TEXT_HEADER, Theme::TEXT_LIGHT,
                                                engine::TextAlignment::Center, true}),
                        "players");
    kit::Bind<BindImage>(
        kit::AddIcon("speed", info, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "speed-icon"),
        "speed");
    kit::Bind<BindImage>(
        kit::AddIcon("private", info, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "private-no-icon"),
        "private");
    // Groups the points icon and the amount, so the layout treats them as a single item 260 wide
    // and the two keep their distance.
    engine::GameObject* bet = kit::AddObject("Bet", info, {260, Theme::ICON});
    kit::AddIcon("PointsIcon", bet, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "points-icon");
    // Child(0) is the icon only because it was the first thing added to this object; adding
    // something before it would move the wrong child.
    kit::Rect(bet->Child(0)).SetAnchoredPosition({-98, 0});
    // 180 wide and centred at 40, it spans -50 to 130, ending at the right edge of the 260 slot.
    kit::Bind<BindText>(
        kit::AddLabel("bet", bet, {180, Theme::ICON}, lobbykit::LIGHT_LEFT, {40, 0}), "bet");
    engine::GameObject* blitz = kit::AddObject("blitz", info, {180, 64});
    kit::AddShape(blitz, Theme::SPRITE_BUTTON, Theme::ERROR)->raycastTarget = false;
    lobbykit::AddCaption("Text", blitz, {160, 64}, lobbykit::SMALL_LIGHT, "game.blitz");
    // The binder is attached to the pill's Image, so this must come after AddShape, which adds it.
    // The tag hides or shows the pill with its caption.
    kit::Bind<BindVisible>(blitz->GetComponent<engine::Image>(), "blitz");

    lobbykit::AddTextButton(
        "AcceptButton", panel, "lobby.invite-accept", {460, Theme::BUTTON_HEIGHT}, Theme::PRIMARY,
        kit::Call(controller, &InviteToGamePopupController::AcceptInvite), {0, -290});
}

void BuildInviteContactItem(engine::GameObject& root) {
    // The row takes its size from the parent it is placed under, so no height is fixed here.
    kit::Root(root).StretchToParent();
    auto* controller = root.AddComponent<InviteContactItemController>();
    root.AddComponent<InviteContactItemView>();
    root.AddComponent<DataBindContext>();
    engine::GameObject* band = kit::AddStretched("Band", &root);
    // The offsets inset the band from the row's edges: the minimum is the lower left corner and
    // goes inward with positive values, the maximum is the upper right and needs negative ones.
    // This leaves a visible gap between neighbouring rows.
    kit::Rect(band).SetOffsetMin({Theme::SPACE_M, Theme::SPACE_XS});
    kit::Rect(band).SetOffsetMax({-Theme::SPACE_M, -Theme::SPACE_XS});
    // The background takes no pointer events, so a touch on it reaches whatever lies behind the
    // row.
    kit::AddShape(band, Theme::SPRITE_PANEL, Theme::BACKGROUND)->raycastTarget = false;
    // Avatar, name and invite button are placed from left to right in the order they are added
    // below.
    kit::AddLayout<engine::HorizontalLayoutGroup>(
        band, engine::ChildAlignment::MiddleLeft, Theme::SPACE_L,
        {Theme::SPACE_L, Theme::SPACE_L, Theme::SPACE_XS, Theme::SPACE_XS});
    controller->Avatar =
        engine::Weak<AvatarController>(lobbykit::AddAvatar(band, Theme::AVATAR_SMALL * 1.4f));
    kit::Bind<BindText>(kit::AddLabel("name", band, {640, 100}, lobbykit::LIGHT_LEFT), "name");
    engine::GameObject* invite =
        kit::AddObject("InviteButton", band, {Theme::ICON_LARGE, Theme::ICON_LARGE});
    // The circle keeps taking pointer events, since the click trigger sits on the same object.
    kit::AddShape(invite, Theme::SPRITE_CIRCLE, Theme::PRIMARY);
    invite->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &InviteContactItemController::Invite));
    // Shows the default icon until the "icon" binding supplies another, which lets the button
    // change its picture for each contact.
    kit::Bind<BindImage>(kit::AddIcon("icon", invite, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT,
                                      InviteContactItemController::DEFAULT_ICON),
                         "icon");
}

void BuildInvitesListPopup(engine::GameObject& root) {
    engine::GameObject* panel = AddPopupFrame<InvitesListPopupView>(root, {1200, 940}, true);
    auto* controller = root.AddComponent<InvitesListPopupController>();
    lobbykit::AddCaption("Title", panel, {900, 90}, lobbykit::TITLE, "lobby.invites-title",
                         {0, 410});
    kit::AddCloseButton(panel, kit::Call(controller, &InvitesListPopupController::Hide),
                        {550, 410});
    // AddList stretches over its parent, so this object decides the list's size. It spans y from
    // -430 to 330, which keeps the rows clear of the title above.
    engine::GameObject* body = kit::AddObject("Body", panel, {1140, 760}, {0, -50});
    // TEMPLATE names the row prefab the list creates, so it must match the name under which
    // BuildInviteContactItem is registered.
    controller->List =
        engine::Weak<Scroller>(lobbykit::AddList(body, InviteContactItemController::TEMPLATE));

    // Added after the body, so the prompt is drawn over the empty list instead of taking room from
    // it.
    engine::GameObject* none = kit::AddObject("no-contacts", panel, {1000, 300}, {0, 60});
    lobbykit::AddCaption("Text", none, {1000, 200}, lobbykit::LIGHT, "lobby.no-contacts");
    // The binder is added by hand, because this object has no graphic of its own to pass to
    // kit::Bind.
    none->AddComponent<BindVisible>()->Tag = "no-contacts";
    // Starts hidden, so the prompt does not show before it is known whether there are contacts.
    none->SetActive(false);
    // Sits at y = -200, below the prompt's box, which ends at -90.
    engine::GameObject* share = lobbykit::AddTextButton(
        "ShareButton", panel, "lobby.share", {420, Theme::BUTTON_HEIGHT}, Theme::SECONDARY,
        kit::Call(controller, &InvitesListPopupController::ShareForFriends), {0, -200});
    // Bound through the button's Image under its own tag, "share-button", so the button and the
    // prompt can be shown independently.
    kit::Bind<BindVisible>(share->GetComponent<engine::Image>(), "share-button");
    // Hidden at first like the prompt, until its binding shows it.
    share->SetActive(false);
}
