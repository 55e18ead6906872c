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

engine::Vector3 Snapped(engine::Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

engine::RectTransform* RectOf(engine::GameObject* object) {
    return object ? object->TransformAs<engine::RectTransform>() : nullptr;
}

}  // namespace

Vector3 SlotView::ScorePositon() const {
    auto* score = Score.Get();
    return score ? score->transform().position() : gameObject()->transform().position();
}

Vector3 SlotView::GiftPositon() const {
    auto* gift = Gift.Get();
    return gift ? gift->transform().position() : gameObject()->transform().position();
}

void SlotView::SetPosition(Vector3 position, float duration) {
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
    auto* moving = MovingScore.Get();
    if (!moving)
        return;
    Vector3 start = ScorePositon();
    start.y -= SCORE_OFFSET;
    start = Snapped(start);
    moving->transform().SetPosition(start);
    auto weak = WeakThis<SlotView>();
    Tweens::Move(moving->transform(), position, duration)
        ->SetEase(engine::Ease::InOutSine)
        ->OnComplete([weak, callback, start] {
            auto self = weak.Lock();
            if (!self || !callback)
                return;
            callback();
            if (auto* m = self->MovingScore.Get())
                m->transform().SetPosition(start);
        });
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
    rect->SetAnchoredPositionY(0);
    auto* icon = LoserIcon.Get();
    auto* text = LoserText.Get();
    if (icon)
        Tweens::Fade(*icon, 1, GameConsts::ITEM_FADE_DURATION);
    if (text)
        Tweens::Fade(*text, 1, GameConsts::ITEM_FADE_DURATION);
    auto weak = WeakThis<SlotView>();
    Tweens::AnchorMoveY(*rect, isOnBottom ? BOTTOM_OFFSET : TOP_OFFSET,
                        GameConsts::ITEM_FADE_DURATION)
        ->OnComplete([weak, callback] {
            auto self = weak.Lock();
            if (!self)
                return;
            FadeLoserOut(self->LoserIcon.Get(), self->LoserText.Get(), callback);
        });
}

void SlotView::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    PopSmile(SmileImage.Get(), std::move(icon));
}

void SlotView::ShowSkip() {
    PopSkip(Skip.Get());
}

void SlotView::ShowGoat(bool isOnRight, Action callback) {
    auto* goat = Goat.Get();
    auto* rect = RectOf(goat);
    if (!rect)
        return;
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
    rect->SetAnchoredPositionX(from);
    engine::Weak<engine::GameObject> weakGoat(goat);
    Tweens::AnchorMoveX(*rect, to, GameConsts::GOAT_DURATION)
        ->SetEase(engine::Ease::InOutCirc)
        ->OnComplete([weakGoat] {
            if (auto* g = weakGoat.Get())
                Tweens::ShakePosition(g->transform(), GameConsts::GOAT_SHAKE_DURATION,
                                      GameConsts::GOAT_SHAKE_STRENGHT);
        });
    auto* icon = GoatIcon.Get();
    if (!icon)
        return;
    auto weak = WeakThis<SlotView>();
    Tweens::Fade(*icon, 1, GameConsts::GOAT_DURATION)->OnComplete([weak, from, callback] {
        auto self = weak.Lock();
        auto* r = self ? RectOf(self->Goat.Get()) : nullptr;
        if (!r)
            return;
        Tweens::AnchorMoveX(*r, from, GameConsts::GOAT_DURATION)
            ->SetDelay(GameConsts::SKIP_DELAY)
            ->OnComplete([weak, callback] {
                auto view = weak.Lock();
                if (!view)
                    return;
                if (auto* i = view->GoatIcon.Get())
                    i->color.a = 0;
                if (callback)
                    callback();
            });
    });
}

void SlotView::ShowFish(bool isOnBottom, Action callback) {
    auto* fish = Fish.Get();
    auto* rect = RectOf(fish);
    if (!rect)
        return;
    std::uniform_real_distribution<float> range(GameConsts::FISH_ROTATE_RANGE.x,
                                                GameConsts::FISH_ROTATE_RANGE.y);
    float angle = range(_random);
    float start = GameConsts::FISH_INIT_ANGLE;
    if (isOnBottom) {
        rect->SetAnchoredPositionY(GameConsts::FISH_BOTTOM_OFFSET);
        start = -start;
        angle = -angle;
    }
    rect->SetEulerAngles({0, 0, start});
    rect->localScale = {GameConsts::FISH_SCALE_SIZE, GameConsts::FISH_SCALE_SIZE, 1};
    if (auto* icon = FishIcon.Get())
        Tweens::Fade(*icon, 1, GameConsts::FISH_DURATION);
    Tweens::Scale(*rect, 1, GameConsts::FISH_DURATION)->SetEase(engine::Ease::OutBounce);
    auto weak = WeakThis<SlotView>();
    Tweens::Rotate(*rect, {0, 0, angle}, GameConsts::FISH_DURATION)
        ->SetEase(engine::Ease::OutBounce)
        ->OnComplete([weak, callback] {
            auto self = weak.Lock();
            if (!self)
                return;
            auto* icon = self->FishIcon.Get();
            engine::Tween::Ptr fade =
                icon ? Tweens::Fade(*icon, 0, GameConsts::FISH_DURATION)
                           ->SetDelay(GameConsts::SKIP_DELAY)
                     : Tweens::DelayedCall(GameConsts::SKIP_DELAY + GameConsts::FISH_DURATION,
                                           [] {});
            fade->OnComplete([callback] {
                if (callback)
                    callback();
            });
        });
}
