#include "table/ViewMotions.h"

#include "engine/GameObject.h"
#include "engine/image/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "foundation/GameConsts.h"

using engine::Tweens;

void PopScore(engine::GameObject* score) {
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

void PopSmile(engine::Image* image, std::shared_ptr<engine::Sprite> icon) {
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

void PopSkip(engine::GameObject* skip) {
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

void FadeLoserOut(engine::Image* icon, engine::Label* text, std::function<void()> done) {
    if (icon)
        Tweens::Fade(*icon, 0, GameConsts::ITEM_FADE_DURATION_DOWN)
            ->SetDelay(GameConsts::LOSER_FADE_DELAY);
    engine::Tween::Ptr last =
        text ? Tweens::Fade(*text, 0, GameConsts::ITEM_FADE_DURATION_DOWN)
                   ->SetDelay(GameConsts::LOSER_FADE_DELAY)
             : Tweens::DelayedCall(
                   GameConsts::LOSER_FADE_DELAY + GameConsts::ITEM_FADE_DURATION_DOWN, [] {});
    last->OnComplete([done] {
        if (done)
            done();
    });
}

void FlyGift(engine::GameObject* gift, engine::Vector3 from, engine::Vector3 to, float duration,
             std::function<void()> done) {
    if (!gift)
        return;
    auto& t = gift->transform();
    t.SetPosition(from);
    t.localScale = {0, 0, 1};
    gift->SetActive(true);
    auto moving = engine::Weak<engine::GameObject>(gift);
    Tweens::Scale(t, 1, GameConsts::GIFT_SCALE_TIME)->OnComplete([moving, to, duration, done] {
        auto* g = moving.Get();
        if (!g)
            return;
        Tweens::Move(g->transform(), to, duration)
            ->SetDelay(GameConsts::GIFT_DELAY)
            ->OnComplete([moving, done] {
                auto* landed = moving.Get();
                if (!landed)
                    return;
                Tweens::Scale(landed->transform(), 0, GameConsts::GIFT_SCALE_TIME)
                    ->SetDelay(GameConsts::GIFT_DELAY)
                    ->OnComplete([moving, done] {
                        if (auto* hidden = moving.Get())
                            hidden->SetActive(false);
                        if (done)
                            done();
                    });
            });
    });
}
