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
    auto* score = Score.Get();
    return score ? score->transform().position() : gameObject()->transform().position();
}

Vector3 PanelView::GiftPositon() const {
    auto* gift = Gift.Get();
    return gift ? gift->transform().position() : gameObject()->transform().position();
}

void PanelView::SetPosition(float y, float duration) {
    auto* rect = RectOf(gameObject());
    if (!rect)
        return;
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
    auto* moving = MovingScore.Get();
    if (!moving)
        return;
    Vector3 start = ScorePositon();
    start.y += SCORE_OFFSET;
    moving->transform().SetPosition(start);
    auto weak = WeakThis<PanelView>();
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
    rect->SetAnchoredPositionY(0);
    if (auto* icon = LoserIcon.Get())
        Tweens::Fade(*icon, 1, GameConsts::ITEM_FADE_DURATION);
    if (auto* text = LoserText.Get())
        Tweens::Fade(*text, 1, GameConsts::ITEM_FADE_DURATION);
    auto weak = WeakThis<PanelView>();
    Tweens::AnchorMoveY(*rect, OFFSET, GameConsts::ITEM_FADE_DURATION)
        ->OnComplete([weak, callback] {
            auto self = weak.Lock();
            if (!self)
                return;
            FadeLoserOut(self->LoserIcon.Get(), self->LoserText.Get(), callback);
        });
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
    if (!rect || !icon) {
        Run(callback);
        return;
    }
    const auto from = GameConsts::GOAT_USER_POSITION;
    const auto to = GameConsts::GOAT_USER_DEST_POSITION;
    rect->SetAnchoredPosition(from);
    engine::Weak<engine::GameObject> weakGoat(rect->gameObject());
    Tweens::AnchorMove(*rect, to, GameConsts::GOAT_DURATION)
        ->SetEase(engine::Ease::InOutCirc)
        ->OnComplete([weakGoat] {
            if (auto* g = weakGoat.Get())
                Tweens::ShakePosition(g->transform(), GameConsts::GOAT_SHAKE_DURATION,
                                      GameConsts::GOAT_SHAKE_STRENGHT);
        });
    auto weak = WeakThis<PanelView>();
    Tweens::Fade(*icon, 1, GameConsts::GOAT_DURATION)->OnComplete([weak, from, callback] {
        auto self = weak.Lock();
        auto* r = self ? RectOf(self->Goat.Get()) : nullptr;
        if (!r)
            return;
        Tweens::AnchorMove(*r, from, GameConsts::GOAT_DURATION)
            ->SetDelay(GameConsts::SKIP_DELAY)
            ->OnComplete([weak, callback] {
                auto view = weak.Lock();
                if (!view)
                    return;
                if (auto* i = view->GoatIcon.Get())
                    i->color.a = 0;
                Run(callback);
            });
    });
}

void PanelView::ShowFish(Action callback) {
    auto* rect = RectOf(Fish.Get());
    if (!rect) {
        Run(callback);
        return;
    }
    std::uniform_real_distribution<float> range(GameConsts::FISH_ROTATE_RANGE.x,
                                                GameConsts::FISH_ROTATE_RANGE.y);
    const float angle = range(_random);
    rect->SetEulerAngles({0, 0, -90});
    rect->localScale = {GameConsts::FISH_SCALE_SIZE, GameConsts::FISH_SCALE_SIZE, 1};
    if (auto* icon = FishIcon.Get())
        Tweens::Fade(*icon, 1, GameConsts::FISH_DURATION);
    Tweens::Scale(*rect, 1, GameConsts::FISH_DURATION)->SetEase(engine::Ease::OutBounce);
    auto weak = WeakThis<PanelView>();
    Tweens::Rotate(*rect, {0, 0, -angle}, GameConsts::FISH_DURATION)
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
            fade->OnComplete([callback] { Run(callback); });
        });
}
