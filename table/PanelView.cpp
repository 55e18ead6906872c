#include "table/PanelView.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/image/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"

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
    auto* gift = MovingGift.Get();
    if (!gift)
        return;
    auto& t = gift->transform();
    t.SetPosition(GiftPositon());
    t.localScale = {0, 0, 1};
    gift->SetActive(true);
    auto moving = engine::Weak<engine::GameObject>(gift);
    Tweens::Scale(t, 1, GameConsts::GIFT_SCALE_TIME)
        ->OnComplete([moving, position, duration, callback] {
            auto* g = moving.Get();
            if (!g)
                return;
            Tweens::Move(g->transform(), position, duration)
                ->SetDelay(GameConsts::GIFT_DELAY)
                ->OnComplete([moving, callback] {
                    auto* landed = moving.Get();
                    if (!landed)
                        return;
                    Tweens::Scale(landed->transform(), 0, GameConsts::GIFT_SCALE_TIME)
                        ->SetDelay(GameConsts::GIFT_DELAY)
                        ->OnComplete([moving, callback] {
                            if (auto* done = moving.Get())
                                done->SetActive(false);
                            Run(callback);
                        });
                });
        });
}

void PanelView::ShowWinnerScore() {
    auto* score = Score.Get();
    if (!score)
        return;
    auto moving = engine::Weak<engine::GameObject>(score);
    Tweens::Scale(score->transform(), GameConsts::SCORE_UP_SCALE_SIZE,
                  GameConsts::SCORE_UP_DURATION)
        ->OnComplete([moving] {
            if (auto* s = moving.Get())
                Tweens::Scale(s->transform(), GameConsts::SCORE_NORMAL_SCALE_SIZE,
                              GameConsts::SCORE_DOWN_DURATION);
        });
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
            if (auto* icon = self->LoserIcon.Get())
                Tweens::Fade(*icon, 0, GameConsts::ITEM_FADE_DURATION_DOWN)
                    ->SetDelay(GameConsts::LOSER_FADE_DELAY);
            auto* text = self->LoserText.Get();
            engine::Tween::Ptr last =
                text ? Tweens::Fade(*text, 0, GameConsts::ITEM_FADE_DURATION_DOWN)
                           ->SetDelay(GameConsts::LOSER_FADE_DELAY)
                     : Tweens::DelayedCall(
                           GameConsts::LOSER_FADE_DELAY + GameConsts::ITEM_FADE_DURATION_DOWN,
                           [] {});
            last->OnComplete([callback] { Run(callback); });
        });
}

void PanelView::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    auto* image = SmileImage.Get();
    if (!image)
        return;
    auto& t = image->gameObject()->transform();
    Tweens::Kill(image);
    Tweens::Kill(&t);
    image->color.a = 0;
    t.localScale = {GameConsts::START_SMILE_SCALE, GameConsts::START_SMILE_SCALE, 1};
    image->sprite = std::move(icon);
    Tweens::Scale(t, GameConsts::VIEW_SMILE_SCALE, GameConsts::SHOW_SMILE_DURATION);
    engine::Weak<engine::Image> weak(image);
    Tweens::Fade(*image, 1, GameConsts::SHOW_SMILE_DURATION)->OnComplete([weak] {
        auto* smile = weak.Get();
        if (!smile)
            return;
        Tweens::Fade(*smile, 0, GameConsts::HIDE_SMILE_DURATION)
            ->SetDelay(GameConsts::SMILE_HIDE_DELAY);
        Tweens::Scale(smile->gameObject()->transform(), GameConsts::HIDE_SMILE_SCALE,
                      GameConsts::HIDE_SMILE_DURATION)
            ->SetDelay(GameConsts::SMILE_HIDE_DELAY);
    });
}

void PanelView::ShowSkip() {
    auto* skip = Skip.Get();
    if (!skip)
        return;
    auto& t = skip->transform();
    t.localScale = {0, 0, 1};
    skip->SetActive(true);
    engine::Weak<engine::GameObject> weak(skip);
    Tweens::Scale(t, 1, GameConsts::SKIP_DURATION)->OnComplete([weak] {
        auto* s = weak.Get();
        if (!s)
            return;
        Tweens::Scale(s->transform(), 0, GameConsts::SKIP_DURATION)
            ->SetDelay(GameConsts::SKIP_DELAY)
            ->OnComplete([weak] {
                if (auto* hidden = weak.Get())
                    hidden->SetActive(false);
            });
    });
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
