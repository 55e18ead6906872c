// The table's HUD and the user's pieces of it, in a plain look:
//   "Prefabs/Panel": the user's panel. Name, score and flying score, the turn ring, the hand's
//     container "Hand" (the user's hand), the badges (loser, goat, fish, pass, smiley), the gift
//     in flight, the cup's landing point and the smiley button "SmileButton".
//   "Prefabs/Hud": the HUD over the table. The ready, pass, open, invite and back buttons, the
//     pass count-down, the user's points, the status icons, the background with its fade layer,
//     the seats manager "Slots" with four seats and their places, the pot and the user's panel.
//   "SmileysPopup": the smileys popup, a shade and a bottom panel of 24 smiley buttons under
//     "Content", each showing "smile-{i}".

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "table/BankController.h"
#include "table/PanelController.h"
#include "table/PanelView.h"
#include "table/SlotController.h"
#include "table/SlotsManager.h"
#include "table/SmileysPopupController.h"
#include "table/TimerController.h"
#include "table/UIController.h"
#include "table/UserHandController.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/TapButton.h"

namespace {

constexpr engine::Vector2 PANEL_SIZE{1920, 1080};
constexpr int SMILEYS = 24;
using seatkit::BADGE;
using seatkit::Hidden;
using seatkit::SCORE;
using seatkit::SMALL;

engine::Image* Faded(engine::Image* image) {
    image->color.a = 0;
    return image;
}

// A button shown while its key is true.
engine::GameObject* AddHudButton(const std::string& name, engine::GameObject* parent,
                                 const std::string& key, const std::string& caption,
                                 engine::Vector2 at, engine::Color color,
                                 std::function<void()> click) {
    kit::Button button = kit::AddButton(name, parent, {.color = color}, std::move(click));
    button.caption->SetText(caption);
    kit::Rect(button.object).SetAnchoredPosition(at);
    // The key shows and hides the button itself.
    button.object->AddComponent<BindVisible>()->Tag = key;
    button.object->SetActive(false);
    return button.object;
}

}  // namespace

void BuildPanel(engine::GameObject& root) {
    auto& rect = kit::Root(root);
    rect.SetSizeDelta(PANEL_SIZE);
    rect.SetAnchoredPosition({0, PanelController::HIDE_POSITION});
    kit::AddShape(&root, Theme::SPRITE_PANEL, Theme::BACKGROUND_LIGHT);
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<PanelController>();
    auto* view = root.AddComponent<PanelView>();

    const float top = PANEL_SIZE.y / 2;
    engine::GameObject* ring = kit::AddObject("Timer", &root, {180, 180}, {-760, top - 120});
    auto* ringImage = kit::AddShape(ring, Theme::SPRITE_CIRCLE, Theme::ACCENT);
    ringImage->type = engine::Image::Type::Filled;
    ringImage->fillMethod = engine::Image::FillMethod::Radial360;
    ring->AddComponent<TimerController>();
    ring->SetActive(false);

    kit::Bind<BindText>(kit::AddLabel("Name", &root, {400, 56}, SMALL, {-500, top - 60}), "name");
    auto* score = kit::AddLabel("Score", &root, {300, 50}, SCORE, {-500, top - 120});
    kit::Bind<BindText>(score, "score");
    auto* moving = kit::AddLabel("MovingScore", &root, {300, 50}, SCORE, {-500, top - 40});
    kit::Bind<BindText>(moving, "moving-score");
    kit::Bind<BindImage>(kit::AddIcon("PointsIcon", &root, {BADGE, BADGE}, Theme::ACCENT, nullptr),
                         "points-icon");

    engine::GameObject* hand =
        kit::AddObject("Hand", &root, {0, 0}, {0, PanelController::HAND_OPEN_POSITION});
    hand->AddComponent<UserHandController>();

    engine::GameObject* loser = Hidden(kit::AddObject("Loser", &root, {400, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(loser, Theme::Hex(0, 0)), "loser");
    auto* loserIcon = Faded(kit::AddIcon("LoserIcon", loser, {BADGE, BADGE}, Theme::ERROR));
    auto* loserText =
        kit::AddLabel("LoserText", loser, {400, BADGE}, {Theme::TEXT_HEADER, Theme::ERROR});
    loserText->color.a = 0;
    kit::Bind<BindText>(loserText, "loser-value");

    engine::GameObject* goat = Hidden(kit::AddObject("Goat", &root, {BADGE * 2, BADGE * 2}));
    kit::Bind<BindVisible>(kit::AddFill(goat, Theme::Hex(0, 0)), "goat");
    auto* goatIcon = Faded(kit::AddIcon("GoatIcon", goat, {BADGE * 2, BADGE * 2}, Theme::PANEL));
    engine::GameObject* fish = Hidden(kit::AddObject("Fish", &root, {BADGE * 2, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(fish, Theme::Hex(0, 0)), "fish");
    auto* fishIcon = Faded(kit::AddIcon("FishIcon", fish, {BADGE * 2, BADGE}, Theme::INFO));
    engine::GameObject* skip = Hidden(kit::AddObject("Skip", &root, {300, BADGE}, {0, top}));
    kit::AddShape(skip, Theme::SPRITE_BUTTON, Theme::WARNING);
    kit::Bind<BindText>(kit::AddStretchedLabel("SkipText", skip, SMALL), "skip-text");

    engine::GameObject* smile = kit::AddObject("Smile", &root, {BADGE, BADGE}, {-760, top});
    auto* smileImage = Faded(kit::AddIcon("SmileImage", smile, {BADGE, BADGE}));
    engine::GameObject* gift = kit::AddObject("Gift", &root, {BADGE, BADGE}, {-640, top - 60});
    engine::GameObject* movingGift = Hidden(kit::AddObject("MovingGift", &root, {BADGE, BADGE}));
    kit::Bind<BindImage>(kit::AddIcon("GiftIcon", movingGift, {BADGE, BADGE}), "gift-icon");
    engine::GameObject* winner = kit::AddObject("WinnerPosition", &root, {0, 0}, {-760, top});

    kit::Button smiley = kit::AddButton(
        "SmileButton", &root,
        {.size = {BADGE, BADGE}, .color = Theme::ACCENT, .sprite = Theme::SPRITE_CIRCLE},
        kit::Call(controller, &PanelController::SendSmile));
    kit::Rect(smiley.object).SetAnchoredPosition({760, top - 60});

    controller->WinnerPosition = winner->WeakThis();
    view->SmileImage = engine::Weak<engine::Image>(smileImage);
    view->Loser = loser->WeakThis();
    view->LoserIcon = engine::Weak<engine::Image>(loserIcon);
    view->LoserText = engine::Weak<engine::Label>(loserText);
    view->Skip = skip->WeakThis();
    view->Goat = goat->WeakThis();
    view->GoatIcon = engine::Weak<engine::Image>(goatIcon);
    view->Fish = fish->WeakThis();
    view->FishIcon = engine::Weak<engine::Image>(fishIcon);
    view->Score = score->gameObject()->WeakThis();
    view->MovingScore = moving->gameObject()->WeakThis();
    view->Hand = hand->WeakThis();
    view->MovingGift = movingGift->WeakThis();
    view->Gift = gift->WeakThis();
}

void BuildHud(engine::GameObject& root, engine::Resources& resources) {
    kit::Root(root).StretchToParent();
    root.AddComponent<DataBindContext>();
    auto* hud = root.AddComponent<UIController>();

    engine::GameObject* background = kit::AddStretched("TableBackground", &root);
    auto* backgroundImage = kit::AddFill(background, Theme::BACKGROUND);
    kit::Bind<BindImage>(kit::AddIcon("TableFrame", background, {1800, 900}), "table-frame");
    engine::GameObject* fade = Hidden(kit::AddStretched("TableFade", &root));
    kit::AddFill(fade, Theme::BACKGROUND);
    auto* fadeGroup = fade->AddComponent<engine::AlphaGroup>();

    engine::GameObject* status = kit::AddObject("Status", &root, {400, BADGE});
    kit::PinTo(status, {0, 1});
    const char* icons[][2] = {{"TypeIcon", "type"},
                              {"SpeedIcon", "speed"},
                              {"PrivateIcon", "private"},
                              {"BlitzIcon", "blitz"}};
    float x = BADGE / 2;
    for (const auto& icon : icons) {
        engine::GameObject* holder =
            kit::AddObject(icon[0], status, {BADGE, BADGE}, {x, -BADGE / 2});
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
    const engine::Vector2 places[] = {{0, -360}, {-780, 0}, {0, 360}, {780, 0}};
    const engine::Vector2 starts[] = {{0, -900}, {-1300, 0}, {0, 900}, {1300, 0}};
    for (int i = 0; i < 4; ++i) {
        manager->Placeholders.push_back(
            kit::AddObject("Placeholder" + std::to_string(i), slots, {0, 0}, places[i])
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
    AddHudButton("ReadyButton", buttons, "ready-button", "Ready", {0, -200}, Theme::PRIMARY,
                 kit::Call(hud, &UIController::Ready));
    AddHudButton("SkipButton", buttons, "skip-button", "Pass", {0, -200}, Theme::WARNING,
                 kit::Call(hud, &UIController::Skip));
    AddHudButton("OpenButton", buttons, "open-button", "Open", {600, 440}, Theme::SECONDARY,
                 kit::Call(hud, &UIController::OpenGame));
    AddHudButton("InviteButton", buttons, "invite-button", "Invite", {300, 440}, Theme::SECONDARY,
                 kit::Call(hud, &UIController::ShowListForInvite));
    AddHudButton("BackButton", buttons, "back-button", "Back", {-800, 440}, Theme::ERROR,
                 kit::Call(hud, &UIController::Back));
    kit::Bind<BindText>(kit::AddLabel("SkipCounter", buttons, {120, 80},
                                      {Theme::TEXT_HEADER, Theme::TEXT_LIGHT}, {0, -100}),
                        "skip-counter");
    engine::GameObject* points = Hidden(kit::AddObject("UserBank", buttons, {300, 80}, {760, 440}));
    kit::Bind<BindVisible>(kit::AddFill(points, Theme::Hex(0, 0)), "user-bank");
    kit::Bind<BindText>(kit::AddStretchedLabel("Value", points, SCORE), "user-bank-value");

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
