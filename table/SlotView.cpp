/*
 * Plays the motions of one seat: each method works out the start, target, angle or side and hands
 * them to a shared motion helper, along with the caller's callback where there is one. The slide
 * to a place and the flight of the round's points run on tweens started here instead. The
 * template's objects are held weakly, so the points, loser, goat and fish motions do nothing when
 * their object is gone.
 */
#include "table/SlotView.h"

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

// Rounds each axis to whole units, so (10.4, -3.6, 0) becomes (10, -4, 0).
engine::Vector3 Snapped(engine::Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

engine::RectTransform* RectOf(engine::GameObject* object) {
    return object ? object->TransformAs<engine::RectTransform>() : nullptr;
}

}  // namespace

Vector3 SlotView::ScorePositon() const {
    return PlaceOf(Score.Get(), *gameObject());
}

Vector3 SlotView::GiftPositon() const {
    return PlaceOf(Gift.Get(), *gameObject());
}

void SlotView::SetPosition(Vector3 position, float duration) {
    // A slide still running would keep pulling the seat towards its old place, so it is stopped
    // before the new one starts from where the seat stands now.
    Tweens::Kill(&gameObject()->transform());
    Tweens::LocalMove(gameObject()->transform(), Snapped(position), duration);
}

void SlotView::MovePoints(Vector3 start, Vector3 position, float duration, Action callback,
                          Action halfCallback) {
    auto* points = Points.Get();
    if (!points)
        return;
    points->transform().SetPosition(start);
    points->SetActive(true);
    auto weak = WeakThis<SlotView>();
    // Shared by the update calls of one flight: later updates are past 0.5 too, and this flag
    // keeps the half-way callback from running again.
    auto halfDone = std::make_shared<bool>(false);
    _points = Tweens::Move(points->transform(), position, duration);
    _points->OnUpdate([weak, halfDone, halfCallback] {
        auto self = weak.Lock();
        if (!self || *halfDone || !self->_points)
            return;
        if (self->_points->ElapsedPercentage() >= 0.5f) {
            *halfDone = true;
            if (halfCallback)
                halfCallback();
        }
    });
    _points->OnComplete([weak, callback] {
        auto self = weak.Lock();
        if (!self || !callback)
            return;
        if (auto* p = self->Points.Get())
            p->SetActive(false);
        callback();
    });
}

void SlotView::MoveScore(Vector3 position, float duration, Action callback) {
    Vector3 start = ScorePositon();
    // The stake starts 80 units below the score: a score at y 200.4 gives 120.4, which is rounded
    // to 120.
    start.y -= SCORE_OFFSET;
    FlyScore(*this, MovingScore.Get(), Snapped(start), position, duration, std::move(callback));
}

void SlotView::MoveGift(Vector3 position, float duration, Action callback) {
    FlyGift(MovingGift.Get(), GiftPositon(), position, duration, std::move(callback));
}

void SlotView::ShowWinnerScore() {
    PopScore(Score.Get());
}

void SlotView::ShowLoser(bool isOnBottom, Action callback) {
    auto* rect = RectOf(Loser.Get());
    if (!rect)
        return;
    RaiseLoser(*this, *rect, LoserIcon.Get(), LoserText.Get(),
               isOnBottom ? BOTTOM_OFFSET : TOP_OFFSET, std::move(callback));
}

void SlotView::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    PopSmile(SmileImage.Get(), std::move(icon));
}

void SlotView::ShowSkip() {
    PopSkip(Skip.Get());
}

void SlotView::ShowGoat(bool isOnRight, Action callback) {
    auto* rect = RectOf(Goat.Get());
    if (!rect)
        return;
    // Here x and y are not axes but sides: x holds the value for the left, y the one for the
    // right. The left side also mirrors the goat with a scale of -1 and negates its tilt.
    float from = GameConsts::GOAT_INIT_POSITION.x;
    float to = GameConsts::GOAT_DEST_POSITION.x;
    float scaleX = -1;
    float angle = -GameConsts::GOAT_ANGLE;
    if (isOnRight) {
        from = GameConsts::GOAT_INIT_POSITION.y;
        to = GameConsts::GOAT_DEST_POSITION.y;
        scaleX = 1;
        angle = GameConsts::GOAT_ANGLE;
    }
    rect->localScale.x = scaleX;
    rect->SetEulerAngles({0, 0, angle});
    PlayGoat(*this, *rect, GoatIcon.Get(), from, to, std::move(callback));
}

void SlotView::ShowFish(bool isOnBottom, Action callback) {
    auto* rect = RectOf(Fish.Get());
    if (!rect)
        return;
    std::uniform_real_distribution<float> range(GameConsts::FISH_ROTATE_RANGE.x,
                                                GameConsts::FISH_ROTATE_RANGE.y);
    float angle = range(_random);
    float start = GameConsts::FISH_INIT_ANGLE;
    if (isOnBottom) {
        rect->SetAnchoredPositionY(GameConsts::FISH_BOTTOM_OFFSET);
        // The bottom side turns the other way, so both ends change sign: a start of 90 and a drawn
        // angle of 20 become -90 and -20.
        start = -start;
        angle = -angle;
    }
    SpinFish(*this, *rect, FishIcon.Get(), start, angle, std::move(callback));
}
