// The contacts screens, their rows and the complaint and captcha popups.
//
//   "Prefabs/Screens/Contacts"       the bar with "FindButton" and "BannedButton", the list of
//                                    "Prefabs/ContactItem" rows
//   "Prefabs/ContactItem"            "Avatar" (opens the profile), "Name" and "Info" (laid out by
//                                    the view), the friend's row tap "ActionButton" (the chat) and
//                                    the controls "RequestButton", "BanButton", "ChatButton",
//                                    "DeleteButton" from the right edge
//   "Prefabs/Screens/ContactsFind"   the name field "NameInput" with "SearchButton", the list of
//                                    "Prefabs/ContactFindItem" rows
//   "Prefabs/ContactFindItem"        "Avatar", "Name", the state icon "State" on "RequestButton",
//                                    and "ChatButton"
//   "Prefabs/Screens/ContactsBanned" the list of "Prefabs/ContactBannedItem" rows
//   "Prefabs/ContactBannedItem"      "Avatar", "Name" and "UnbanButton"
//   "Prefabs/ComplaintPopup"         "Avatar", "info", "ReasonButton", the field "ReasonInput",
//                                    "SendButton" and "Close"
//   "Prefabs/CaptchaPopup"           the picture "Picture", the field "CodeInput" and "DoneButton"

#include <functional>
#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/LobbyParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "foundation/Config.h"
#include "lobby/contacts/CaptchaPopupController.h"
#include "lobby/contacts/CaptchaPopupView.h"
#include "lobby/contacts/ComplaintPopupController.h"
#include "lobby/contacts/ComplaintPopupView.h"
#include "lobby/contacts/ContactBannedItemController.h"
#include "lobby/contacts/ContactBannedItemView.h"
#include "lobby/contacts/ContactFindItemController.h"
#include "lobby/contacts/ContactFindItemView.h"
#include "lobby/contacts/ContactItemController.h"
#include "lobby/contacts/ContactItemView.h"
#include "lobby/contacts/ContactsBannedScreen.h"
#include "lobby/contacts/ContactsBannedView.h"
#include "lobby/contacts/ContactsFindScreen.h"
#include "lobby/contacts/ContactsFindView.h"
#include "lobby/contacts/ContactsScreen.h"
#include "lobby/contacts/ContactsView.h"
#include "platform/MobileInputField.h"
#include "ui/AvatarController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/ScreensNames.h"
#include "ui/TapButton.h"

namespace {

// LIST_WIDTH sets the lists on all three contacts screens and the search strip. Rows are 32 units
// narrower, 1400 - 32 = 1368, and the name positions in the find and banned rows are worked out
// from that width, so a change here moves them too.
constexpr float LIST_WIDTH = 1400;
constexpr float ROW_WIDTH = LIST_WIDTH - 32;
// The find and banned rows start their names at a literal 240 from the left edge, which does not
// follow this value. A larger avatar needs that number raised as well.
constexpr float ROW_AVATAR = 144;
constexpr float FIELD_HEIGHT = 110;
// The strip's spacing is BUTTON_OFFSET minus this diameter, so resizing the circles keeps their
// centres the same distance apart.
constexpr float ROW_BUTTON = 80;

constexpr kit::TextStyle NAME{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                              true};
constexpr kit::TextStyle INFO{Theme::TEXT_SMALL, Theme::TEXT_MUTED, engine::TextAlignment::Left};
// FIELD and PLACEHOLDER differ only in colour. Typed text and the hint share size and alignment,
// so the text does not jump when the hint gives way to it.
constexpr kit::TextStyle FIELD{Theme::TEXT_BODY, Theme::TEXT_DARK, engine::TextAlignment::Left};
constexpr kit::TextStyle PLACEHOLDER{Theme::TEXT_BODY, Theme::TEXT_MUTED,
                                     engine::TextAlignment::Left};
constexpr kit::TextStyle POPUP_TEXT{Theme::TEXT_BODY, Theme::TEXT_DARK};

// ---- shared pieces ----

// The screen root: stretched, inactive until shown, named after its screen.
template <class View, class Screen>
Screen* AddScreenRoot(engine::GameObject& root, const char* name) {
    // The root is switched off before the components are attached, so the screen is put together
    // on an inactive object. The screen component is returned because callers need it to connect
    // the bar and the buttons to its methods; the view and the bind context are reached through
    // the root.
    kit::Root(root).StretchToParent();
    root.SetActive(false);
    root.SetName(name);
    root.AddComponent<View>();
    root.AddComponent<DataBindContext>();
    return root.AddComponent<Screen>();
}

// A round icon control that its binding shows or hides; its icon "Icon".
struct IconButton {
    engine::GameObject* object;
    // The child glyph, handed out so a caller can go on working with it. The find row renames it
    // and binds its sprite, while the other rows ignore the result.
    engine::Image* icon;
};
// The tag is the binding key that decides visibility, separate from the object name. The click
// handler is moved into the button, so it must not be used here after this call.
IconButton AddIconButton(const std::string& name, engine::GameObject* parent, const char* icon,
                         engine::Color color, const std::string& tag, std::function<void()> click) {
    kit::Button button = kit::AddButton(name, parent,
                                        {.size = {ROW_BUTTON, ROW_BUTTON},
                                         .color = color,
                                         .sprite = Theme::SPRITE_CIRCLE,
                                         .captionInset = {0, 0}},
                                        std::move(click));
    // The kit button comes with a caption, which an icon control has no use for. It is switched
    // off and the glyph is added as a second child.
    button.caption->gameObject()->SetActive(false);
    engine::Image* glyph = kit::AddIcon("Icon", button.object, {48, 48}, Theme::TEXT_LIGHT, icon);
    // The binding sits on the circle's own Image, so it governs the whole control and not just the
    // glyph.
    kit::Bind<BindVisible>(button.object->GetComponent<engine::Image>(), tag);
    // Starting inactive keeps a control out of the strip until its key says it applies. A new
    // control therefore stays hidden unless the row supplies a value for its tag.
    button.object->SetActive(false);
    return {button.object, glyph};
}

// A row band with the avatar at its left, which opens the player's profile.
template <class Row>
void AddRowBase(engine::GameObject& root, Row* row) {
    // The band is added first so that it lies behind the avatar, labels and buttons that come
    // after it. Row can be any controller with a GetUserInfo method, and it must already be
    // attached to the root when this is called.
    engine::GameObject* band = kit::AddStretched("Band", &root);
    // The background takes no pointer events. Taps in a row are handled by the avatar area and by
    // the controls each builder adds.
    kit::AddShape(band, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT)->raycastTarget = false;
    engine::GameObject* avatarArea = kit::AddObject("AvatarArea", &root, {ROW_AVATAR, ROW_AVATAR});
    // Pinned to the middle of the left edge, so the x offset below counts inward from that edge.
    kit::PinTo(avatarArea, {0, 0.5f});
    kit::Rect(avatarArea).SetAnchoredPosition({Theme::SPACE_L, 0});
    kit::AddAvatar(avatarArea, ROW_AVATAR);
    // The tap is on the full 144 by 144 square and not on the avatar inside it, so the target
    // keeps its size whatever the avatar draws.
    avatarArea->AddComponent<TapButton>()->OnTap().AddListener(kit::Call(row, &Row::GetUserInfo));
}

// A label along the top (or bottom) edge of the row, right of the avatar.
engine::Label* AddEdgeLabel(const std::string& name, engine::GameObject* parent, bool top,
                            const kit::TextStyle& style) {
    // The size is zero on purpose: the width comes from the anchors, and the final placement is
    // left to the view that receives the label.
    engine::Label* label = kit::AddLabel(name, parent, {0, 0}, style);
    engine::RectTransform& rect = kit::Rect(label->gameObject());
    // Both anchors share one y, so the label spans the parent's width along a single edge. With
    // top set they are {0, 1} and {1, 1}, otherwise {0, 0} and {1, 0}.
    rect.SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
    // The pivot is the label's middle, so any position or size set later is relative to its
    // centre. Changing it would shift what the view lays out.
    rect.SetPivot({0.5f, 0.5f});
    return label;
}

// The controls at the right edge, packed from there whichever are shown.
engine::GameObject* AddButtonStrip(engine::GameObject* parent, float width) {
    // Callers give the width in steps of BUTTON_OFFSET, three for a contact and two for a search
    // result. The height is exactly one button.
    engine::GameObject* strip = kit::AddObject("Buttons", parent, {width, ROW_BUTTON});
    kit::PinTo(strip, {1, 0.5f});
    // The offset comes from the contact view's own constant, so the strip and the labels laid out
    // by that view agree on where the right side begins. The find row shares it through this
    // function.
    kit::Rect(strip).SetAnchoredPosition({-ContactItemView::RIGHT_OFFSET + Theme::SPACE_XS, 0});
    // Spacing is the gap between circles, not the step. With 80 wide buttons the step is 80 +
    // (BUTTON_OFFSET - 80) = BUTTON_OFFSET, which is the unit the strip width is counted in.
    kit::AddLayout<engine::HorizontalLayoutGroup>(strip, engine::ChildAlignment::MiddleRight,
                                                  ContactItemView::BUTTON_OFFSET - ROW_BUTTON);
    return strip;
}

// A framed native text field: the engine's text input under it keeps the text.
MobileInputField* AddTextField(const std::string& name, engine::GameObject* parent,
                               engine::Vector2 size, const std::string& placeholderKey,
                               engine::Vector2 at = {}, bool onCard = false) {
    // Builds the tree from the outside in: frame, optional edge, inset area, then the text and the
    // hint. The TextInput and the MobileInputField both sit on the frame object, so a caller
    // holding the returned field can reach the TextInput through its game object, as the complaint
    // popup does.
    engine::GameObject* field = kit::AddObject(name, parent, size, at);
    kit::AddShape(field, Theme::SPRITE_PANEL_SMALL, onCard ? Theme::TEXT_LIGHT : Theme::PANEL);
    if (onCard) {
        // On a card of the same colour the field keeps an edge of its own.
        engine::GameObject* edge = kit::AddStretched("Edge", field);
        // The edge covers the whole field, so it must not take pointer events, or it would catch
        // the taps meant for the field below it.
        kit::AddShape(edge, Theme::SPRITE_OUTLINE, Theme::PANEL_BORDER)->raycastTarget = false;
    }
    engine::GameObject* area = kit::AddStretched("Area", field);
    // The inset applies to the area and not to each label, so the typed text and the hint keep the
    // same margins.
    kit::Rect(area).SetOffsetMin({Theme::SPACE_M, Theme::SPACE_XS});
    kit::Rect(area).SetOffsetMax({-Theme::SPACE_M, -Theme::SPACE_XS});
    engine::Label* text = kit::AddStretchedLabel("Text", area, FIELD);
    engine::Label* placeholder = kit::AddStretchedLabel("Placeholder", area, PLACEHOLDER);
    // The hint is given as a locale key and resolved by the binding, so no visible text is fixed
    // here.
    kit::Bind<BindTextLocale>(placeholder, placeholderKey);
    auto* input = field->AddComponent<engine::TextInput>();
    // The input must know both labels before it can show typed text or the hint. They are
    // connected before the native field is added beside it.
    input->SetTextComponent(text->gameObject());
    input->SetPlaceholder(placeholder->gameObject());
    // Added last, when the TextInput it works with is already on the object and fully connected.
    return field->AddComponent<MobileInputField>();
}

// The shade and a card of that size, wired to the view.
template <class View>
engine::GameObject* AddPopupFrame(engine::GameObject& root, engine::Vector2 size) {
    // Unlike a screen root, a popup root is not switched off here. The caller adds its controller
    // after this call and puts all content on the returned card, so that it moves together with
    // the panel the view holds.
    kit::Root(root).StretchToParent();
    auto* view = root.AddComponent<View>();
    root.AddComponent<DataBindContext>();
    // The shade comes before the card so that the card lies in front of it.
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, size);
    // The view gets weak handles: it can reach the shade and the card but does not keep them
    // alive. Any View used with this template needs members named ShadowImage and Panel.
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    return panel;
}

// Distance from the top of the screen to the content below the bar. The find screen places its
// search strip here and starts its list further down.
constexpr float LIST_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;

// ---- contacts ----

void BuildContactsScreen(engine::GameObject& root) {
    auto* screen = AddScreenRoot<ContactsView, ContactsScreen>(root, ScreensNames::CONTACTS);
    engine::GameObject* bar =
        kit::AddScreenBar(&root, "screens.contacts", kit::Call(screen, &ContactsScreen::Back));
    engine::GameObject* find = lobbykit::AddTextButton(
        "FindButton", bar, "contacts.find", {380, Theme::BUTTON_HEIGHT - Theme::SPACE_S},
        Theme::PRIMARY, kit::Call(screen, &ContactsScreen::OpenFind));
    // Pinned to the bar's right edge, so the negative x below moves the button inward.
    kit::PinTo(find, {1, 0.5f});
    kit::Rect(find).SetAnchoredPosition({-Theme::SPACE_M, 0});
    engine::GameObject* banned = lobbykit::AddTextButton(
        "BannedButton", bar, "contacts.blocked", {300, Theme::BUTTON_HEIGHT - Theme::SPACE_S},
        Theme::SECONDARY, kit::Call(screen, &ContactsScreen::OpenBanned));
    // Beside the back control, clear of the title.
    kit::PinTo(banned, {0, 0.5f});
    // The offset adds up a margin, a width of BUTTON_HEIGHT for the back control and a small gap.
    // If the back control changes its width, this sum has to follow.
    kit::Rect(banned).SetAnchoredPosition(
        {Theme::SPACE_M + Theme::BUTTON_HEIGHT + Theme::SPACE_S, 0});
    // The height is what 1080 leaves after the top offset and a bottom margin of SPACE_M. The rows
    // are given by template name, so that name must be registered before the list can create any.
    kit::AddList(&root, {LIST_WIDTH, 1080 - LIST_TOP - Theme::SPACE_M}, LIST_TOP,
                 ContactItemController::TEMPLATE);
}

void BuildContactItem(engine::GameObject& root) {
    // The height comes from the screen's own constant, so the row and the screen that lists it
    // cannot drift apart.
    kit::Root(root).SetSizeDelta({ROW_WIDTH, ContactsScreen::ITEM_HEIGHT});
    auto* view = root.AddComponent<ContactItemView>();
    root.AddComponent<DataBindContext>();
    // The controller is needed from here on: every tap in the row calls one of its methods.
    auto* row = root.AddComponent<ContactItemController>();
    AddRowBase(root, row);

    // A friend's row is one tap from the chat.
    engine::GameObject* action = kit::AddStretched("ActionButton", &root);
    // The tap area starts at LEFT_OFFSET, which leaves the avatar its own tap for the profile. It
    // is created before the button strip, so the buttons lie in front and receive their own taps.
    kit::Rect(action).SetOffsetMin({ContactItemView::LEFT_OFFSET, 0});
    // The fill is fully transparent but still takes pointer events. Without it the empty object
    // would have no graphic to tap and nothing to attach the visibility binding to.
    engine::Image* actionArea = kit::AddFill(action, Theme::Hex(0xFFFFFF, 0));
    kit::Bind<BindVisible>(actionArea, "action-button");
    action->AddComponent<TapButton>()->OnTap().AddListener(
        kit::Call(row, &ContactItemController::Chat));
    // Inactive until "action-button" is set, so a row without that value does not open the chat
    // when its body is tapped.
    action->SetActive(false);

    engine::Label* name = AddEdgeLabel("Name", &root, true, NAME);
    kit::Bind<BindText>(name, "name");
    engine::Label* info = AddEdgeLabel("Info", &root, false, INFO);
    kit::Bind<BindText>(info, "info");
    // The texts arrive through the bindings; the view is given the label objects only so that it
    // can position them.
    view->Name = name->gameObject()->WeakThis();
    view->Info = info->gameObject()->WeakThis();

    engine::GameObject* strip = AddButtonStrip(&root, 3 * ContactItemView::BUTTON_OFFSET);
    // The order of these calls is the order from left to right. The strip aligns right, so
    // "DeleteButton" is nearest the edge and hidden controls leave no hole: with only chat and
    // delete shown, they sit side by side, one BUTTON_OFFSET apart.
    AddIconButton("RequestButton", strip, "ok-icon", Theme::PRIMARY, "request-button",
                  kit::Call(row, &ContactItemController::Request));
    AddIconButton("ChatButton", strip, "send-icon", Theme::SECONDARY, "chat-button",
                  kit::Call(row, &ContactItemController::Chat));
    AddIconButton("BanButton", strip, "private-icon", Theme::WARNING, "ban-button",
                  kit::Call(row, &ContactItemController::Ban));
    AddIconButton("DeleteButton", strip, Theme::SPRITE_CLOSE, Theme::ERROR, "delete-button",
                  kit::Call(row, &ContactItemController::Delete));
}

// ---- search ----

void BuildContactsFindScreen(engine::GameObject& root) {
    auto* screen =
        AddScreenRoot<ContactsFindView, ContactsFindScreen>(root, ScreensNames::CONTACTS_FIND);
    kit::AddScreenBar(&root, "screens.contacts-find", kit::Call(screen, &ContactsFindScreen::Back));

    // The strip hangs from the top centre. Its y is negative because the offset is measured upward
    // from the top edge.
    engine::GameObject* search = kit::AddObject("Search", &root, {LIST_WIDTH, FIELD_HEIGHT});
    kit::PinTo(search, {0.5f, 1});
    kit::Rect(search).SetAnchoredPosition({0, -LIST_TOP});
    const float buttonWidth = 320;
    // The field fills what the button leaves. Its centre moves left by half of 320 + SPACE_M,
    // which puts its left edge at exactly -700, the strip's edge. Its right edge is at 380 -
    // SPACE_M and the button begins at 700 - 320 = 380, so the gap is SPACE_M.
    MobileInputField* field =
        AddTextField("NameInput", search, {LIST_WIDTH - buttonWidth - Theme::SPACE_M, FIELD_HEIGHT},
                     "contacts.find-placeholder", {-(buttonWidth + Theme::SPACE_M) / 2, 0});
    field->ReturnKey = MobileInputField::ReturnKeyType::Search;
    // The keyboard's search key and the button call the same method, so both ways of searching
    // behave alike.
    field->OnReturnPressed = kit::Call(screen, &ContactsFindScreen::ApplySearch);
    engine::GameObject* button = lobbykit::AddTextButton(
        "SearchButton", search, "contacts.search", {buttonWidth, FIELD_HEIGHT}, Theme::PRIMARY,
        kit::Call(screen, &ContactsFindScreen::ApplySearch));
    kit::PinTo(button, {1, 0.5f});

    // The list begins one SPACE_M below the search strip, and its height shrinks by the same
    // amount so that the bottom margin matches the other contacts screens.
    const float listTop = LIST_TOP + FIELD_HEIGHT + Theme::SPACE_M;
    kit::AddList(&root, {LIST_WIDTH, 1080 - listTop - Theme::SPACE_M}, listTop,
                 ContactFindItemController::TEMPLATE);
}

void BuildContactFindItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({ROW_WIDTH, ContactsFindScreen::ITEM_HEIGHT});
    root.AddComponent<ContactFindItemView>();
    root.AddComponent<DataBindContext>();
    auto* row = root.AddComponent<ContactFindItemController>();
    AddRowBase(root, row);
    // The label is 1368 - 560 = 808 wide and centred at -684 + 240 + 404 = -40. It therefore runs
    // from -444, which is 240 from the row's left edge, to 364, leaving 320 on the right for the
    // buttons.
    engine::Label* name = kit::AddLabel("Name", &root, {ROW_WIDTH - 560, 80}, NAME,
                                        {-(ROW_WIDTH / 2) + 240 + (ROW_WIDTH - 560) / 2, 0});
    kit::Bind<BindText>(name, "name");

    engine::GameObject* strip = AddButtonStrip(&root, 2 * ContactItemView::BUTTON_OFFSET);
    // Two keys drive this control: "request-button" shows or hides it, while "icon" picks the
    // glyph. The default icon is what it carries until the second binding supplies one.
    IconButton request = AddIconButton(
        "RequestButton", strip, ContactFindItemController::DEFAULT_ICON, Theme::PRIMARY,
        "request-button", kit::Call(row, &ContactFindItemController::Request));
    // Every icon control names its glyph "Icon"; this one is renamed because its sprite changes
    // with the row's state.
    request.icon->gameObject()->SetName("State");
    kit::Bind<BindImage>(request.icon, "icon");
    AddIconButton("ChatButton", strip, "send-icon", Theme::SECONDARY, "chat-button",
                  kit::Call(row, &ContactFindItemController::Chat));
}

// ---- blocked list ----

void BuildContactsBannedScreen(engine::GameObject& root) {
    auto* screen = AddScreenRoot<ContactsBannedView, ContactsBannedScreen>(
        root, ScreensNames::CONTACTS_BANNED);
    kit::AddScreenBar(&root, "screens.contacts-banned",
                      kit::Call(screen, &ContactsBannedScreen::Back));
    kit::AddList(&root, {LIST_WIDTH, 1080 - LIST_TOP - Theme::SPACE_M}, LIST_TOP,
                 ContactBannedItemController::TEMPLATE);
}

void BuildContactBannedItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({ROW_WIDTH, ContactsBannedScreen::ITEM_HEIGHT});
    root.AddComponent<ContactBannedItemView>();
    root.AddComponent<DataBindContext>();
    auto* row = root.AddComponent<ContactBannedItemController>();
    AddRowBase(root, row);
    // Same left edge as in the find row but a narrower label: 1368 - 720 = 648 wide, centred at
    // -684 + 240 + 324 = -120. It ends at 204, which leaves 480 for the wide text button.
    engine::Label* name = kit::AddLabel("Name", &root, {ROW_WIDTH - 720, 80}, NAME,
                                        {-(ROW_WIDTH / 2) + 240 + (ROW_WIDTH - 720) / 2, 0});
    kit::Bind<BindText>(name, "name");
    // This button has no visibility binding, so it is present in every row of the list from the
    // start.
    engine::GameObject* unban = lobbykit::AddTextButton(
        "UnbanButton", &root, "contacts.unban", {360, Theme::BUTTON_HEIGHT}, Theme::SECONDARY,
        kit::Call(row, &ContactBannedItemController::Unban));
    kit::PinTo(unban, {1, 0.5f});
    kit::Rect(unban).SetAnchoredPosition({-Theme::SPACE_L, 0});
}

// ---- popups ----

void BuildComplaintPopup(engine::GameObject& root) {
    // The card is 1100 by 860 and the positions below count from its centre, so its edges are at
    // 550 and 430. The title, 80 high at y 350, ends at 390, which is 40 under the top edge.
    engine::GameObject* panel = AddPopupFrame<ComplaintPopupView>(root, {1100, 860});
    auto* controller = root.AddComponent<ComplaintPopupController>();
    lobbykit::AddCaption("Title", panel, {900, 80}, kit::HEADER, "profile.complaint-title",
                         {0, 350});
    kit::AddCloseButton(panel, kit::Call(controller, &ComplaintPopupController::Hide), {500, 350});
    AvatarController* avatar = lobbykit::AddAvatar(panel, Theme::AVATAR_BIG * 0.75f, {0, 170});
    // The photo and the frame tell who is meant; the popup shows no league.
    if (engine::GameObject* level = avatar->gameObject()->Find("Level"))
        level->SetActive(false);
    kit::Bind<BindText>(kit::AddLabel("info", panel, {960, 120}, POPUP_TEXT, {0, 10}), "info");

    // The button and the text field below occupy the same part of the card. Each has its own key,
    // and at the start the button is active and the field is not.
    engine::GameObject* reason = lobbykit::AddTextButton(
        "ReasonButton", panel, "profile.complaint-reason", {560, Theme::BUTTON_HEIGHT},
        Theme::SECONDARY, kit::Call(controller, &ComplaintPopupController::EnterReason), {0, -140});
    kit::Bind<BindVisible>(reason->GetComponent<engine::Image>(), "reason-button");
    // The field is 160 high around -150, so it covers y from -230 to -70, clear of the info text,
    // which ends at -50.
    MobileInputField* field = AddTextField("ReasonInput", panel, {960, 160},
                                           "profile.complaint-placeholder", {0, -150}, true);
    // Return starts a new line in this field. That is why no return handler is set, unlike the
    // search and captcha fields.
    field->gameObject()->GetComponent<engine::TextInput>()->lineType =
        engine::TextInput::LineType::MultiLineNewline;
    // The Image found here is the frame that AddTextField puts on the field object, so hiding it
    // concerns the field as a whole.
    kit::Bind<BindVisible>(field->gameObject()->GetComponent<engine::Image>(), "reason-input");
    field->gameObject()->SetActive(false);

    lobbykit::AddTextButton("SendButton", panel, "profile.complaint-send",
                            {460, Theme::BUTTON_HEIGHT}, Theme::ERROR,
                            kit::Call(controller, &ComplaintPopupController::Complaint), {0, -340});
}

void BuildCaptchaPopup(engine::GameObject& root) {
    // On this 1000 by 780 card the hint ends at y 210, the picture covers 180 to -40 and the code
    // field -75 to -185. Moving one of them means checking the gaps of 30 and 35 between them.
    engine::GameObject* panel = AddPopupFrame<CaptchaPopupView>(root, {1000, 780});
    auto* controller = root.AddComponent<CaptchaPopupController>();
    lobbykit::AddCaption("Title", panel, {900, 80}, kit::HEADER, "captcha.title", {0, 310});
    lobbykit::AddCaption("Hint", panel, {900, 60}, {Theme::TEXT_SMALL, Theme::TEXT_MUTED},
                         "captcha.hint", {0, 240});

    engine::GameObject* picture = kit::AddObject("Picture", panel, {600, 220}, {0, 70});
    kit::AddShape(picture, Theme::SPRITE_PANEL_SMALL, Theme::PANEL_BORDER)->raycastTarget = false;
    // The picture is drawn on a stretched child, so the framed background stays visible around or
    // behind it while nothing is loaded.
    auto* raw = kit::AddStretched("Image", picture)->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    engine::Image* spinner = kit::AddIcon("Loader", picture, {Theme::ICON, Theme::ICON},
                                          Theme::TEXT_MUTED, Theme::SPRITE_CIRCLE);
    auto* pictureView = picture->AddComponent<ImageLoadView>();
    // The view receives the picture and the loader before the controller is added, so the
    // controller joins a view that is already complete.
    pictureView->Image = engine::Weak<engine::RawImage>(raw);
    pictureView->LoaderImage = engine::Weak<engine::Image>(spinner);
    picture->AddComponent<ImageLoadController>();

    MobileInputField* field = AddTextField("CodeInput", panel, {600, FIELD_HEIGHT},
                                           "captcha.placeholder", {0, -130}, true);
    field->ReturnKey = MobileInputField::ReturnKeyType::Done;
    // The keyboard's done key and the button below confirm through the same method.
    field->OnReturnPressed = kit::Call(controller, &CaptchaPopupController::Done);

    lobbykit::AddTextButton("DoneButton", panel, "buttons.ok", {400, Theme::BUTTON_HEIGHT},
                            Theme::PRIMARY, kit::Call(controller, &CaptchaPopupController::Done),
                            {0, -290});
}

}  // namespace

// Ties each template name to the function that fills its root. Lists refer to their rows by these
// same TEMPLATE constants, so a row builder left out here would leave its list without a template.
// Registration has to come before the first use of any of the names.
void RegisterContactsTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(ContactItemController::TEMPLATE, BuildContactItem);
    resources.RegisterTemplate(ContactFindItemController::TEMPLATE, BuildContactFindItem);
    resources.RegisterTemplate(ContactBannedItemController::TEMPLATE, BuildContactBannedItem);
    resources.RegisterTemplate(ContactsScreen::TEMPLATE, BuildContactsScreen);
    resources.RegisterTemplate(ContactsFindScreen::TEMPLATE, BuildContactsFindScreen);
    resources.RegisterTemplate(ContactsBannedScreen::TEMPLATE, BuildContactsBannedScreen);
    // The popup names come from a default-constructed Config and not from class constants. It is
    // needed only while the names are read, one from a field and one from a call.
    Config config;
    resources.RegisterTemplate(config.ComplaintPopup, BuildComplaintPopup);
    resources.RegisterTemplate(config.CaptchaPopup(), BuildCaptchaPopup);
}
