// The shop's screens, rows and popups.
//   Screens  "Shop" (ShopScreen) and "Inventory" (InventoryScreen), built into the menu scene:
//            a top bar with the back control, the header and the balances or the show-all
//            switch, and two lists of which one shows at a time.
//   Rows     "Prefabs/GroupItem", "Prefabs/ProductItem", "Prefabs/ProductBundleItem" (with its
//            strip of "Prefabs/ProductAssetItem" cells), "Prefabs/InventoryItem".
//   Popups   "Prefabs/PreviewAssetPopup", "Prefabs/PreviewTablePopup", "Prefabs/ConfirmPayPopup",
//            "Prefabs/GiftPopup".
// Texts are string-table keys or values bound by the controllers.

#include <string>
#include <vector>

#include "app/templates/Kit.h"
#include "app/templates/StoreParts.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/Localization.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "shop/inventory/GiftPopupController.h"
#include "shop/inventory/InventoryItemController.h"
#include "shop/inventory/InventoryScreen.h"
#include "shop/profile/AssetCards.h"
#include "shop/store/GroupItemController.h"
#include "shop/store/PreviewPopups.h"
#include "shop/store/ProductItemController.h"
#include "shop/store/ShopScreen.h"
#include "shop/store/ShopViews.h"
#include "ui/AvatarController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/Scroller.h"
#include "ui/ToggleButton.h"

namespace {

// Layout sizes shared by the builders below. A well is CELL + 16 = 144 wide, which leaves 8 around
// a full picture of 128. CELL is also the width of a bundle's asset cell and the start of the left
// offsets of names, so changing it moves the text as well as the pictures.
constexpr float ROW_WIDTH = 1480;
constexpr float ROW_HEIGHT = 192;
constexpr float BUNDLE_HEIGHT = 416;
constexpr float CELL = 128;
constexpr float BALANCE_WIDTH = 300;

constexpr kit::TextStyle BAR_TITLE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT,
                                   engine::TextAlignment::Center, true};
constexpr kit::TextStyle ROW_NAME{Theme::TEXT_BODY, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                                  true};
constexpr kit::TextStyle ROW_TEXT{Theme::TEXT_SMALL, Theme::TEXT_MUTED,
                                  engine::TextAlignment::Left};
constexpr kit::TextStyle ROW_VALUE{Theme::TEXT_BODY, Theme::TEXT_LIGHT,
                                   engine::TextAlignment::Right, true};
constexpr kit::TextStyle BADGE{Theme::TEXT_CAPTION, Theme::TEXT_LIGHT,
                               engine::TextAlignment::Center, true};
// Dark text for titles on popup panels, where the row and bar styles use light text. The gift
// popup's number field borrows it too, so a change here also alters the digits typed there.
constexpr kit::TextStyle PANEL_TITLE{Theme::TEXT_HEADER, Theme::TEXT_DARK,
                                     engine::TextAlignment::Center, true};

// Fetches a row template through the current engine's resources. The builders call this while a
// screen, popup or bundle row is itself being built, so the engine and its resources must already
// be up by then.
std::shared_ptr<const engine::Prefab> Template(const std::string& path) {
    return engine::Engine::Current().resources().LoadTemplate(path);
}

// Pins an object to a point of its parent at an offset from there.
engine::GameObject* Place(engine::GameObject* object, engine::Vector2 point, engine::Vector2 at) {
    // The pin goes first because the offset is measured from the anchor it sets. With the point
    // {1, 0.5} a negative x moves the object inwards from the right edge, and with {0, 1} a
    // negative y moves it down from the top.
    kit::PinTo(object, point);
    kit::Rect(object).SetAnchoredPosition(at);
    return object;
}

// A round tappable icon.
engine::GameObject* AddIconButton(const std::string& name, engine::GameObject* parent, float size,
                                  const char* sprite, engine::Color color,
                                  std::function<void()> click) {
    // The caption inset is as large as the button because the face is the icon alone. The icon
    // takes 55 percent of the size, so a button of 96 gets a picture of about 53. The object is
    // returned so that callers can place it and bind the visibility of its image.
    kit::Button button = kit::AddButton(name, parent,
                                        {.size = {size, size},
                                         .color = color,
                                         .sprite = Theme::SPRITE_CIRCLE,
                                         .captionInset = {size, size}},
                                        std::move(click));
    kit::AddIcon("Icon", button.object, {size * 0.55f, size * 0.55f}, Theme::TEXT_LIGHT, sprite);
    return button.object;
}

// A button whose caption is a string-table key.
engine::GameObject* AddTextButton(const std::string& name, engine::GameObject* parent,
                                  const std::string& key, engine::Vector2 size, engine::Color color,
                                  std::function<void()> click) {
    kit::Button button =
        kit::AddButton(name, parent, {.size = size, .color = color}, std::move(click));
    // The caption is bound to the key instead of being given a finished string, which is the
    // difference from AddPlainButton, where the text is written once and stays as it was at build
    // time.
    kit::Bind<BindTextLocale>(button.caption, key);
    return button.object;
}

// A button whose caption is a text.
engine::GameObject* AddPlainButton(const std::string& name, engine::GameObject* parent,
                                   const std::string& text, engine::Vector2 size,
                                   engine::Color color, std::function<void()> click) {
    kit::Button button =
        kit::AddButton(name, parent, {.size = size, .color = color}, std::move(click));
    button.caption->SetText(text);
    return button.object;
}

// A virtualised list covering its parent: viewport, content, scroll view and Scroller.
Scroller* AddList(const std::string& name, engine::GameObject* parent, bool vertical,
                  std::shared_ptr<const engine::Prefab> row) {
    // The nesting is list, then viewport, then content. The list object gets no picture of its
    // own, so the HitArea is what gives touches something to land on between the rows.
    engine::GameObject* list = kit::AddStretched(name, parent);
    list->AddComponent<engine::HitArea>();
    engine::GameObject* viewport = kit::AddStretched("Viewport", list);
    viewport->AddComponent<engine::RectMask>();
    engine::GameObject* content = engine::CreateUIObject("Content", viewport);
    auto& c = kit::Rect(content);
    // The content is stretched across the scroll direction and fixed at its start edge. A vertical
    // list hangs from the top of the viewport and grows down; a horizontal one starts at the left
    // and grows to the right. The pivot sits on the same edge, so a change of length leaves the
    // first row where it is.
    if (vertical) {
        c.SetAnchors({0, 1}, {1, 1});
        c.SetPivot({0.5f, 1});
    } else {
        c.SetAnchors({0, 0}, {0, 1});
        c.SetPivot({0, 0.5f});
    }
    // On the stretched axis a size of 0 means exactly the viewport's extent. On the other axis it
    // means the content starts with no length, before there are any rows.
    c.SetSizeDelta({0, 0});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    // Exactly one axis scrolls. These flags, the content's anchors above and the Scroller's Type
    // below (0 for vertical, 1 for horizontal) all follow from the same argument and must agree,
    // or rows would be laid out along an axis that does not scroll.
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    auto* scroller = list->AddComponent<Scroller>();
    scroller->Type = vertical ? 0 : 1;
    // This is only the row the list starts with. Screens that show rows of more than one kind also
    // hand the other templates to their controller.
    scroller->RowTemplate = std::move(row);
    // The pull gestures are switched off at all four edges for each list built here, so a list
    // that wants one has to turn it on after this call returns.
    scroller->IsPullTop = scroller->IsPullBottom = scroller->IsPullLeft = scroller->IsPullRight =
        false;
    scroller->FontColor = Theme::TEXT_MUTED;
    return scroller;
}

// The band along the top of a screen: back control, bound header.
engine::GameObject* AddTopBar(engine::GameObject* screen, std::function<void()> back) {
    // The width of 0 is deliberate: the anchors set next span the parent's whole width, and the
    // size then counts as an addition to that span. Only the height is a real measure, hanging
    // down from the screen's top edge.
    engine::GameObject* bar = kit::AddObject("Bar", screen, {0, Theme::TOP_BAR_HEIGHT});
    kit::Rect(bar).SetAnchors({0, 1}, {1, 1});
    kit::Rect(bar).SetPivot({0.5f, 1});
    kit::AddFill(bar, Theme::BACKGROUND_LIGHT);
    Place(AddIconButton("Back", bar, 96, "back-icon", Theme::SECONDARY, std::move(back)), {0, 0.5f},
          {Theme::SPACE_L, 0});
    kit::Bind<BindText>(kit::AddLabel("Header", bar, {900, 100}, BAR_TITLE), "header");
    return bar;
}

// An amount with its currency icon, bound to key.
void AddBalance(const std::string& name, engine::GameObject* parent, const char* icon,
                engine::Color tint, const std::string& key, engine::Vector2 at) {
    engine::GameObject* balance = kit::AddObject(name, parent, {BALANCE_WIDTH, 80});
    Place(balance, {1, 0.5f}, at);
    kit::AddShape(balance, Theme::SPRITE_BUTTON, Theme::BACKGROUND);
    Place(kit::AddIcon("Icon", balance, {56, 56}, tint, icon)->gameObject(), {0, 0.5f},
          {Theme::SPACE_S, 0});
    // The value is 100 narrower than the box, so 200 of the 300 are for digits and the rest is
    // left to the 56 wide icon at the other end. Widening the icon means raising that 100.
    engine::Label* value = kit::AddLabel("Value", balance, {BALANCE_WIDTH - 100, 70}, ROW_VALUE);
    Place(value->gameObject(), {1, 0.5f}, {-Theme::SPACE_M, 0});
    kit::Bind<BindText>(value, key);
}

// The area under the top bar where a screen's lists lie.
engine::GameObject* AddBody(engine::GameObject* screen) {
    engine::GameObject* body = kit::AddStretched("Body", screen);
    // Offsets are measured from the parent's corners, so the maximum is negative to pull the right
    // and top edges inwards. The top edge drops by the bar's height plus a small gap, which keeps
    // the lists clear of the bar; the bottom edge stays on the screen's edge.
    kit::Rect(body).SetOffsetMin({Theme::SPACE_XL * 3, 0});
    kit::Rect(body).SetOffsetMax({-Theme::SPACE_XL * 3, -Theme::TOP_BAR_HEIGHT - Theme::SPACE_S});
    return body;
}

// A row's card: the template root with its shape and binding context.
DataBindContext* RowRoot(engine::GameObject& root, engine::Vector2 size) {
    kit::Root(root).SetSizeDelta(size);
    // Rows hang from the top centre of their parent, matching the vertical content that AddList
    // builds, which is fixed at the top and grows down. A cell for a horizontal list needs other
    // anchors, so BuildProductAssetItem sets its own and does not come through here.
    kit::Rect(&root).SetAnchors({0.5f, 1}, {0.5f, 1});
    kit::Rect(&root).SetPivot({0.5f, 1});
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    return root.AddComponent<DataBindContext>();
}

// The icon well at the left of a row.
engine::GameObject* AddIconWell(engine::GameObject* row, engine::Vector2 at) {
    engine::GameObject* well =
        Place(kit::AddObject("IconWell", row, {CELL + 16, CELL + 16}), {0, 0.5f}, at);
    kit::AddShape(well, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND);
    return well;
}

// A product's icon well: its own picture or one loaded from the web.
void AddProductIcon(engine::GameObject* parent, engine::Vector2 at) {
    kit::AddIconPair(AddIconWell(parent, at), {CELL, CELL}, Theme::TEXT_LIGHT, Theme::TEXT_LIGHT);
}

// The price control: the amount and the currency icon on a button.
void AddPriceButton(engine::GameObject* parent, ProductItemController* controller,
                    engine::Vector2 at) {
    kit::Button buy =
        kit::AddButton("BuyButton", parent, {.size = {300, 96}},
                       kit::Call(controller, [](ProductItemController& c) { c.Buy(); }));
    Place(buy.object, {1, 0.5f}, at);
    // Visibility is bound to the button's background image, under a key of its own. The gift
    // control uses a different key, so a row can show one and hide the other.
    kit::Bind<BindVisible>(buy.object->GetComponent<engine::Image>(), "buy-button");
    // The caption is narrowed from the button's 300 to 190 and shifted 30 to the right, which
    // frees the left end for the currency icon. Right alignment keeps the amount's last digit in
    // the same place however long the number is.
    kit::Rect(buy.caption->gameObject()).SetSizeDelta({190, 80});
    kit::Rect(buy.caption->gameObject()).SetAnchoredPosition({30, 0});
    buy.caption->alignment = engine::TextAlignment::Right;
    kit::Bind<BindText>(buy.caption, "spend-value");
    engine::Image* currency = kit::AddIcon("SpendIcon", buy.object, {56, 56}, Theme::TEXT_LIGHT);
    Place(currency->gameObject(), {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::Bind<BindImage>(currency, "spend-icon");
}

// The gift control and the pieces held (gift popup rows only).
void AddGiftControls(engine::GameObject* parent, ProductItemController* controller,
                     engine::Vector2 at) {
    engine::GameObject* gift =
        AddIconButton("GiftButton", parent, 96, "gift-icon", Theme::GEMS,
                      kit::Call(controller, [](ProductItemController& c) { c.Gift(); }));
    // The gift button falls inside the area that the price button covers: that one is 300 wide
    // from nearly the same edge, and this one is 96 wide and only 100 further in. The values
    // behind "gift-button" and "buy-button" should therefore not both be on for one row.
    Place(gift, {1, 0.5f}, at);
    kit::Bind<BindVisible>(gift->GetComponent<engine::Image>(), "gift-button");
    // The badge is placed relative to the gift button, so it follows when the caller moves the
    // pair. In a plain row the button is at y 0 and the badge at y 40; in a bundle row they are at
    // 112 and 152.
    engine::GameObject* counter =
        Place(kit::AddObject("Counter", parent, {72, 48}), {1, 0.5f}, {at.x - 110, at.y + 40});
    kit::AddShape(counter, Theme::SPRITE_BUTTON, Theme::ACCENT);
    kit::Bind<BindVisible>(counter->GetComponent<engine::Image>(), "counter");
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", counter, BADGE), "count");
}

// Builds both kinds of product row, so a change to the icon, name, price or gift controls reaches
// the two of them. The bundle adds a description, an expiry line and a strip of its assets, and
// stops being shared after the early return.
void BuildProductRow(engine::GameObject& root, bool isBundle) {
    DataBindContext* context = RowRoot(root, {ROW_WIDTH, isBundle ? BUNDLE_HEIGHT : ROW_HEIGHT});
    root.AddComponent<ProductItemView>();
    auto* controller = root.AddComponent<ProductItemController>();
    (void)context;
    // Offsets are taken from the card's vertical centre, so in the taller bundle the shared
    // controls must be lifted into the top band. (416 - 192) / 2 = 112 is the centre of the
    // uppermost 192 of the card; a plain row needs no lift.
    const float top = isBundle ? (BUNDLE_HEIGHT - ROW_HEIGHT) / 2 : 0;
    AddProductIcon(&root, {Theme::SPACE_M, top});
    engine::GameObject* preview =
        AddIconButton("PreviewButton", &root, 64, "select-icon", Theme::SECONDARY,
                      kit::Call(controller, [](ProductItemController& c) { c.Preview(); }));
    Place(preview, {0, 0.5f}, {CELL - 40, top - 56});
    engine::Label* name = kit::AddLabel("Name", &root, {760, 64}, ROW_NAME);
    // In a bundle the name moves up by 30 to share the band with the description, which goes 30
    // below the middle. Their centres end up 60 apart, at 142 and 82, and since half their heights
    // add up to 54 the two lines do not touch.
    Place(name->gameObject(), {0, 0.5f}, {CELL + 2 * Theme::SPACE_L, top + (isBundle ? 30 : 0)});
    kit::Bind<BindText>(name, "name");
    AddPriceButton(&root, controller, {-Theme::SPACE_L, top});
    AddGiftControls(&root, controller, {-Theme::SPACE_L - 100, top});
    if (!isBundle)
        return;
    engine::Label* description = kit::AddLabel("Description", &root, {760, 44}, ROW_TEXT);
    Place(description->gameObject(), {0, 0.5f}, {CELL + 2 * Theme::SPACE_L, top - 30});
    kit::Bind<BindText>(description, "description");
    engine::Label* expired =
        kit::AddLabel("Expired", &root, {600, 44},
                      {Theme::TEXT_SMALL, Theme::ACCENT, engine::TextAlignment::Right});
    // 72 below the band's middle puts this line just under the price button. With top at 112 the
    // button's lower edge is at 64, and the label, 44 high around 40, reaches up to 62.
    Place(expired->gameObject(), {1, 0.5f}, {-Theme::SPACE_L, top - 72});
    kit::Bind<BindText>(expired, "expired");
    engine::GameObject* strip =
        kit::AddObject("Strip", &root, {ROW_WIDTH - 2 * Theme::SPACE_L, 200});
    Place(strip, {0.5f, 0}, {0, Theme::SPACE_M});
    kit::AddShape(strip, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND);
    // The strip is a horizontal list inside a row that itself sits in a vertical list. Its cell
    // template is loaded while this row is being built; the cell contains no list of its own, so
    // the nesting ends there.
    Scroller* cells = AddList("Assets", strip, false, Template(ShopPaths::PRODUCT_ASSET_ITEM));
    // The strip is 200 high and a cell is 184, so there is no room to spare for padding above and
    // below. The Scroller's spacings are whole numbers, hence the casts, which drop any fraction
    // of the theme's value.
    cells->TopPadding = cells->BottomPadding = 0;
    cells->LeftPadding = cells->RightPadding = static_cast<int>(Theme::SPACE_S);
    cells->ItemSpacing = static_cast<int>(Theme::SPACE_S);
}

// The two preview popups differ only in their controller, view and picture size. The controller
// type must be one on which CustomPopupController::Hide can be called, and the view must be one
// that PopupPanel accepts.
template <class Controller, class View>
void BuildPreviewPopup(engine::GameObject& root, engine::Vector2 picture) {
    auto* controller = root.AddComponent<Controller>();
    auto* view = root.AddComponent<View>();
    // The panel is sized from the picture, with 160 added across for margins and 300 down for the
    // title and the space around it. The binding context goes on the panel, so the title and the
    // icon have to stay beneath it.
    engine::GameObject* panel =
        storekit::PopupPanel(root, view, {picture.x + 160, picture.y + 300});
    panel->AddComponent<DataBindContext>();
    engine::Label* title = kit::AddLabel("Title", panel, {picture.x, 90}, PANEL_TITLE);
    Place(title->gameObject(), {0.5f, 1}, {0, -Theme::SPACE_L});
    kit::Bind<BindText>(title, "title");
    kit::Bind<BindImage>(kit::AddIcon("Icon", panel, picture, Theme::TEXT_LIGHT), "icon");
    Place(kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide)), {1, 1},
          {-Theme::SPACE_M, -Theme::SPACE_M});
}

}  // namespace

// ---- screens ----------------------------------------------------------------------------------

namespace {

// A catalogue screen's root: inactive, with its view, context and controller on the ground.
template <class View, class Controller>
Controller* CatalogueScreenRoot(engine::GameObject* screen) {
    // The screen is switched off before it gets any components, so that the calling builder can
    // create the lists and fill in the controller's fields while the screen is still inactive.
    // None of the builders here switches it back on.
    screen->SetActive(false);
    screen->AddComponent<View>();
    screen->AddComponent<DataBindContext>();
    auto* controller = screen->AddComponent<Controller>();
    kit::AddFill(kit::AddStretched("Ground", screen), Theme::BACKGROUND);
    return controller;
}

// The list of the asset groups, shown while "groups" is set.
Scroller* AddGroupsList(engine::GameObject* body) {
    // The same list serves the shop and the inventory. It shares the body with a second list that
    // each screen adds over the same area, so the visibility binding is what keeps them from being
    // seen together.
    Scroller* groups = AddList("GroupsList", body, true, Template(ShopPaths::GROUP_ITEM));
    groups->ItemSpacing = static_cast<int>(Theme::SPACE_L);
    kit::Bind<BindVisible>(groups, "groups");
    return groups;
}

}  // namespace

// Builds the shop into an existing screen object. Control runs from the group rows to the product
// list: both lists fill the same body, and the controller decides through "groups" and "products"
// which one is seen.
void BuildShopScreen(engine::GameObject* screen) {
    auto* controller = CatalogueScreenRoot<ShopView, ShopScreen>(screen);
    engine::GameObject* bar = AddTopBar(screen, kit::Call(controller, &ShopScreen::CustomBack));
    // The points box is moved left by the width of one balance plus a second margin, so it stands
    // beside the gems box with a gap of SPACE_L. A change of BALANCE_WIDTH keeps the two apart.
    AddBalance("Points", bar, "points-icon", Theme::ACCENT, "points",
               {-2 * Theme::SPACE_L - BALANCE_WIDTH, 0});
    AddBalance("Gems", bar, "gems-icon", Theme::GEMS, "gems", {-Theme::SPACE_L, 0});
    engine::GameObject* body = AddBody(screen);
    Scroller* groups = AddGroupsList(body);
    Scroller* products = AddList("ProductsList", body, true, Template(ShopPaths::PRODUCT_ITEM));
    kit::Bind<BindVisible>(products, "products");
    // The controller gets weak handles, so it does not keep the lists alive after the screen is
    // gone. They can only be filled in here, once the lists exist.
    controller->GroupsList = engine::Weak<Scroller>(groups);
    controller->ProductsList = engine::Weak<Scroller>(products);
    // The product list starts with the plain row, but the catalogue also has the taller bundle
    // row, so the controller is given both templates.
    controller->PrefabProduct = Template(ShopPaths::PRODUCT_ITEM);
    controller->PrefabProductBundle = Template(ShopPaths::PRODUCT_BUNDLE_ITEM);
}

// Builds the inventory on the same frame as the shop, with a switch in the top bar where the shop
// has its balances, and with a list of held assets in place of the products.
void BuildInventoryScreen(engine::GameObject* screen) {
    auto* controller = CatalogueScreenRoot<InventoryView, InventoryScreen>(screen);
    engine::GameObject* bar =
        AddTopBar(screen, kit::Call(controller, &InventoryScreen::CustomBack));

    // The switch is 420 wide: the box takes 64 at the left end and the caption 340 at the right,
    // which leaves 16 between them. A longer caption needs all of this widened together.
    engine::GameObject* toggle =
        Place(kit::AddObject("ShowAll", bar, {420, 96}), {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Bind<BindVisible>(toggle->AddComponent<engine::HitArea>(), "toggle");
    auto* button = toggle->AddComponent<ToggleButton>();
    engine::Image* box = kit::AddIcon("Box", toggle, {64, 64}, Theme::TEXT_LIGHT, "checkbox-off");
    Place(box->gameObject(), {0, 0.5f}, {0, 0});
    button->IconImage = engine::Weak<engine::Image>(box);
    // The order matters: the first sprite is the off state and the second the on state. The box is
    // created with the off sprite, so the picture agrees with a switch that has not been touched.
    button->Targets = {kit::ThemeSprite("checkbox-off"), kit::ThemeSprite("checkbox-on")};
    engine::Label* caption = kit::AddLabel("Caption", toggle, {340, 80}, ROW_NAME);
    Place(caption->gameObject(), {1, 0.5f}, {0, 0});
    kit::Bind<BindTextLocale>(caption, "inventory.show-all");

    engine::GameObject* body = AddBody(screen);
    Scroller* groups = AddGroupsList(body);
    Scroller* assets = AddList("AssetsList", body, true, Template(ShopPaths::INVENTORY_ITEM));
    assets->ItemSpacing = static_cast<int>(Theme::SPACE_L);
    kit::Bind<BindVisible>(assets, "assets");
    controller->GroupsList = engine::Weak<Scroller>(groups);
    controller->AssetsList = engine::Weak<Scroller>(assets);
}

// ---- rows -------------------------------------------------------------------------------------

void BuildGroupItem(engine::GameObject& root) {
    RowRoot(root, {ROW_WIDTH, ROW_HEIGHT});
    root.AddComponent<GroupItemView>();
    auto* controller = root.AddComponent<GroupItemController>();
    // The whole row is the tap target, so a tap on the icon, the name or the numbers opens the
    // group.
    root.AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &GroupItemController::Open));
    engine::GameObject* well = AddIconWell(&root, {Theme::SPACE_M, 0});
    // The picture is 112 in a well of 144, so group icons have a margin of 16 on each side, twice
    // that of a product's or an inventory item's picture.
    kit::Bind<BindImage>(kit::AddIcon("Icon", well, {CELL - 16, CELL - 16}, Theme::TEXT_LIGHT),
                         "icon");
    // The name sits in a stretched rectangle of its own, and the label inside is stretched in
    // turn. The controller holds a weak handle to the rectangle, so moving its edges reflows the
    // text without touching the label. The left edge starts beyond the icon well.
    engine::GameObject* name = kit::AddStretched("Name", &root);
    kit::Rect(name).SetOffsetMin({CELL + 2 * Theme::SPACE_L, 0});
    kit::Rect(name).SetOffsetMax({0, 0});
    kit::Bind<BindText>(kit::AddStretchedLabel("Text", name, ROW_NAME), "name");
    controller->NameRect = name->WeakThis();
    engine::Label* stats = kit::AddLabel("Stats", &root, {240, 64}, ROW_VALUE);
    Place(stats->gameObject(), {1, 0.5f}, {-Theme::SPACE_XL, 0});
    kit::Bind<BindText>(stats, "stats");
}

void BuildProductItem(engine::GameObject& root) {
    BuildProductRow(root, false);
}

// Same row as the plain product but 416 high instead of 192, so a list that mixes the two has rows
// of unequal height.
void BuildProductBundleItem(engine::GameObject& root) {
    BuildProductRow(root, true);
}

// One cell of a bundle's strip. It is anchored at the left middle, as the horizontal content grows
// to the right, and its height of 184 fits the strip's 200. It has no card shape, so the HitArea
// is what makes the whole cell tappable.
void BuildProductAssetItem(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta({CELL, 184});
    kit::Rect(&root).SetAnchors({0, 0.5f}, {0, 0.5f});
    kit::Rect(&root).SetPivot({0, 0.5f});
    root.AddComponent<engine::HitArea>();
    root.AddComponent<DataBindContext>();
    root.AddComponent<ProductAssetItemView>();
    auto* controller = root.AddComponent<ProductAssetItemController>();
    root.AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &ProductAssetItemController::Preview));
    engine::Image* icon = kit::AddIcon("Icon", &root, {96, 96}, Theme::TEXT_LIGHT);
    Place(icon->gameObject(), {0.5f, 1}, {0, -Theme::SPACE_XS});
    kit::Bind<BindImage>(icon, "icon");
    engine::Label* tax = kit::AddLabel("Tax", &root, {CELL, 40}, BADGE);
    // The tax line is 32 higher than the count line, which is exactly the height of the count
    // label. Changing the height or offset of one means moving the other.
    Place(tax->gameObject(), {0.5f, 0}, {0, 36});
    kit::Bind<BindText>(tax, "tax");
    engine::Label* count =
        kit::AddLabel("Count", &root, {CELL, 32}, {Theme::TEXT_CAPTION, Theme::ACCENT});
    Place(count->gameObject(), {0.5f, 0}, {0, 4});
    kit::Bind<BindText>(count, "count");
}

// An inventory row has three separate tap targets: the row itself runs Action, the small icon runs
// Preview and the control at the right end runs Select. The last two lie on top of the row, so
// their areas take space from the first.
void BuildInventoryItem(engine::GameObject& root) {
    RowRoot(root, {ROW_WIDTH, ROW_HEIGHT});
    root.AddComponent<InventoryItemView>();
    auto* controller = root.AddComponent<InventoryItemController>();
    root.AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &InventoryItemController::Action));
    engine::GameObject* well = AddIconWell(&root, {Theme::SPACE_M, 0});
    kit::Bind<BindImage>(kit::AddIcon("Icon", well, {CELL, CELL}, Theme::TEXT_LIGHT), "icon");
    // The positive offsets push the badge 16 beyond the well's top right corner, so it covers less
    // of the picture.
    engine::GameObject* counter =
        Place(kit::AddObject("Counter", well, {72, 48}), {1, 1}, {16, 16});
    kit::AddShape(counter, Theme::SPRITE_BUTTON, Theme::ACCENT);
    kit::Bind<BindVisible>(counter->GetComponent<engine::Image>(), "counter");
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", counter, BADGE), "count");
    engine::Label* name = kit::AddLabel("Name", &root, {900, 64}, ROW_NAME);
    Place(name->gameObject(), {0, 0.5f}, {CELL + 2 * Theme::SPACE_L, 0});
    kit::Bind<BindText>(name, "name");
    engine::GameObject* preview =
        AddIconButton("PreviewButton", &root, 80, "select-icon", Theme::SECONDARY,
                      kit::Call(controller, &InventoryItemController::Preview));
    // The 140 clears the select control, which is 112 wide and stands at the right margin. That
    // space stays reserved when "select-button" hides the control, so the preview icon does not
    // shift from row to row.
    Place(preview, {1, 0.5f}, {-Theme::SPACE_L - 140, 0});
    engine::GameObject* select =
        Place(kit::AddObject("SelectButton", &root, {112, 112}), {1, 0.5f}, {-Theme::SPACE_L, 0});
    // The tap area is 112 while its icon is 80, which gives a finger 16 more on each side. Two
    // bindings work together here: one shows or hides the control, the other picks the picture
    // inside it.
    kit::Bind<BindVisible>(select->AddComponent<engine::HitArea>(), "select-button");
    select->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &InventoryItemController::Select));
    kit::Bind<BindImage>(kit::AddIcon("SelectIcon", select, {80, 80}, Theme::TEXT_LIGHT),
                         "select-icon");
}

// ---- popups -----------------------------------------------------------------------------------

void BuildPreviewAssetPopup(engine::GameObject& root) {
    // A square picture of 420 gives a panel of 580 by 720.
    BuildPreviewPopup<PreviewAssetPopupController, PreviewAssetPopupView>(root, {420, 420});
}

void BuildPreviewTablePopup(engine::GameObject& root) {
    // A table is wide and needs more room: 1120 by 560 gives a panel of 1280 by 860.
    BuildPreviewPopup<PreviewTablePopupController, PreviewTablePopupView>(root, {1120, 560});
}

// Builds the payment question. Both answers go through one controller method, told apart by index:
// 0 refuses and 1 consents. The captions and colours below must stay matched to those numbers.
void BuildConfirmPayPopup(engine::GameObject& root) {
    auto* controller = root.AddComponent<ConfirmPayPopupController>();
    auto* view = root.AddComponent<ConfirmPayPopupView>();
    engine::GameObject* panel = storekit::PopupPanel(root, view, {Theme::DIALOG_WIDTH, 620});
    panel->AddComponent<DataBindContext>();
    engine::Label* title = kit::AddLabel("Title", panel, {900, 90}, PANEL_TITLE);
    Place(title->gameObject(), {0.5f, 1}, {0, -Theme::SPACE_L});
    kit::Bind<BindTextLocale>(title, "headers.confirm");
    // The 400 wide group holds an icon of 120 and a number of 260, with 20 between them. Grouping
    // them lets the pair be moved as one on the panel.
    engine::GameObject* amount = kit::AddObject("Amount", panel, {400, 140}, {0, 90});
    engine::Image* icon = kit::AddIcon("Icon", amount, {120, 120}, Theme::TEXT_LIGHT);
    Place(icon->gameObject(), {0, 0.5f}, {0, 0});
    kit::Bind<BindImage>(icon, "icon");
    engine::Label* count =
        kit::AddLabel("Count", amount, {260, 120},
                      {Theme::TEXT_TITLE, Theme::TEXT_DARK, engine::TextAlignment::Left, true});
    Place(count->gameObject(), {1, 0.5f}, {0, 0});
    kit::Bind<BindText>(count, "count");
    kit::Bind<BindText>(kit::AddLabel("Info", panel, {900, 120}, kit::BODY, {0, -60}), "info");
    // Both captions come from one string-table entry, separated by a bar. They are read once,
    // while the popup is being built, so unlike the bound title they keep the language that was
    // set at that moment.
    const std::string captions = engine::Services::Get<Localization>()->Get("pay.buttons");
    const std::size_t bar = captions.find('|');
    // With "No|Yes" the bar is at 2, so this takes "No" and the next line takes "Yes". Without a
    // bar find returns npos, substr then yields the whole string, and both buttons carry the same
    // text. Only the first bar splits; later ones stay in the second caption.
    const std::string refuse = captions.substr(0, bar);
    const std::string consent = bar == std::string::npos ? captions : captions.substr(bar + 1);
    engine::GameObject* refuseButton = AddPlainButton(
        "Button0", panel, refuse, {380, Theme::BUTTON_HEIGHT}, Theme::TEXT_MUTED,
        kit::Call(controller, [](ConfirmPayPopupController& c) { c.OnButtonClick(0); }));
    // The buttons are 380 wide and their offsets of -210 and 210 lie 420 apart, which leaves a gap
    // of 40 between them.
    Place(refuseButton, {0.5f, 0}, {-210, Theme::SPACE_L + Theme::BUTTON_HEIGHT / 2});
    engine::GameObject* consentButton = AddPlainButton(
        "Button1", panel, consent, {380, Theme::BUTTON_HEIGHT}, Theme::PRIMARY,
        kit::Call(controller, [](ConfirmPayPopupController& c) { c.OnButtonClick(1); }));
    Place(consentButton, {0.5f, 0}, {210, Theme::SPACE_L + Theme::BUTTON_HEIGHT / 2});
}

namespace {

// The gift popup's step buttons, side by side from x: each changes the gems by its step.
void AddSteps(engine::GameObject* stepper, GiftPopupController* controller,
              const std::vector<std::pair<int, std::string>>& steps, float x) {
    // The number and its text are given separately and nothing checks them against each other, so
    // a new step has to state both consistently. The text also becomes part of the object's name,
    // which keeps the names distinct.
    for (const auto& [step, text] : steps) {
        // Each handler captures its own copy of the step, so it still holds the right number when
        // it is tapped long after the loop and the list of steps are gone.
        const int by = step;
        Place(AddPlainButton(
                  "Step" + text, stepper, text, {150, 96}, Theme::SECONDARY,
                  kit::Call(controller, [by](GiftPopupController& c) { c.ChangeGems(by); })),
              {0.5f, 0.5f}, {x, 0});
        // A button is 150 wide, so advancing by 170 leaves 20 between neighbours. Starting from
        // -440 the two lowering steps stand at -440 and -270; starting from 190 the raising ones
        // stand at 190 and 360.
        x += 170;
    }
}

}  // namespace

// Builds the gift popup around a single list that is used for groups first and for products after
// a group is chosen. The back control returns to the groups through LoadGroups, and the gems panel
// above the list has its own visibility key.
void BuildGiftPopup(engine::GameObject& root) {
    auto* controller = root.AddComponent<GiftPopupController>();
    auto* view = root.AddComponent<GiftPopupView>();
    engine::GameObject* panel = storekit::PopupPanel(root, view, {1640, 1000});
    panel->AddComponent<DataBindContext>();
    engine::Label* title = kit::AddLabel("Title", panel, {900, 90}, PANEL_TITLE);
    Place(title->gameObject(), {0.5f, 1}, {0, -Theme::SPACE_L});
    kit::Bind<BindTextLocale>(title, "gift.title");
    engine::GameObject* back =
        AddIconButton("Back", panel, 80, "back-icon", Theme::SECONDARY,
                      kit::Call(controller, &GiftPopupController::LoadGroups));
    Place(back, {0, 1}, {Theme::SPACE_L, -Theme::SPACE_L});
    kit::Bind<BindVisible>(back->GetComponent<engine::Image>(), "back");
    Place(kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide)), {1, 1},
          {-Theme::SPACE_L, -Theme::SPACE_L});

    // The gems panel above the group list, for a friend.
    engine::GameObject* gems = kit::AddObject("GemsGift", panel, {1540, 360});
    Place(gems, {0.5f, 1}, {0, -160});
    kit::AddShape(gems, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    kit::Bind<BindVisible>(gems->GetComponent<engine::Image>(), "gems-gift");
    engine::Label* caption = kit::AddLabel("Caption", gems, {700, 60}, ROW_NAME);
    Place(caption->gameObject(), {0, 1}, {Theme::SPACE_L, -Theme::SPACE_M});
    kit::Bind<BindTextLocale>(caption, "gift.gems");
    // This reuses the top bar's balance box, but the "gems" key is looked up in this popup's own
    // context on the panel, so the popup's controller has to supply the value itself.
    AddBalance("Balance", gems, "gems-icon", Theme::GEMS, "gems", {-Theme::SPACE_L, 110});
    engine::GameObject* stepper = kit::AddObject("Stepper", gems, {1000, 120}, {-200, -40});
    AddSteps(stepper, controller, {{-100, "-100"}, {-10, "-10"}}, -440);
    engine::GameObject* field = kit::AddObject("GemsField", stepper, {240, 96}, {0, 0});
    kit::AddShape(field, Theme::SPRITE_PANEL_SMALL, Theme::PANEL);
    engine::Label* fieldText = kit::AddStretchedLabel("Text", field, PANEL_TITLE);
    auto* input = field->AddComponent<engine::TextInput>();
    // Only whole numbers can be typed, and six characters put the largest typed amount at 999999.
    input->contentType = engine::TextInput::ContentType::IntegerNumber;
    input->characterLimit = 6;
    // The input edits the label made just above it, so the label must exist first. The field
    // stands between the lowering and the raising steps.
    input->SetTextComponent(fieldText->gameObject());
    AddSteps(stepper, controller, {{10, "+10"}, {100, "+100"}}, 190);
    engine::GameObject* send =
        AddTextButton("SendGems", gems, "gift.send", {320, Theme::BUTTON_HEIGHT}, Theme::GEMS,
                      kit::Call(controller, &GiftPopupController::SendGems));
    Place(send, {1, 0}, {-Theme::SPACE_L - 160, 40 + Theme::BUTTON_HEIGHT / 2});
    engine::GameObject* more =
        AddTextButton("MoreGems", gems, "gift.more-gems", {320, 80}, Theme::PRIMARY,
                      kit::Call(controller, &GiftPopupController::OpenGems));
    // Moved left past the balance box, by its width and a margin, and at the same height of 110,
    // so the control for getting more gems stands next to the amount held.
    Place(more, {1, 0.5f}, {-Theme::SPACE_L - BALANCE_WIDTH - Theme::SPACE_M, 110});

    engine::GameObject* area = kit::AddStretched("ListArea", panel);
    Scroller* list = AddList("List", area, true, Template(ShopPaths::GROUP_ITEM));
    // The area fixes the side and bottom margins, while its top edge stays level with the panel's.
    // The distance from the top belongs to the list inside it, so that the list can be made taller
    // or shorter without disturbing the other margins.
    kit::Rect(area).SetOffsetMin({Theme::SPACE_L, Theme::SPACE_L});
    kit::Rect(area).SetOffsetMax({-Theme::SPACE_L, 0});
    // This must come after AddList, which stretches the list over its whole parent. The value is
    // the controller's own constant, so the layout at build time and the controller's later
    // changes start from the same number.
    kit::Rect(list->gameObject()).SetOffsetMax(controller->OFFSET_MAX_PRODUCTS);
    controller->List = engine::Weak<Scroller>(list);
    // The list starts with group rows, and the controller holds all three templates because the
    // same list has to show groups, plain products and bundles.
    controller->PrefabGroup = Template(ShopPaths::GROUP_ITEM);
    controller->PrefabProduct = Template(ShopPaths::PRODUCT_ITEM);
    controller->PrefabProductBundle = Template(ShopPaths::PRODUCT_BUNDLE_ITEM);
}

// ---- announcement cards -----------------------------------------------------------------------

namespace {

constexpr int CARD_SORTING_ORDER = 250;  // above the popups, below the notices
constexpr engine::Vector2 CARD_SIZE{960, 176};

// The card's canvas, its context and the moving rectangle "Card" near the top of the screen.
engine::GameObject* CardRoot(engine::GameObject& root, AssetCardView* view) {
    // A card has a canvas of its own, so its sorting order places it over the screens and popups
    // regardless of where it sits among the objects.
    kit::CanvasRoot(root, CARD_SORTING_ORDER);
    kit::Rect(&root).StretchToParent();
    root.AddComponent<DataBindContext>();
    engine::GameObject* card = kit::AddObject("Card", &root, CARD_SIZE);
    Place(card, {0.5f, 1}, {0, -Theme::TOP_BAR_HEIGHT - Theme::SPACE_L});
    kit::AddCard(card);
    // The view must already be on the root when this is called, since the handle to the moving
    // rectangle is stored here. The canvas stays still and only the rectangle beneath it moves,
    // starting from the place given above, below the top bar.
    view->Card = card->WeakThis();
    return card;
}

// One line of bound text, anchored at the card's left middle. The cards pass an x of 180 to clear
// the picture at the left, and a height of 60 means that two lines at y 30 and -30 meet exactly
// without overlapping.
engine::Label* CardText(const std::string& name, engine::GameObject* card, const std::string& key,
                        engine::Vector2 at, const kit::TextStyle& style) {
    engine::Label* label = kit::AddLabel(name, card, {560, 60}, style);
    Place(label->gameObject(), {0, 0.5f}, at);
    kit::Bind<BindText>(label, key);
    return label;
}

constexpr kit::TextStyle CARD_TITLE{Theme::TEXT_BODY, Theme::TEXT_DARK, engine::TextAlignment::Left,
                                    true};
constexpr kit::TextStyle CARD_TEXT{Theme::TEXT_SMALL, Theme::TEXT_MUTED,
                                   engine::TextAlignment::Left};
constexpr kit::TextStyle CARD_VALUE{Theme::TEXT_HEADER, Theme::PRIMARY,
                                    engine::TextAlignment::Right, true};

}  // namespace

// The plainest card: picture, title and one value at the right. Here "info" is that value, whereas
// the achievement card uses the same key for its main text.
void BuildAssetCard(engine::GameObject& root) {
    auto* view = root.AddComponent<AssetView>();
    root.AddComponent<AssetController>();
    engine::GameObject* card = CardRoot(root, view);
    engine::Image* icon = kit::AddIcon("Icon", card, {128, 128}, Theme::TEXT_LIGHT);
    Place(icon->gameObject(), {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::Bind<BindImage>(icon, "icon");
    CardText("Title", card, "title", {180, 0}, CARD_TITLE);
    engine::Label* info = kit::AddLabel("Info", card, {220, 80}, CARD_VALUE);
    Place(info->gameObject(), {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Bind<BindText>(info, "info");
}

// A card for a received gift: who sent it at the left, and what it is, with its quantity, at the
// right. It is the only card here with a tap target, so its controller is kept for the handler.
void BuildGiftCard(engine::GameObject& root) {
    auto* view = root.AddComponent<GiftView>();
    auto* controller = root.AddComponent<GiftController>();
    engine::GameObject* card = CardRoot(root, view);
    engine::GameObject* avatar =
        Place(kit::AddObject("Avatar", card, {Theme::AVATAR_SMALL + 32, Theme::AVATAR_SMALL + 32}),
              {0, 0.5f}, {Theme::SPACE_M, 0});
    // The avatar object has no picture itself, as the photo is a child, so the HitArea gives the
    // tap a target even while no photo has been loaded.
    avatar->AddComponent<engine::HitArea>();
    avatar->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &GiftController::GetUserInfo));
    auto* widget = kit::AddRemoteImage(
        "Photo", avatar, {Theme::AVATAR_SMALL + 32, Theme::AVATAR_SMALL + 32}, Theme::TEXT_MUTED);
    // The avatar controller gets a weak handle to the loading image made just before it, so the
    // photo has to be created first.
    avatar->AddComponent<AvatarController>()->Photo = engine::Weak<ImageLoadController>(widget);
    CardText("Name", card, "name", {180, 30}, CARD_TITLE);
    CardText("Title", card, "title", {180, -30}, CARD_TEXT);
    engine::Image* icon = kit::AddIcon("Icon", card, {112, 112}, Theme::TEXT_LIGHT);
    Place(icon->gameObject(), {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Bind<BindImage>(icon, "icon");
    // The badge sits over the icon's lower right corner. The icon reaches 56 below the middle, and
    // the badge, 48 high around -44, reaches 68, so it hangs 12 over the edge.
    engine::GameObject* counter =
        Place(kit::AddObject("Counter", card, {96, 48}), {1, 0.5f}, {-Theme::SPACE_L + 16, -44});
    kit::AddShape(counter, Theme::SPRITE_BUTTON, Theme::ACCENT);
    kit::Bind<BindVisible>(counter->GetComponent<engine::Image>(), "counter");
    kit::Bind<BindText>(kit::AddStretchedLabel("Count", counter, BADGE), "count");
}

void BuildAchievementCard(engine::GameObject& root) {
    auto* view = root.AddComponent<AchievementView>();
    root.AddComponent<AchievementController>();
    engine::GameObject* card = CardRoot(root, view);
    engine::GameObject* well =
        Place(kit::AddObject("IconWell", card, {128, 128}), {0, 0.5f}, {Theme::SPACE_M, 0});
    // The well here is only a holder of the picture's own size, without the background that rows
    // give theirs, because the card already supplies one.
    kit::AddIconPair(well, {128, 128}, Theme::TEXT_LIGHT, Theme::TEXT_MUTED);
    CardText("Info", card, "info", {180, 0}, CARD_TITLE);
    engine::Label* count = kit::AddLabel("Count", card, {220, 80}, CARD_VALUE);
    Place(count->gameObject(), {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Bind<BindText>(count, "count");
    // The number is reached in two ways: the binding writes its text, and the view holds a weak
    // handle to the object itself. Replacing the label means updating both.
    view->Counter = count->gameObject()->WeakThis();
}
