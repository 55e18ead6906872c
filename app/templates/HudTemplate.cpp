// The table's HUD and the user's pieces of it, on the felt of the table's skin:
//   "Prefabs/Panel": the user's panel, the strip "Tray" along the bottom edge. Under "Content":
//     name, score and flying score, the turn ring, the hand's container "Hand" (the user's hand),
//     the badges (loser, goat, fish, pass, smiley), the gift in flight, the cup's landing point and
//     the smiley button "SmileButton".
//   "Prefabs/Hud": the HUD over the table. The ready, pass, open, invite and back buttons, the
//     pass count-down, the user's points, the status icons, the background with its fade layer,
//     the seats manager "Slots" with four seats and their places, the pot and the user's panel.
//   "SmileysPopup": the smileys popup, a shade and a bottom panel of 24 smiley buttons under
//     "Content", each showing "smile-{i}".

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "app/templates/SeatViewParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Utils.h"
#include "table/BankController.h"
#include "table/PanelController.h"
#include "table/PanelView.h"
#include "table/SlotController.h"
#include "table/SlotsManager.h"
#include "table/SmileysPopupController.h"
#include "table/TableController.h"
#include "table/UIController.h"
#include "table/UserHandController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/TapButton.h"

namespace {

constexpr int SMILEYS = 24;
// The user's panel is the strip at the bottom edge: its rectangle is what shows, so its top edge
// is where a dragged tile leaves the hand for the chain. At one hand row (OPEN_POSITION) it shows
// Theme::GAME_STRIP units; each further row lifts it by the distance between the row positions.
constexpr engine::Vector2 PANEL_SIZE{1920, Theme::GAME_STRIP - PanelController::OPEN_POSITION};
// The point the hand's and the badges' positions count from, above the panel's bottom edge: the
// first hand row then lies in the middle of the strip.
constexpr float ORIGIN =
    Theme::GAME_STRIP / 2 - PanelController::OPEN_POSITION - PanelController::HAND_OPEN_POSITION;
// The strip's top edge from the origin; the name, score and turn ring sit on the hand's line left
// of the hand, the smiley button right of it.
constexpr float TRAY_TOP = PANEL_SIZE.y - ORIGIN;
constexpr float INFO_Y = PanelController::HAND_OPEN_POSITION;
using seatkit::BADGE;
using seatkit::Hidden;
using seatkit::SCORE;
using seatkit::SMALL;

// The HUD over the table, in canvas units from the canvas's centre. Its buttons are narrower than
// the menu's: the ready and pass buttons stand in the columns left and right of the chain's
// rectangle, below the side seats' hands and above the user's strip, so they cover neither the
// user's own seat nor the hand; the pass button where the boneyard comes out to draw from (it
// shows once the boneyard is empty and closed). The back button and the status icons take the
// top-left corner, the invite and open buttons and the user's points the top-right, beside the
// top seat.
constexpr engine::Vector2 CANVAS{1920, 1080};
constexpr engine::Vector2 BUTTON{240, Theme::BUTTON_HEIGHT};
constexpr float TABLE_LEFT = Theme::GAME_TABLE_CENTER.x - Theme::GAME_TABLE_SIZE.x / 2;
constexpr float COLUMN_X = (-CANVAS.x / 2 + TABLE_LEFT) / 2;
static_assert(COLUMN_X + BUTTON.x / 2 + Theme::SPACE_XS <= TABLE_LEFT);
// Just below a side seat's hand; a second hand row lifts the strip with the user's turn ring and
// smiley button no higher than the button's lower edge.
constexpr float SIDE_HAND_BOTTOM =
    Theme::GAME_SEAT_PLACES[1].y + seatkit::SEAT_HAND_Y - seatkit::SEAT_HAND.y / 2;
constexpr float COLUMN_Y = SIDE_HAND_BOTTOM - Theme::SPACE_XS - BUTTON.y / 2;
static_assert(COLUMN_Y - BUTTON.y / 2 >= -CANVAS.y / 2 + Theme::GAME_STRIP + Theme::SPACE_L);
constexpr engine::Vector2 READY_AT{COLUMN_X, COLUMN_Y};
constexpr engine::Vector2 PASS_AT{-COLUMN_X, COLUMN_Y};
// The pass count-down on the pass button's right end; its caption moves left to make room.
constexpr engine::Vector2 COUNTER{64, 80};
constexpr float COUNTER_X = BUTTON.x / 2 - Theme::SPACE_S - COUNTER.x / 2;
constexpr float TOP_Y = CANVAS.y / 2 - Theme::SPACE_S - BUTTON.y / 2;
constexpr engine::Vector2 BACK_AT{-CANVAS.x / 2 + Theme::SPACE_S + BUTTON.x / 2, TOP_Y};
// Right of the back button, from the top-left corner.
constexpr engine::Vector2 STATUS_AT{Theme::SPACE_S + BUTTON.x + Theme::SPACE_M,
                                    -(CANVAS.y / 2 - TOP_Y - BADGE / 2)};
constexpr int STATUS_ICONS = 4;
constexpr engine::Vector2 POINTS_SIZE{260, 80};
constexpr float COIN = 56;
constexpr engine::Vector2 POINTS_AT{CANVAS.x / 2 - Theme::SPACE_S - POINTS_SIZE.x / 2, TOP_Y};
constexpr engine::Vector2 OPEN_AT{POINTS_AT.x - POINTS_SIZE.x / 2 - Theme::SPACE_S - BUTTON.x / 2,
                                  TOP_Y};
constexpr engine::Vector2 INVITE_AT{OPEN_AT.x - BUTTON.x - Theme::SPACE_S, TOP_Y};
static_assert(INVITE_AT.x - BUTTON.x / 2 >=
              Theme::GAME_SEAT_PLACES[2].x + seatkit::SEAT.x / 2 + Theme::SPACE_M);
static_assert(STATUS_AT.x + STATUS_ICONS * BADGE - CANVAS.x / 2 + Theme::SPACE_M <=
              Theme::GAME_SEAT_PLACES[2].x - seatkit::SEAT.x / 2);

engine::Image* Faded(engine::Image* image) {
    image->color.a = 0;
    return image;
}

// A button shown while its key is true.
kit::Button AddHudButton(const std::string& name, engine::GameObject* parent,
                         const std::string& key, const std::string& caption, engine::Vector2 at,
                         engine::Color color, std::function<void()> click) {
    kit::Button button =
        kit::AddButton(name, parent, {.size = BUTTON, .color = color}, std::move(click));
    button.caption->SetText(caption);
    kit::Rect(button.object).SetAnchoredPosition(at);
    // The key shows and hides the button itself (it starts hidden), so a hidden button takes
    // no taps.
    kit::Bind<BindVisible>(button.object->GetComponent<engine::Image>(), key);
    button.object->SetActive(false);
    return button;
}

}  // namespace

void BuildPanel(engine::GameObject& root) {
    auto& rect = kit::Root(root);
    rect.SetAnchors({0.5f, 0}, {0.5f, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta(PANEL_SIZE);
    rect.SetAnchoredPosition({0, PanelController::HIDE_POSITION});
    engine::GameObject* tray = kit::AddStretched("Tray", &root);
    kit::AddShape(tray, Theme::SPRITE_PANEL, Theme::TRAY);
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<PanelController>();
    auto* view = root.AddComponent<PanelView>();
    seatkit::ViewParts parts{};
    engine::GameObject* origin = kit::AddObject("Content", &root, {0, 0});
    kit::PinTo(origin, {0.5f, 0});
    kit::Rect(origin).SetAnchoredPosition({0, ORIGIN});

    seatkit::AddTurnRing(origin, {150, 150}, {-820, INFO_Y});

    kit::Bind<BindText>(kit::AddLabel("Name", origin, {300, 50}, SMALL, {-600, INFO_Y + 30}),
                        "name");
    parts.score = kit::AddLabel("Score", origin, {300, 50}, SCORE, {-600, INFO_Y - 30});
    kit::Bind<BindText>(parts.score, "score");
    parts.movingScore =
        kit::AddLabel("MovingScore", origin, {300, 50}, SCORE, {-600, INFO_Y + 100});
    kit::Bind<BindText>(parts.movingScore, "moving-score");
    auto* pointsIcon = kit::AddIcon("PointsIcon", origin, {BADGE, BADGE}, Theme::ACCENT, nullptr);
    kit::Bind<BindImage>(
        seatkit::Dress(pointsIcon, "bank-1-icon", Theme::TEXT_LIGHT, Theme::ACCENT), "points-icon");

    engine::GameObject* hand =
        kit::AddObject("Hand", origin, {0, 0}, {0, PanelController::HAND_OPEN_POSITION});
    hand->AddComponent<UserHandController>();

    parts.loser = Hidden(kit::AddObject("Loser", origin, {400, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(parts.loser, Theme::Hex(0, 0)), "loser");
    parts.loserIcon = Faded(seatkit::Dress(kit::AddIcon("LoserIcon", parts.loser, {BADGE, BADGE}),
                                           "loser-icon", Theme::TEXT_LIGHT, Theme::ERROR));
    parts.loserText =
        kit::AddLabel("LoserText", parts.loser, {400, BADGE}, {Theme::TEXT_HEADER, Theme::ERROR});
    parts.loserText->color.a = 0;
    kit::Bind<BindText>(parts.loserText, "loser-value");

    parts.goat = Hidden(kit::AddObject("Goat", origin, {BADGE * 2, BADGE * 2}));
    kit::Bind<BindVisible>(kit::AddFill(parts.goat, Theme::Hex(0, 0)), "goat");
    parts.goatIcon =
        Faded(seatkit::Dress(kit::AddIcon("GoatIcon", parts.goat, {BADGE * 2, BADGE * 2}),
                             "goat-icon", Theme::TEXT_LIGHT, Theme::PANEL));
    parts.fish = Hidden(kit::AddObject("Fish", origin, {BADGE * 2, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(parts.fish, Theme::Hex(0, 0)), "fish");
    parts.fishIcon = Faded(seatkit::Dress(kit::AddIcon("FishIcon", parts.fish, {BADGE * 2, BADGE}),
                                          "fish-icon", Theme::TEXT_LIGHT, Theme::INFO));
    parts.skip = Hidden(kit::AddObject("Skip", origin, {300, BADGE}, {0, TRAY_TOP + BADGE / 2}));
    kit::AddShape(parts.skip, Theme::SPRITE_BUTTON, Theme::WARNING);
    kit::Bind<BindText>(kit::AddStretchedLabel("SkipText", parts.skip, SMALL), "skip-text");

    engine::GameObject* smile = kit::AddObject("Smile", origin, {BADGE, BADGE}, {-820, INFO_Y});
    parts.smileImage = Faded(kit::AddIcon("SmileImage", smile, {BADGE, BADGE}));
    parts.gift = kit::AddObject("Gift", origin, {BADGE, BADGE}, {-740, INFO_Y + 80});
    parts.movingGift = Hidden(kit::AddObject("MovingGift", origin, {BADGE, BADGE}));
    kit::Bind<BindImage>(kit::AddIcon("GiftIcon", parts.movingGift, {BADGE, BADGE}), "gift-icon");
    engine::GameObject* winner = kit::AddObject("WinnerPosition", origin, {0, 0}, {-820, INFO_Y});

    kit::Button smiley = kit::AddButton(
        "SmileButton", origin,
        {.size = {BADGE, BADGE}, .color = Theme::ACCENT, .sprite = Theme::SPRITE_CIRCLE},
        kit::Call(controller, &PanelController::SendSmile));
    kit::Rect(smiley.object).SetAnchoredPosition({820, INFO_Y});
    if (auto face = seatkit::GameSprite("smile-icon"))
        kit::AddIcon("Face", smiley.object, {BADGE * 0.8f, BADGE * 0.8f})->sprite = face;

    controller->WinnerPosition = winner->WeakThis();
    seatkit::SetViewParts(*view, parts);
    view->Hand = hand->WeakThis();
}

void BuildHud(engine::GameObject& root, engine::Resources& resources) {
    kit::Root(root).StretchToParent();
    root.AddComponent<DataBindContext>();
    auto* hud = root.AddComponent<UIController>();

    engine::GameObject* background = kit::AddStretched("TableBackground", &root);
    auto* backgroundImage = kit::AddFill(background, Theme::FELT);
    // The default skin's felt until the table loads the seats' own.
    const std::string felt =
        Utils::Format(TableController::TABLE_MASK_MATERIAL,
                      {std::to_string(engine::Services::Get<Client>()->Config().DefaultTable)});
    backgroundImage->sprite =
        resources.Cached<engine::Sprite>(felt, [&] { return engine::LoadSprite(resources, felt); });
    if (backgroundImage->sprite)
        backgroundImage->color = Theme::TEXT_LIGHT;
    auto* frame = kit::AddIcon("TableFrame", background, Theme::GAME_FRAME_SIZE);
    frame->preserveAspect = false;  // the frame follows the table's rectangle
    kit::Rect(frame->gameObject()).SetAnchoredPosition(Theme::GAME_TABLE_CENTER);
    kit::Bind<BindImage>(frame, "table-frame");
    engine::GameObject* fade = Hidden(kit::AddStretched("TableFade", &root));
    kit::AddFill(fade, Theme::BACKGROUND);
    auto* fadeGroup = fade->AddComponent<engine::AlphaGroup>();

    engine::GameObject* status = kit::AddObject("Status", &root, {STATUS_ICONS * BADGE, BADGE});
    kit::PinTo(status, {0, 1});
    kit::Rect(status).SetAnchoredPosition(STATUS_AT);
    const char* icons[STATUS_ICONS][2] = {{"TypeIcon", "type"},
                                          {"SpeedIcon", "speed"},
                                          {"PrivateIcon", "private"},
                                          {"BlitzIcon", "blitz"}};
    // In a row from the holder's left edge.
    float x = (BADGE - STATUS_ICONS * BADGE) / 2;
    for (const auto& icon : icons) {
        engine::GameObject* holder = kit::AddObject(icon[0], status, {BADGE, BADGE}, {x, 0});
        kit::Bind<BindVisible>(kit::AddFill(holder, Theme::Hex(0, 0)),
                               std::string(icon[1]) + "-on");
        auto* image = kit::AddIcon("Icon", holder, {BADGE, BADGE});
        if (std::string(icon[1]) != "blitz")
            kit::Bind<BindImage>(image, std::string(icon[1]) + "-icon");
        holder->SetActive(false);
        x += BADGE;
    }

    engine::GameObject* slots = kit::AddStretched("Slots", &root);
    auto* manager = slots->AddComponent<SlotsManager>();
    // Places: bottom, left, top, right; a seat slides in from just off its edge.
    const engine::Vector2 starts[] = {{0, -900}, {-1300, 0}, {0, 900}, {1300, 0}};
    for (int i = 0; i < 4; ++i) {
        manager->Placeholders.push_back(kit::AddObject("Placeholder" + std::to_string(i), slots,
                                                       {0, 0}, Theme::GAME_SEAT_PLACES[i])
                                            ->WeakThis());
        manager->InitPlaceholders.push_back(
            kit::AddObject("InitPlaceholder" + std::to_string(i), slots, {0, 0}, starts[i])
                ->WeakThis());
    }
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* seat =
            engine::Instantiate(resources.LoadTemplate(SlotController::TEMPLATE), slots);
        seat->SetName("Slot" + std::to_string(i));
        seat->SetActive(false);
        manager->Slots.push_back(seat->WeakThis());
    }
    manager->UserPlaceholder = 0;

    engine::GameObject* bank =
        engine::Instantiate(resources.LoadTemplate(BankController::TEMPLATE), &root);
    bank->SetName("Bank");
    engine::GameObject* panel =
        engine::Instantiate(resources.LoadTemplate(PanelController::TEMPLATE), &root);
    panel->SetName("Panel");

    engine::GameObject* buttons = kit::AddStretched("Buttons", &root);
    AddHudButton("ReadyButton", buttons, "ready-button", "Ready", READY_AT, Theme::PRIMARY,
                 kit::Call(hud, &UIController::Ready));
    kit::Button pass = AddHudButton("SkipButton", buttons, "skip-button", "Pass", PASS_AT,
                                    Theme::WARNING, kit::Call(hud, &UIController::Skip));
    const float captionRight = COUNTER_X - COUNTER.x / 2;
    const float captionLeft = -BUTTON.x / 2 + Theme::SPACE_M;
    kit::Rect(pass.caption->gameObject()).SetSizeDelta({captionRight - captionLeft, BUTTON.y});
    kit::Rect(pass.caption->gameObject())
        .SetAnchoredPosition({(captionLeft + captionRight) / 2, 0});
    AddHudButton("OpenButton", buttons, "open-button", "Open", OPEN_AT, Theme::SECONDARY,
                 kit::Call(hud, &UIController::OpenGame));
    AddHudButton("InviteButton", buttons, "invite-button", "Invite", INVITE_AT, Theme::SECONDARY,
                 kit::Call(hud, &UIController::ShowListForInvite));
    AddHudButton("BackButton", buttons, "back-button", "Back", BACK_AT, Theme::ERROR,
                 kit::Call(hud, &UIController::Back));
    kit::Bind<BindText>(
        kit::AddLabel("SkipCounter", buttons, COUNTER, {Theme::TEXT_HEADER, Theme::TEXT_LIGHT},
                      {PASS_AT.x + COUNTER_X, PASS_AT.y}),
        "skip-counter");
    // The user's points on a plate of their own, a coin before the number.
    engine::GameObject* points =
        Hidden(kit::AddObject("UserBank", buttons, POINTS_SIZE, POINTS_AT));
    kit::Bind<BindVisible>(kit::AddShape(points, Theme::SPRITE_BUTTON, Theme::SEAT_PLATE),
                           "user-bank");
    const float coinX = -POINTS_SIZE.x / 2 + Theme::SPACE_M + COIN / 2;
    kit::Rect(
        kit::AddIcon("Coin", points, {COIN, COIN}, Theme::TEXT_LIGHT, "points-icon")->gameObject())
        .SetAnchoredPosition({coinX, 0});
    const float valueLeft = coinX + COIN / 2 + Theme::SPACE_XS;
    const float valueRight = POINTS_SIZE.x / 2 - Theme::SPACE_M;
    kit::Bind<BindText>(kit::AddLabel("Value", points, {valueRight - valueLeft, POINTS_SIZE.y},
                                      SCORE, {(valueLeft + valueRight) / 2, 0}),
                        "user-bank-value");

    hud->TableBackground = engine::Weak<engine::Image>(backgroundImage);
    hud->TableFadeGroup = engine::Weak<engine::AlphaGroup>(fadeGroup);
}

void BuildSmileysPopup(engine::GameObject& root) {
    kit::Root(root).StretchToParent();
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<SmileysPopupController>();
    auto* view = root.AddComponent<SmileysPopupView>();
    engine::Image* shade = kit::AddShade(&root);

    constexpr float CELL = 120;
    constexpr int COLUMNS = 8;
    engine::GameObject* panel = kit::AddObject("Panel", &root, {COLUMNS * CELL + 80, 440});
    kit::PinTo(panel, {0.5f, 0});
    kit::AddCard(panel);
    engine::GameObject* content = kit::AddObject("Content", panel, {COLUMNS * CELL, 3 * CELL});
    for (int i = 0; i < SMILEYS; ++i) {
        const float cx = (static_cast<float>(i % COLUMNS) - (COLUMNS - 1) / 2.0f) * CELL;
        const float cy = (1 - static_cast<float>(i / COLUMNS)) * CELL;
        engine::GameObject* cell =
            kit::AddObject("Smile" + std::to_string(i), content, {CELL, CELL}, {cx, cy});
        kit::AddFill(cell, Theme::Hex(0, 0))->raycastTarget = true;
        auto* button = cell->AddComponent<SmileButton>();
        cell->AddComponent<TapButton>()->OnTap().AddListener(kit::Call(button, &SmileButton::Send));
        kit::AddIcon("Icon", cell, {CELL - 16, CELL - 16})->gameObject()->AddComponent<BindImage>();
    }

    controller->Content = content->WeakThis();
    view->ShadowImage = engine::Weak<engine::Image>(shade);
    view->Panel = panel->WeakThis();
}
