// "Prefabs/Slot": one seat of the table. A frame, plate and name field (bound to "border",
// "panel", "name-input"), the name, score and flying score, the ready, offline and take-the-seat
// marks, the turn ring, the face-down hand, the badges (loser, goat, fish, pass, smiley), the
// stake and gift icons in flight and the cup's two landing points. The whole seat is one tap area.
// The plate, frame and badges are pictures of the "Game" atlas; the avatar is the player's.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/LobbyParts.h"
#include "app/templates/SeatParts.h"
#include "app/templates/SeatViewParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "table/HandController.h"
#include "table/SlotController.h"
#include "table/SlotView.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/DataBindContext.h"
#include "ui/TapButton.h"

namespace {

// The seat's size comes from seatkit, and the plate, name field and landing points below are
// derived from it, so they follow when it changes.
constexpr engine::Vector2 SIZE = seatkit::SEAT;
constexpr float AVATAR = 200;
// Ring and frame share the centre {0, 50}, so the ring shows (232 - 200) / 2 = 16 units beyond the
// avatar frame on each side. Change RING together with AVATAR to keep that margin.
constexpr float RING = 232;
using seatkit::BADGE;
using seatkit::Hidden;
using seatkit::SCORE;
using seatkit::SMALL;

// A small badge of the "Game" atlas at a corner of its parent.
engine::Image* Dressed(const std::string& name, engine::GameObject* parent, const char* sprite,
                       engine::Color fallback, engine::Vector2 at) {
    // Sized at 0.6 of BADGE, smaller than the loser, goat and fish pictures, which use BADGE or
    // twice it.
    auto* icon = kit::AddIcon(name, parent, {BADGE * 0.6f, BADGE * 0.6f});
    kit::Rect(icon->gameObject()).SetAnchoredPosition(at);
    // Returns the image that Dress hands back, so a caller can wrap the whole call in a visibility
    // binding.
    return seatkit::Dress(icon, sprite, Theme::TEXT_LIGHT, fallback);
}

}  // namespace

// Builds the seat in one pass: components on the root first, then the children, with the pieces
// the view needs gathered in a local ViewParts. The view and controller receive their references
// at the end, once every object exists.
void BuildSlot(engine::GameObject& root) {
    kit::Root(root).SetSizeDelta(SIZE);
    root.AddComponent<DataBindContext>();
    auto* controller = root.AddComponent<SlotController>();
    auto* view = root.AddComponent<SlotView>();
    // Value-initialised, so a pointer that isn't assigned below starts out as null and not as
    // garbage.
    seatkit::ViewParts parts{};
    // The tap listener sits on the root, and no child built here gets a listener of its own. The
    // handler needs the controller pointer, so the controller is added first.
    auto* tap = root.AddComponent<TapButton>();
    tap->OnTap().AddListener(kit::Call(controller, &SlotController::SlotAction));

    engine::GameObject* panel = kit::AddObject("Panel", &root, SIZE);
    kit::Bind<BindImage>(kit::AddShape(panel, Theme::SPRITE_PANEL, Theme::SEAT_PLATE), "panel");
    kit::AddDropShadow(panel);

    seatkit::AddTurnRing(&root, {RING, RING}, {0, 50});

    engine::GameObject* frame = kit::AddObject("Frame", &root, {AVATAR, AVATAR}, {0, 50});
    kit::Bind<BindImage>(kit::AddShape(frame, Theme::SPRITE_CIRCLE, Theme::PANEL_BORDER), "border");
    // The avatar is smaller than its frame by SPACE_S on each side, which leaves the "border"
    // image visible as a rim.
    lobbykit::AddAvatar(frame, AVATAR - 2 * Theme::SPACE_S);
    // The level badge's number at the smallest size still read at 1280x720.
    if (auto* level = frame->Find("Avatar/Level/Text"))
        level->GetComponent<engine::Label>()->fontSize = Theme::TEXT_CAPTION;
    // Offline and Ready take the same lower right spot of the frame, and each follows its own key.
    kit::Bind<BindVisible>(Dressed("Offline", frame, "offline-icon", Theme::TEXT_MUTED, {60, -60}),
                           "disconnect");
    kit::Bind<BindVisible>(Dressed("Ready", frame, "ready-icon", Theme::SUCCESS, {60, -60}),
                           "ready");

    // The frame reaches down to 50 - 100 = -50 and this field spans -128 to -72, so 22 units stay
    // free between them. Moving or enlarging the avatar eats into that gap.
    engine::GameObject* nameField = kit::AddObject("NameInput", &root, {SIZE.x, 56}, {0, -100});
    kit::Bind<BindImage>(kit::AddShape(nameField, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND),
                         "name-input");
    kit::Bind<BindText>(kit::AddStretchedLabel("Name", nameField, SMALL), "name");
    // Lies on the avatar's centre. Only its visibility is bound here, not its text.
    kit::Bind<BindVisible>(kit::AddLabel("Take", &root, {SIZE.x, 56}, SMALL, {0, 50}), "take-text");

    parts.score = kit::AddLabel("Score", &root, {SIZE.x, 50}, SCORE, {0, -150});
    kit::Bind<BindText>(parts.score, "score");
    // Starts 80 units below the resting score and has a key of its own, so the two labels can show
    // different values at the same time.
    parts.movingScore = kit::AddLabel("MovingScore", &root, {SIZE.x, 50}, SCORE, {0, -230});
    kit::Bind<BindText>(parts.movingScore, "moving-score");

    // Assembled in place with the same components and counter offset as BuildHand in the table
    // templates, so a change to one usually belongs in the other too. The hand has its own
    // DataBindContext besides the seat's.
    engine::GameObject* hand =
        kit::AddObject("Hand", &root, seatkit::SEAT_HAND, {0, seatkit::SEAT_HAND_Y});
    hand->AddComponent<DataBindContext>();
    hand->AddComponent<HandController>();
    kit::Bind<BindText>(kit::AddLabel("Counter", hand, {80, 40}, SMALL, {130, 0}), "counter");

    // Goat and fish below repeat this pattern. The group gets a fill so that it has an image of
    // its own for the visibility binding, while the pictures inside are separate objects handed to
    // the view.
    parts.loser = Hidden(kit::AddObject("Loser", &root, {SIZE.x, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(parts.loser, Theme::Hex(0, 0)), "loser");
    parts.loserIcon = kit::AddIcon("LoserIcon", parts.loser, {BADGE, BADGE}, Theme::ERROR);
    seatkit::Dress(parts.loserIcon, "loser-icon", Theme::TEXT_LIGHT, Theme::ERROR);
    // Cleared after Dress, which is given colours for the icon. With alpha at 0, showing the group
    // isn't enough to reveal the picture: its alpha has to be raised as well. The same holds for
    // the text below.
    parts.loserIcon->color.a = 0;
    parts.loserText = kit::AddLabel("LoserText", parts.loser, {SIZE.x, BADGE},
                                    {Theme::TEXT_HEADER, Theme::ERROR});
    parts.loserText->color.a = 0;
    kit::Bind<BindText>(parts.loserText, "loser-value");

    parts.goat = Hidden(kit::AddObject("Goat", &root, {BADGE * 2, BADGE * 2}));
    kit::Bind<BindVisible>(kit::AddFill(parts.goat, Theme::Hex(0, 0)), "goat");
    parts.goatIcon = kit::AddIcon("GoatIcon", parts.goat, {BADGE * 2, BADGE * 2}, Theme::PANEL);
    seatkit::Dress(parts.goatIcon, "goat-icon", Theme::TEXT_LIGHT, Theme::PANEL);
    parts.goatIcon->color.a = 0;

    parts.fish = Hidden(kit::AddObject("Fish", &root, {BADGE * 2, BADGE}));
    kit::Bind<BindVisible>(kit::AddFill(parts.fish, Theme::Hex(0, 0)), "fish");
    parts.fishIcon = kit::AddIcon("FishIcon", parts.fish, {BADGE * 2, BADGE}, Theme::INFO);
    seatkit::Dress(parts.fishIcon, "fish-icon", Theme::TEXT_LIGHT, Theme::INFO);
    parts.fishIcon->color.a = 0;

    // Unlike the loser, goat and fish groups, this one has a coloured shape and no visibility
    // binding. Only its text comes from the data, so it has to be shown through the view's
    // reference.
    parts.skip = Hidden(kit::AddObject("Skip", &root, {SIZE.x, BADGE}));
    kit::AddShape(parts.skip, Theme::SPRITE_BUTTON, Theme::WARNING);
    // The icon is BADGE * 0.6 wide, so half of it is BADGE * 0.3. Centred BADGE * 0.4 from the
    // strip's left edge, it keeps BADGE * 0.1 clear of that edge.
    Dressed("SkipIcon", parts.skip, "pass-icon", Theme::Hex(0, 0), {-SIZE.x / 2 + BADGE * 0.4f, 0});
    kit::Bind<BindText>(kit::AddStretchedLabel("SkipText", parts.skip, SMALL), "skip-text");

    // The holder isn't passed through Hidden. The image's zero alpha is what keeps the smiley out
    // of sight until one is shown.
    engine::GameObject* smile = kit::AddObject("Smile", &root, {BADGE, BADGE}, {0, 50});
    parts.smileImage = kit::AddIcon("SmileImage", smile, {BADGE, BADGE});
    parts.smileImage->color.a = 0;

    engine::GameObject* points = Hidden(kit::AddObject("Points", &root, {BADGE, BADGE}));
    auto* pointsIcon = kit::AddIcon("PointsIcon", points, {BADGE, BADGE}, Theme::ACCENT);
    // The atlas picture is set first and the binding added to the same image, so "points-icon" can
    // replace the default.
    kit::Bind<BindImage>(
        seatkit::Dress(pointsIcon, "bank-1-icon", Theme::TEXT_LIGHT, Theme::ACCENT), "points-icon");
    // An empty object that marks the gift's place on the seat. The picture belongs to MovingGift,
    // a separate object, so the two can be handled independently.
    parts.gift = kit::AddObject("Gift", &root, {BADGE, BADGE}, {110, 140});
    parts.movingGift = Hidden(kit::AddObject("MovingGift", &root, {BADGE, BADGE}));
    kit::Bind<BindImage>(kit::AddIcon("GiftIcon", parts.movingGift, {BADGE, BADGE}), "gift-icon");

    // Both markers have zero size, as only their positions matter: the middle of the seat's upper
    // and lower edges.
    engine::GameObject* top = kit::AddObject("WinnerTop", &root, {0, 0}, {0, SIZE.y / 2});
    engine::GameObject* bottom = kit::AddObject("WinnerBottom", &root, {0, 0}, {0, -SIZE.y / 2});

    controller->WinnerTopPosition = top->WeakThis();
    controller->WinnerBottomPosition = bottom->WeakThis();
    // Has to follow the last assignment to parts, or the view would miss the pieces added later.
    // Points isn't among the ViewParts and is set on the view directly.
    seatkit::SetViewParts(*view, parts);
    view->Points = points->WeakThis();
}
