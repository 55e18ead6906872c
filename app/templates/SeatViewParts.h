#pragma once
// Pieces that the user's panel and the other seats build and hand to their views alike: the turn
// ring, and the parts both seat views name the same.

#include "app/templates/Kit.h"
#include "app/templates/SeatParts.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "table/TimerController.h"

namespace seatkit {

// The turn ring "Timer": a radially filled circle of the "Game" atlas with its timer, hidden
// until a turn runs.
inline engine::GameObject* AddTurnRing(engine::GameObject* parent, engine::Vector2 size,
                                       engine::Vector2 at) {
    engine::GameObject* ring = kit::AddObject("Timer", parent, size, at);
    auto* ringImage = kit::AddShape(ring, Theme::SPRITE_CIRCLE, Theme::ACCENT);
    Dress(ringImage, "timer-ring", Theme::ACCENT, Theme::ACCENT);
    ringImage->type = engine::Image::Type::Filled;
    ringImage->fillMethod = engine::Image::FillMethod::Radial360;
    ring->AddComponent<TimerController>();
    ring->SetActive(false);
    return ring;
}

// The badges, scores and gift that a seat's view plays.
struct ViewParts {
    engine::Image* smileImage;
    engine::GameObject* loser;
    engine::Image* loserIcon;
    engine::Label* loserText;
    engine::GameObject* skip;
    engine::GameObject* goat;
    engine::Image* goatIcon;
    engine::GameObject* fish;
    engine::Image* fishIcon;
    engine::Label* score;
    engine::Label* movingScore;
    engine::GameObject* movingGift;
    engine::GameObject* gift;
};

template <class View>
void SetViewParts(View& view, const ViewParts& parts) {
    view.SmileImage = engine::Weak<engine::Image>(parts.smileImage);
    view.Loser = parts.loser->WeakThis();
    view.LoserIcon = engine::Weak<engine::Image>(parts.loserIcon);
    view.LoserText = engine::Weak<engine::Label>(parts.loserText);
    view.Skip = parts.skip->WeakThis();
    view.Goat = parts.goat->WeakThis();
    view.GoatIcon = engine::Weak<engine::Image>(parts.goatIcon);
    view.Fish = parts.fish->WeakThis();
    view.FishIcon = engine::Weak<engine::Image>(parts.fishIcon);
    view.Score = parts.score->gameObject()->WeakThis();
    view.MovingScore = parts.movingScore->gameObject()->WeakThis();
    view.MovingGift = parts.movingGift->WeakThis();
    view.Gift = parts.gift->WeakThis();
}

}  // namespace seatkit
