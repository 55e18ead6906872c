// The chat's templates and the picture popups:
//   "Prefabs/ChatScreen"        the screen "Chat": a top bar with the partner's name ("Header",
//                               a tap opens the profile), the message list ("List") over the
//                               input box ("InputBox": the native text field "Input" and the
//                               send button "SendButton"), and the picture price hint
//                               ("ImagePrice") above the button.
//   "Prefabs/ChatItem"          one message row: the bubble ("Content" > "Bubble") holding the
//                               text ("Message"), the asset ("Asset") or the picture
//                               ("Picture"), the date ("Date") under it, and two small
//                               controls "Copy" and "Delete" beside the bubble.
//   "Prefabs/ImageSelectPopup"  the picture source: "CameraButton" and "GalleryButton".
//   "Prefabs/PreviewImagePopup" a chat picture at full size ("Preview") and "SaveButton".

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "lobby/ChatItemController.h"
#include "lobby/ChatItemView.h"
#include "lobby/ChatScreen.h"
#include "lobby/ChatView.h"
#include "platform/MobileInputField.h"
#include "shop/ImageSelectPopupController.h"
#include "shop/PreviewImagePopupController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/Scroller.h"

namespace {

// The box starts at the view's own minimum, so the layout here and the view agree on the smallest
// height.
constexpr float INPUT_HEIGHT = ChatView::MIN_INPUT_HEIGHT;
constexpr float BUBBLE_PADDING = Theme::SPACE_M;
// Tints the side's bubble sprite; without the chat atlas it is the bubble's colour.
constexpr engine::Color BUBBLE = Theme::Hex(0x2F6F7E);
constexpr kit::TextStyle MESSAGE{Theme::TEXT_BODY, Theme::TEXT_LIGHT,
                                 engine::TextAlignment::TopLeft};
constexpr kit::TextStyle DATE{Theme::TEXT_CAPTION, Theme::TEXT_MUTED, engine::TextAlignment::Right};
constexpr kit::TextStyle INPUT{Theme::TEXT_BODY, Theme::TEXT_DARK, engine::TextAlignment::TopLeft};
constexpr kit::TextStyle TITLE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT};

// Makes an object whose edges are held by anchors and offsets instead of a size, so it follows its
// parent when that changes. The offsets run inward from the anchors: positive for the lower left
// corner, negative for the upper right. Anchors {0, 0} to {1, 1} with offsets {0, 10} and {0, -20}
// fill the parent except for 10 units at the bottom and 20 at the top.
engine::GameObject* Pinned(const std::string& name, engine::GameObject* parent,
                           engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                           engine::Vector2 offsetMin, engine::Vector2 offsetMax) {
    engine::GameObject* object = kit::AddObject(name, parent, {0, 0});
    auto& rect = kit::Rect(object);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
    return object;
}

// The rows come from the template named by ChatScreen::ROW_TEMPLATE, so the list has no messages
// of its own here.
void BuildList(engine::GameObject* list) {
    list->AddComponent<engine::HitArea>();
    Scroller* scroller = kit::AddScrolledRows(list, ChatScreen::ROW_TEMPLATE);
    scroller->IsPullBottom = false;
    // The scroller's spacing is a whole number; a fraction in the theme's value would be dropped.
    scroller->ItemSpacing = static_cast<int>(Theme::SPACE_S);
    scroller->FontColor = Theme::TEXT_MUTED;
}

}  // namespace

void BuildChatScreen(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    // Switched off before the rest is added, so the screen is put together under an inactive root
    // and stays hidden until something activates it.
    root.SetActive(false);
    auto* view = root.AddComponent<ChatView>();
    root.AddComponent<DataBindContext>();
    // Needed before the widgets, since the header, the send button and the native field all call
    // back into it.
    auto* controller = root.AddComponent<ChatScreen>();
    kit::AddFill(kit::AddStretched("Background", &root), Theme::BACKGROUND);

    engine::GameObject* bar =
        Pinned("TopBar", &root, {0, 1}, {1, 1}, {0, -Theme::TOP_BAR_HEIGHT}, {0, 0});
    kit::AddFill(bar, Theme::BACKGROUND_LIGHT);
    // The partner's name is the button's own caption, so the whole 1200-unit strip answers the tap
    // and not just the letters.
    kit::Button header = kit::AddButton("Header", bar,
                                        {.size = {1200, Theme::TOP_BAR_HEIGHT - Theme::SPACE_S},
                                         .color = Theme::BACKGROUND_LIGHT,
                                         .sprite = nullptr,
                                         .caption = TITLE},
                                        kit::Call(controller, &ChatScreen::GetUserInfo));
    kit::Bind<BindText>(header.caption, "header");

    // Fills what the top bar and the input box leave. Its lower edge is a fixed offset and does
    // not follow the box, so a taller box needs this rectangle changed too; the view holds both.
    engine::GameObject* list =
        Pinned("List", &root, {0, 0}, {1, 1}, {0, INPUT_HEIGHT}, {0, -Theme::TOP_BAR_HEIGHT});
    BuildList(list);

    engine::GameObject* box = Pinned("InputBox", &root, {0, 0}, {1, 0}, {0, 0}, {0, INPUT_HEIGHT});
    kit::AddFill(box, Theme::BACKGROUND_LIGHT);
    // The right offset reserves the send button's place: a SPACE_M gap, the button's ICON_LARGE
    // and another SPACE_M to the edge of the box. Changing the button's size or margin means
    // changing this sum.
    engine::GameObject* field =
        Pinned("Input", box, {0, 0}, {1, 1}, {Theme::SPACE_M, Theme::SPACE_M},
               {-(Theme::ICON_LARGE + 2 * Theme::SPACE_M), -Theme::SPACE_M});
    kit::AddShape(field, Theme::SPRITE_PANEL_SMALL, Theme::PANEL);
    engine::Label* text = kit::AddStretchedLabel("Text", field, INPUT);
    // Uses the size and alignment of the INPUT style, so the hint stands where the first typed
    // characters will appear.
    engine::Label* placeholder = kit::AddStretchedLabel(
        "Placeholder", field,
        {Theme::TEXT_BODY, Theme::TEXT_MUTED, engine::TextAlignment::TopLeft});
    kit::Bind<BindTextLocale>(placeholder, "chat.input-placeholder");
    auto* input = field->AddComponent<engine::TextInput>();
    // Several lines are allowed in the text itself; sending is left to the native field's return
    // key and to the button.
    input->lineType = engine::TextInput::LineType::MultiLineNewline;
    input->SetTextComponent(text->gameObject());
    input->SetPlaceholder(placeholder->gameObject());
    auto* native = field->AddComponent<MobileInputField>();
    native->ReturnKey = MobileInputField::ReturnKeyType::Send;
    // The same handler as the send button's, so both ways of sending take one path.
    native->OnReturnPressed = kit::Call(controller, &ChatScreen::SendMessage);

    engine::GameObject* send =
        kit::AddObject("SendButton", box, {Theme::ICON_LARGE, Theme::ICON_LARGE});
    kit::PinTo(send, {1, 0.5f});
    kit::Rect(send).SetAnchoredPosition({-Theme::SPACE_M, 0});
    kit::AddShape(send, Theme::SPRITE_CIRCLE, Theme::PRIMARY);
    send->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &ChatScreen::SendMessage));
    engine::Image* icon = kit::AddIcon("Icon", send, {Theme::ICON, Theme::ICON});
    // The icon comes from the binding context, so it can change without touching the button.
    kit::Bind<BindImage>(icon, "send-icon");

    engine::GameObject* price = kit::AddObject("ImagePrice", &root, {260, 72});
    kit::PinTo(price, {1, 0});
    // Counted from the screen's lower right corner: SPACE_M in from the side and SPACE_S above the
    // input box at its starting height.
    kit::Rect(price).SetAnchoredPosition({-Theme::SPACE_M, INPUT_HEIGHT + Theme::SPACE_S});
    kit::AddShape(price, Theme::SPRITE_PANEL_SMALL, Theme::ACCENT);
    // Starts fully transparent but active, unlike the screen's root; showing it is a matter of
    // raising this alpha.
    price->AddComponent<engine::AlphaGroup>()->alpha = 0;
    // The number and the currency icon share the 260-unit plate without touching: the label covers
    // -115 to 35, the icon, 56 wide at 80, covers 52 to 108, and the plate ends at 130.
    engine::Label* count = kit::AddLabel("Count", price, {150, 60}, kit::BODY, {-40, 0});
    kit::Bind<BindText>(count, "image-count");
    engine::Image* currency = kit::AddIcon("Asset", price, {56, 56}, Theme::TEXT_LIGHT);
    kit::Rect(currency->gameObject()).SetAnchoredPosition({80, 0});
    kit::Bind<BindImage>(currency, "image-asset");

    view->InputRect = box->WeakThis();
    view->ContainerRect = list->WeakThis();
    view->ImagePrice = price->WeakThis();
}

void BuildChatItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({1800, ChatScreen::MIN_ITEM_HEIGHT});
    auto* view = root.AddComponent<ChatItemView>();
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<ChatItemController>();
    root.AddComponent<engine::HitArea>();

    // Anchors and pivot are all the row's top right corner. Whatever size the content gets later,
    // it grows to the left and down, and its top stays on the row's top. The height of 0 is only a
    // start.
    engine::GameObject* content = kit::AddObject("Content", &root, {ChatItemView::MAX_WIDTH, 0});
    auto& c = kit::Rect(content);
    c.SetAnchors({1, 1}, {1, 1});
    c.SetPivot({1, 1});
    c.SetAnchoredPosition({0, 0});
    auto* column = kit::AddLayout<engine::VerticalLayoutGroup>(
        content, engine::ChildAlignment::UpperLeft, Theme::SPACE_XS);
    // The group sets its children's sizes, so the sizes given to the bubble and the date are
    // starting values, not fixed ones.
    column->childControlWidth = true;
    column->childControlHeight = true;

    engine::GameObject* bubble = kit::AddObject("Bubble", content, {ChatItemView::MAX_WIDTH, 64});
    kit::Bind<BindImage>(kit::AddShape(bubble, Theme::SPRITE_PANEL_SMALL, BUBBLE), "background");
    // Full padding at the sides and half of it above and below. The group controls its children's
    // sizes too, so the bubble can close around what it holds.
    auto* row = kit::AddLayout<engine::HorizontalLayoutGroup>(
        bubble, engine::ChildAlignment::MiddleLeft, 0,
        {BUBBLE_PADDING, BUBBLE_PADDING, BUBBLE_PADDING / 2, BUBBLE_PADDING / 2});
    row->childControlWidth = true;
    row->childControlHeight = true;
    auto* layout = bubble->AddComponent<engine::LayoutElement>();

    // The text, the asset and the picture are three contents of one bubble, each with its own
    // visibility key. The row would set them side by side if more than one were shown, so a
    // message should turn on a single key.
    engine::Label* message =
        kit::AddLabel("Message", bubble, {ChatItemView::MAX_WIDTH, 64}, MESSAGE);
    message->raycastTarget = false;
    kit::Bind<BindText>(message, "message");
    kit::Bind<BindVisible>(message, "text");

    engine::GameObject* asset = kit::AddObject("Asset", bubble, {200, 150});
    // "Asset" has no graphic of its own, so the visibility binding is put on its layout element;
    // one key then covers the icon and the count together.
    kit::Bind<BindVisible>(asset->AddComponent<engine::LayoutElement>(), "asset");
    kit::Bind<BindImage>(kit::AddIcon("Icon", asset, {120, 120}, Theme::TEXT_LIGHT), "icon");
    kit::Bind<BindText>(kit::AddLabel("Count", asset, {200, 40}, MESSAGE, {0, -60}), "count");

    engine::GameObject* picture =
        kit::AddObject("Picture", bubble, {ChatItemView::PICTURE_WIDTH, 288});
    kit::Bind<BindVisible>(picture->AddComponent<engine::LayoutElement>(), "picture");
    auto* raw = kit::AddStretched("Image", picture)->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    // Added after the picture's image, so the spinner is drawn over it.
    engine::Image* spinner = kit::AddIcon("Loader", picture, {Theme::ICON, Theme::ICON},
                                          Theme::TEXT_LIGHT, Theme::SPRITE_CIRCLE);
    auto* pictureView = picture->AddComponent<ImageLoadView>();
    pictureView->Image = engine::Weak<engine::RawImage>(raw);
    pictureView->LoaderImage = engine::Weak<engine::Image>(spinner);
    // Added once the view on the same object has its image and its spinner.
    picture->AddComponent<ImageLoadController>();

    // A child of the content and not of the bubble, so the column puts it under the bubble,
    // SPACE_XS apart, and outside the coloured background.
    engine::Label* date = kit::AddLabel("Date", content, {ChatItemView::MAX_WIDTH, 32}, DATE);
    kit::Bind<BindText>(date, "date");

    // The row's controls stand in its middle, clear of the bubbles of both sides.
    engine::GameObject* copy = kit::AddObject("Copy", &root, {Theme::ICON, Theme::ICON});
    kit::PinTo(copy, {0.5f, 1});
    // Half an icon to the left of the middle, while "Delete" stands half an icon to the right. The
    // two touch at the row's centre line without overlapping: one covers -ICON to 0, the other 0
    // to ICON.
    kit::Rect(copy).SetAnchoredPosition({-Theme::ICON / 2, -Theme::SPACE_XS});
    kit::AddIcon("Glyph", copy, {40, 40}, Theme::TEXT_MUTED, Theme::SPRITE_OUTLINE);
    copy->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &ChatItemController::CopyMessage));
    engine::GameObject* remove = kit::AddObject("Delete", &root, {Theme::ICON, Theme::ICON});
    kit::PinTo(remove, {0.5f, 1});
    kit::Rect(remove).SetAnchoredPosition({Theme::ICON / 2, -Theme::SPACE_XS});
    kit::AddIcon("Glyph", remove, {40, 40}, Theme::ERROR, Theme::SPRITE_CIRCLE);
    remove->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &ChatItemController::DeleteMessage));

    // The message label is handed out twice: to the controller as a label, to the view as an
    // object.
    controller->MessageText = engine::Weak<engine::Label>(message);
    view->Content = content->WeakThis();
    view->Message = message->gameObject()->WeakThis();
    view->Date = date->gameObject()->WeakThis();
    view->Layout = engine::Weak<engine::LayoutElement>(layout);
    // Despite their names, Bubble and Column are the layout groups on those objects, not the
    // objects themselves.
    view->Bubble = engine::Weak<engine::HorizontalLayoutGroup>(row);
    view->Column = engine::Weak<engine::VerticalLayoutGroup>(column);
}

namespace {

// The frame both picture popups share: shade, panel, title and binding context. The caller adds
// its view first and passes it in, and this fills the view's shade and panel; the returned panel
// is where the caller puts its own widgets.
engine::GameObject* PopupPanel(engine::GameObject& root, CustomPopupView* view,
                               engine::Vector2 size, const char* title) {
    kit::Root(root).StretchToParent();
    root.AddComponent<DataBindContext>();
    engine::Image* shade = kit::AddShade(&root);
    engine::GameObject* panel = kit::AddPanel(&root, size);
    // The 40 is half the title's height, so its top edge lies SPACE_L below the panel's top. On a
    // panel 1000 high its centre is at 460 - SPACE_L.
    engine::Label* header = kit::AddLabel("Title", panel, {size.x - 2 * Theme::SPACE_L, 80},
                                          kit::HEADER, {0, size.y / 2 - Theme::SPACE_L - 40});
    kit::Bind<BindTextLocale>(header, title);
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
    return panel;
}

}  // namespace

void BuildImageSelectPopup(engine::GameObject& root) {
    auto* view = root.AddComponent<ImageSelectPopupView>();
    auto* controller = root.AddComponent<ImageSelectPopupController>();
    engine::GameObject* panel = PopupPanel(
        root, view, {Theme::DIALOG_WIDTH, Theme::DIALOG_MIN_HEIGHT}, "chat.image-source");
    kit::Button camera = kit::AddButton("CameraButton", panel, {.color = Theme::SECONDARY},
                                        kit::Call(controller, &ImageSelectPopupController::Camera));
    // The two buttons stand at -200 and 200 on one line, so their centres are 400 apart and the
    // pair is centred on the panel.
    kit::Rect(camera.object).SetAnchoredPosition({-200, -60});
    kit::Bind<BindTextLocale>(camera.caption, "chat.image-camera");
    kit::Button gallery = kit::AddButton(
        "GalleryButton", panel, {}, kit::Call(controller, &ImageSelectPopupController::Gallery));
    kit::Rect(gallery.object).SetAnchoredPosition({200, -60});
    kit::Bind<BindTextLocale>(gallery.caption, "chat.image-gallery");
}

void BuildPreviewImagePopup(engine::GameObject& root) {
    auto* view = root.AddComponent<PreviewImagePopupView>();
    auto* controller = root.AddComponent<PreviewImagePopupController>();
    // The positions below use half of this size, 700 and 500, as plain numbers; a new size has to
    // be carried over to them.
    engine::GameObject* panel = PopupPanel(root, view, {1400, 1000}, "chat.image-preview");
    // Covers 370 down to -330, which leaves 130 units above for the title and 170 below for the
    // save button.
    auto* preview =
        kit::AddObject("Preview", panel, {1200, 700}, {0, 20})->AddComponent<engine::RawImage>();
    kit::Button save = kit::AddButton("SaveButton", panel, {},
                                      kit::Call(controller, &PreviewImagePopupController::Save));
    // From the panel's lower edge at -500, up by the margin and half the button, so the button's
    // bottom edge sits SPACE_L above the panel's.
    kit::Rect(save.object)
        .SetAnchoredPosition({0, -500 + Theme::SPACE_L + Theme::BUTTON_HEIGHT / 2});
    kit::Bind<BindTextLocale>(save.caption, "chat.image-save");
    // The position is the panel's upper right corner, {700, 500} from the centre, moved in by
    // SPACE_L both ways.
    kit::AddCloseButton(panel,
                        kit::Call(controller, [](PreviewImagePopupController& c) { c.Hide(); }),
                        {700 - Theme::SPACE_L, 500 - Theme::SPACE_L});
    // The controller gets the image by handle, since the picture is not bound to a key here.
    controller->PreviewImage = engine::Weak<engine::RawImage>(preview);
}
