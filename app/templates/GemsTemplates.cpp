// The gems store's screen, row and popups.
//   "Prefabs/Screens/Gems"          the top bar with the back control, the title and both
//                                   balances, and the list of gems packs
//   "Prefabs/GemItem"               one pack: icon, gems given, bonus line, price button
//   "Prefabs/PaywallPopup"          a special offer with its countdown, buy and spend buttons
//   "Prefabs/PaymentSelectPopup"    the choice between the store and the web payment link

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ListScreenKit.h"
#include "app/templates/StoreParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "shop/gems/GemItemController.h"
#include "shop/gems/GemsScreen.h"
#include "shop/gems/GemsViews.h"
#include "shop/gems/PaymentSelectPopupController.h"
#include "shop/gems/PaywallPopupController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindTextLocale.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/ScreensNames.h"

namespace {

// Builds the gems store's object trees in code and registers each builder under a template name. A
// builder adds its controller to the root before the buttons, because their callbacks go through
// kit::Call to that controller. Changing values are not written here: labels, images and
// visibility are bound to string keys such as "price", and taps travel the other way, into the
// controller's methods. The compiler does not check the keys, so renaming one here means renaming
// it wherever its value is set.
constexpr float LIST_WIDTH = 1400;
constexpr float LIST_TOP = Theme::TOP_BAR_HEIGHT + Theme::SPACE_M;
// What is left of a 1080-unit height once the bar and a SPACE_M gap above and below the list are
// taken off; LIST_TOP already holds the bar and the upper gap.
constexpr float LIST_HEIGHT = 1080 - LIST_TOP - Theme::SPACE_M;
constexpr float ICON = 128;

constexpr kit::TextStyle AMOUNT{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Left,
                                true};
constexpr kit::TextStyle NOTE{Theme::TEXT_SMALL, Theme::ACCENT, engine::TextAlignment::Left};
constexpr kit::TextStyle TITLE{Theme::TEXT_HEADER, Theme::TEXT_DARK, engine::TextAlignment::Center,
                               true};
constexpr kit::TextStyle TIMER{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Center,
                               true};

// Pins the object's own point to the same point of its parent, then offsets it by "at", with x to
// the right and y up. A point on the right or top edge therefore needs a negative offset to move
// inwards: {1, 1} with {-SPACE_M, -SPACE_M} sits inside the top-right corner. It returns the
// object so that a creating call can be nested in it.
engine::GameObject* Place(engine::GameObject* object, engine::Vector2 point, engine::Vector2 at) {
    kit::PinTo(object, point);
    kit::Rect(object).SetAnchoredPosition(at);
    return object;
}

// The two pictures of an icon well: the package's sprite and a picture loaded from the web
// with its spinner, one shown at a time.
void AddIconWell(engine::GameObject* parent, engine::Vector2 size, engine::Vector2 point,
                 engine::Vector2 at) {
    // The well is 16 units larger than its pictures on both axes: 128 becomes 144 in a row, 200
    // becomes 216 in the special offer.
    engine::GameObject* well =
        Place(kit::AddObject("IconWell", parent, {size.x + 16, size.y + 16}), point, at);
    kit::AddShape(well, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND);
    kit::AddIconPair(well, size, Theme::GEMS, Theme::TEXT_LIGHT);
}

// The root is switched off before its components and children are added, so the whole screen is
// assembled inactive. The balances go into the bar that AddScreenBar returns.
void BuildGemsScreen(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    root.SetActive(false);
    root.SetName(ScreensNames::GEMS);
    root.AddComponent<GemsView>();
    root.AddComponent<DataBindContext>();
    auto* screen = root.AddComponent<GemsScreen>();
    kit::AddFill(kit::AddStretched("Ground", &root), Theme::BACKGROUND);
    engine::GameObject* bar =
        kit::AddScreenBar(&root, "gems.header", kit::Call(screen, &GemsScreen::Back));
    storekit::AddBalances(bar);
    // The list finds its rows by name: ROW_TEMPLATE must stay the constant that
    // RegisterGemsTemplates pairs with BuildGemItem.
    kit::AddList(&root, {LIST_WIDTH, LIST_HEIGHT}, LIST_TOP, GemsScreen::ROW_TEMPLATE);
}

void BuildGemItem(engine::GameObject& root) {
    // 1400 - 32 gives a row of 1368, which leaves 16 units free on each side of a centred row. The
    // height comes from GemsScreen, so the screen and the row share one number.
    kit::Root(root).SetSizeDelta({LIST_WIDTH - 32, GemsScreen::ITEM_HEIGHT});
    // Both anchors lie on the parent's top centre, so the size above is the row's real size and
    // does not stretch with the parent; with the pivot there too, positions count down from the
    // top edge.
    kit::Rect(&root).SetAnchors({0.5f, 1}, {0.5f, 1});
    kit::Rect(&root).SetPivot({0.5f, 1});
    kit::AddShape(&root, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    root.AddComponent<DataBindContext>();
    root.AddComponent<GemItemView>();
    auto* controller = root.AddComponent<GemItemController>();
    AddIconWell(&root, {ICON, ICON}, {0, 0.5f}, {Theme::SPACE_M, 0});
    engine::Label* value = kit::AddLabel("Value", &root, {600, 80}, AMOUNT);
    // The text column has to clear the icon well, which ends at SPACE_M + 144. The two lines meet
    // without overlapping: this one is 80 high around 24 and reaches down to -16, the note is 48
    // high around -40 and reaches up to -16.
    Place(value->gameObject(), {0, 0.5f}, {ICON + 3 * Theme::SPACE_L, 24});
    kit::Bind<BindText>(value, "value");
    engine::Label* info = kit::AddLabel("Info", &root, {600, 48}, NOTE);
    Place(info->gameObject(), {0, 0.5f}, {ICON + 3 * Theme::SPACE_L, -40});
    kit::Bind<BindText>(info, "info");
    // The note has two keys: "info" gives the words and "bonus" decides whether they show.
    kit::Bind<BindVisible>(info, "bonus");
    kit::Button buy = kit::AddButton("BuyButton", &root, {.size = {340, 104}, .color = Theme::GEMS},
                                     kit::Call(controller, &GemItemController::Buy));
    Place(buy.object, {1, 0.5f}, {-Theme::SPACE_L, 0});
    kit::Bind<BindText>(buy.caption, "price");
}

void BuildPaywallPopup(engine::GameObject& root) {
    auto* controller = root.AddComponent<PaywallPopupController>();
    auto* view = root.AddComponent<PaywallPopupView>();
    engine::GameObject* panel = storekit::PopupPanel(root, view, {900, 760});
    // The context sits on the panel rather than the root; everything bound below is a descendant
    // of the panel.
    panel->AddComponent<DataBindContext>();
    engine::GameObject* badge = kit::AddObject("TimerBadge", panel, {420, 96});
    Place(badge, {0.5f, 1}, {0, -Theme::SPACE_L + 8});
    kit::AddShape(badge, Theme::SPRITE_BUTTON, Theme::SECONDARY);
    engine::Label* timer = kit::AddStretchedLabel("Timer", badge, TIMER);
    kit::Bind<BindText>(timer, "timer");
    // TIMER gives only the starting colour, since this key drives the colour of the same label.
    kit::Bind<BindTextColor>(timer, "timer-color");
    AddIconWell(panel, {200, 200}, {0.5f, 1}, {0, -140});
    engine::Label* text = kit::AddLabel("Text", panel, {780, 120}, kit::BODY);
    Place(text->gameObject(), {0.5f, 1}, {0, -380});
    kit::Bind<BindText>(text, "text");
    engine::Label* count = kit::AddLabel("Count", panel, {780, 80}, TITLE);
    Place(count->gameObject(), {0.5f, 1}, {0, -480});
    kit::Bind<BindText>(count, "count");
    kit::Button buy = kit::AddButton("BuyButton", panel, {.size = {360, 110}, .color = Theme::GEMS},
                                     kit::Call(controller, &PaywallPopupController::Buy));
    Place(buy.object, {0.5f, 0}, {0, Theme::SPACE_L});
    kit::Bind<BindText>(buy.caption, "price");
    // Bound through the button's own image, so the key hides the whole button with its caption,
    // and a hidden button takes no taps.
    kit::Bind<BindVisible>(buy.object->GetComponent<engine::Image>(), "buy-button");
    kit::Button spend =
        kit::AddButton("SpendButton", panel, {.size = {360, 110}, .color = Theme::PRIMARY},
                       kit::Call(controller, &PaywallPopupController::Spend));
    // The buttons are 110 high and this one stands 130 above the buy button, leaving a gap of 20.
    // Each has its own visibility key, so both can show at once, and neither moves when the other
    // is hidden.
    Place(spend.object, {0.5f, 0}, {0, Theme::SPACE_L + 130});
    kit::Bind<BindText>(spend.caption, "spend-value");
    kit::Bind<BindVisible>(spend.object->GetComponent<engine::Image>(), "spend-button");
    engine::Image* spendIcon = kit::AddIcon("SpendIcon", spend.object, {56, 56});
    Place(spendIcon->gameObject(), {0, 0.5f}, {Theme::SPACE_M, 0});
    kit::Bind<BindImage>(spendIcon, "spend-icon");
    Place(kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide)), {1, 1},
          {-Theme::SPACE_M, -Theme::SPACE_M});
}

// The title and captions are bound to locale keys, not to data keys, and this builder adds no
// DataBindContext.
void BuildPaymentSelectPopup(engine::GameObject& root) {
    auto* controller = root.AddComponent<PaymentSelectPopupController>();
    auto* view = root.AddComponent<PaymentSelectPopupView>();
    engine::GameObject* panel = storekit::PopupPanel(root, view, {860, 560});
    engine::Label* title = kit::AddLabel("Title", panel, {760, 90}, TITLE);
    Place(title->gameObject(), {0.5f, 1}, {0, -Theme::SPACE_L});
    kit::Bind<BindTextLocale>(title, "payment.title");
    struct Choice {
        const char* name;
        const char* key;
        PaymentSelectType type;
        engine::Color color;
        float y;
    };
    // The y values count from the panel's bottom edge, so the store button is the upper one: 260 -
    // 100 - 120 leaves 40 units between the two.
    const Choice choices[] = {
        {"Button0", "payment.store", PaymentSelectType::GOOGLE, Theme::PRIMARY, 260},
        {"Button1", "payment.web", PaymentSelectType::ROBOKASSA, Theme::GEMS, 100},
    };
    for (const Choice& choice : choices) {
        // Copied into the callback by value: a tap comes long after this function has returned,
        // when "choice" and the array it refers to are gone.
        const int index = static_cast<int>(choice.type);
        kit::Button button = kit::AddButton(
            choice.name, panel, {.size = {640, 120}, .color = choice.color},
            kit::Call(controller, [index](PaymentSelectPopupController& c) { c.Choose(index); }));
        Place(button.object, {0.5f, 0}, {0, choice.y});
        kit::Bind<BindTextLocale>(button.caption, choice.key);
    }
    Place(kit::AddCloseButton(panel, kit::Call(controller, &CustomPopupController::Hide)), {1, 1},
          {-Theme::SPACE_M, -Theme::SPACE_M});
}

}  // namespace

void RegisterGemsTemplates(engine::Resources& resources) {
    // The popups' names are read from a default-constructed Config, while the screen and its row
    // are named by constants of GemsScreen.
    const Config config;
    resources.RegisterTemplate(GemsScreen::TEMPLATE, BuildGemsScreen);
    resources.RegisterTemplate(GemsScreen::ROW_TEMPLATE, BuildGemItem);
    resources.RegisterTemplate(config.PaywallPopup, BuildPaywallPopup);
    resources.RegisterTemplate(config.PaymentSelectPopup, BuildPaymentSelectPopup);
}
