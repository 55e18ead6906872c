/*
 * Looks up the template's weak references at each call and starts the matching tween or shared
 * motion on what they hold. A new slide replaces the one still running, while flights start from
 * the score's or the gift's place. The badges that take a callback pass it on to the motion, or
 * run it at once when their object is gone, so the caller's clean-up still happens.
 */
#include "table/PanelView.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/image/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"
#include "table/ViewMotions.h"

namespace {

using engine::Tweens;
using engine::Vector3;

engine::RectTransform* RectOf(engine::GameObject* object) {
    return object ? object->TransformAs<engine::RectTransform>() : nullptr;
}

void Run(const PanelView::Action& callback) {
    if (callback)
        callback();
}

}  // namespace

Vector3 PanelView::ScorePositon() const {
    return PlaceOf(Score.Get(), *gameObject());
}

Vector3 PanelView::GiftPositon() const {
    return PlaceOf(Gift.Get(), *gameObject());
}

void PanelView::SetPosition(float y, float duration) {
    auto* rect = RectOf(gameObject());
    if (!rect)
        return;
    // Killing the running slide first keeps two tweens from moving the panel at once. The target
    // is rounded to a whole unit, so 10.6 becomes 11.
    Tweens::Kill(rect);
    Tweens::AnchorMoveY(*rect, std::round(y), duration);
}

void PanelView::SetHandPosition(float y, float duration) {
    auto* rect = RectOf(Hand.Get());
    if (!rect)
        return;
    Tweens::Kill(rect);
    Tweens::AnchorMoveY(*rect, std::round(y), duration);
}

void PanelView::MoveScore(Vector3 position, float duration, Action callback) {
    Vector3 start = ScorePositon();
    // The points take off 80 units further along y than the score itself.
    start.y += SCORE_OFFSET;
    FlyScore(*this, MovingScore.Get(), start, position, duration, std::move(callback));
}

void PanelView::MoveGift(Vector3 position, float duration, Action callback) {
    FlyGift(MovingGift.Get(), GiftPositon(), position, duration, std::move(callback));
}

void PanelView::ShowWinnerScore() {
    PopScore(Score.Get());
}

void PanelView::ShowLoser(Action callback) {
    auto* rect = RectOf(Loser.Get());
    if (!rect) {
        Run(callback);
        return;
    }
    RaiseLoser(*this, *rect, LoserIcon.Get(), LoserText.Get(), OFFSET, std::move(callback));
}

void PanelView::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    PopSmile(SmileImage.Get(), std::move(icon));
}

void PanelView::ShowSkip() {
    PopSkip(Skip.Get());
}

void PanelView::ShowGoat(Action callback) {
    auto* rect = RectOf(Goat.Get());
    auto* icon = GoatIcon.Get();
    // The motion needs both the rectangle and the icon; with either missing, the badge counts as
    // finished.
    if (!rect || !icon) {
        Run(callback);
        return;
    }
    PlayGoat(*this, *rect, icon, GameConsts::GOAT_USER_POSITION,
             GameConsts::GOAT_USER_DEST_POSITION, std::move(callback));
}

void PanelView::ShowFish(Action callback) {
    auto* rect = RectOf(Fish.Get());
    if (!rect) {
        Run(callback);
        return;
    }
    std::uniform_real_distribution<float> range(GameConsts::FISH_ROTATE_RANGE.x,
                                                GameConsts::FISH_ROTATE_RANGE.y);
    // A new angle is drawn for each showing and passed on with its sign turned.
    const float angle = range(_random);
    SpinFish(*this, *rect, FishIcon.Get(), -90, -angle, std::move(callback));
}
