/*
 * Builds badge animations as chains of tweens, where the completion of one step starts the next
 * and carries the done callback along to the last. Objects can vanish between steps, so callbacks
 * capture weak handles and look them up again, and a chain whose object or owner is gone generally
 * ends without running done. Parts a layout may lack come as null pointers and are skipped. The
 * two goat forms share one template, which picks its movement through overloads on the type of the
 * position.
 */
#include "table/ViewMotions.h"

#include "engine/GameObject.h"
#include "engine/image/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameConsts.h"

using engine::Tweens;

namespace {

// Calling an empty std::function throws, so a missing callback is filtered out here.
void Run(const std::function<void()>& done) {
    if (done)
        done();
}

// The overloads of AnchorTo and PlaceAnchor let Goat be written once: a Vector2 moves both axes, a
// float moves x and leaves y as it is.
engine::Tween::Ptr AnchorTo(engine::RectTransform& rect, engine::Vector2 at, float duration) {
    return Tweens::AnchorMove(rect, at, duration);
}

engine::Tween::Ptr AnchorTo(engine::RectTransform& rect, float x, float duration) {
    return Tweens::AnchorMoveX(rect, x, duration);
}

void PlaceAnchor(engine::RectTransform& rect, engine::Vector2 at) {
    rect.SetAnchoredPosition(at);
}

void PlaceAnchor(engine::RectTransform& rect, float x) {
    rect.SetAnchoredPositionX(x);
}

// The move and the icon's fade start together and last equally long. The shake hangs on the move
// and the way back on the fade, so without an icon the goat stays at its target and done doesn't
// run.
template <class Place>
void Goat(engine::Component& owner, engine::RectTransform& goat, engine::Image* icon, Place from,
          Place to, std::function<void()> done) {
    PlaceAnchor(goat, from);
    engine::Weak<engine::GameObject> weakGoat(goat.gameObject());
    AnchorTo(goat, to, GameConsts::GOAT_DURATION)
        ->SetEase(engine::Ease::InOutCirc)
        ->OnComplete([weakGoat] {
            if (auto* g = weakGoat.Get())
                Tweens::ShakePosition(g->transform(), GameConsts::GOAT_SHAKE_DURATION,
                                      GameConsts::GOAT_SHAKE_STRENGHT);
        });
    if (!icon)
        return;
    auto weak = owner.WeakThis();
    engine::Weak<engine::Image> weakIcon(icon);
    Tweens::Fade(*icon, 1, GameConsts::GOAT_DURATION)
        ->OnComplete([weak, weakGoat, weakIcon, from, done] {
            auto self = weak.Lock();
            auto* g = self ? weakGoat.Get() : nullptr;
            auto* r = g ? g->TransformAs<engine::RectTransform>() : nullptr;
            if (!r)
                return;
            // The shake runs during this pause. Both drive the goat's position, so the shake's
            // duration has to fit into SKIP_DELAY or the two overlap.
            AnchorTo(*r, from, GameConsts::GOAT_DURATION)
                ->SetDelay(GameConsts::SKIP_DELAY)
                ->OnComplete([weak, weakIcon, done] {
                    auto view = weak.Lock();
                    if (!view)
                        return;
                    if (auto* i = weakIcon.Get())
                        i->color.a = 0;
                    Run(done);
                });
        });
}

}  // namespace

engine::Vector3 PlaceOf(const engine::GameObject* part, const engine::GameObject& fallback) {
    return part ? part->transform().position() : fallback.transform().position();
}

void PopScore(engine::GameObject* score) {
    if (!score)
        return;
    auto moving = engine::Weak<engine::GameObject>(score);
    // The settling starts from the completion of the swell, so one call never has both scalings
    // running against each other.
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
    // A smile may arrive while the previous one is still showing. Its fade is bound to the image
    // and its scaling to the transform, so both targets are killed, and this comes before the
    // reset below so that no older tween writes over the new start values.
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
        // Fade and shrink share one delay and one duration, so the smile vanishes as a whole. The
        // image object stays active at zero alpha, ready for the next call.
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
    // Scaled to nothing before activation, so the badge doesn't flash at its earlier size.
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
    // The text's fade decides when done runs. Without a text an empty delayed call takes the same
    // total time: a delay of 2 and a fade of 0.5 end at 2.5 either way. No owner is checked here,
    // so done itself has to cope with a view that is gone by then.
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

// The whole flight takes two scale times, two delays and the duration: with 0.3, 0.5 and 1 that is
// 2.6. With a null gift nothing happens and done isn't run, so a caller that waits for done must
// pass a gift.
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
                        // At this last step done runs even if the gift itself is gone, whereas a
                        // gift lost earlier ends the chain without it.
                        if (auto* hidden = moving.Get())
                            hidden->SetActive(false);
                        if (done)
                            done();
                    });
            });
    });
}

void FlyScore(engine::Component& owner, engine::GameObject* score, engine::Vector3 start,
              engine::Vector3 to, float duration, std::function<void()> done) {
    if (!score)
        return;
    score->transform().SetPosition(start);
    auto weak = owner.WeakThis();
    engine::Weak<engine::GameObject> moving(score);
    Tweens::Move(score->transform(), to, duration)
        ->SetEase(engine::Ease::InOutSine)
        ->OnComplete([weak, moving, done, start] {
            auto self = weak.Lock();
            if (!self || !done)
                return;
            // Runs while the score still stands at its landing place. The callback may destroy the
            // score, so the handle is looked up only afterwards.
            done();
            if (auto* m = moving.Get())
                m->transform().SetPosition(start);
        });
}

void RaiseLoser(engine::Component& owner, engine::RectTransform& badge, engine::Image* icon,
                engine::Label* text, float y, std::function<void()> done) {
    // Each showing starts from the base line, whatever height the last one left the badge at.
    badge.SetAnchoredPositionY(0);
    if (icon)
        Tweens::Fade(*icon, 1, GameConsts::ITEM_FADE_DURATION);
    if (text)
        Tweens::Fade(*text, 1, GameConsts::ITEM_FADE_DURATION);
    auto weak = owner.WeakThis();
    engine::Weak<engine::Image> weakIcon(icon);
    engine::Weak<engine::Label> weakText(text);
    // The rise takes as long as both fades, so the fade-out begins once the badge is fully
    // visible. The rise carries the chain because the badge is always there, while icon and text
    // may be null, which FadeLoserOut accepts.
    Tweens::AnchorMoveY(badge, y, GameConsts::ITEM_FADE_DURATION)
        ->OnComplete([weak, weakIcon, weakText, done] {
            auto self = weak.Lock();
            if (!self)
                return;
            FadeLoserOut(weakIcon.Get(), weakText.Get(), done);
        });
}

void PlayGoat(engine::Component& owner, engine::RectTransform& goat, engine::Image* icon,
              engine::Vector2 from, engine::Vector2 to, std::function<void()> done) {
    Goat(owner, goat, icon, from, to, std::move(done));
}

void PlayGoat(engine::Component& owner, engine::RectTransform& goat, engine::Image* icon,
              float from, float to, std::function<void()> done) {
    Goat(owner, goat, icon, from, to, std::move(done));
}

void SpinFish(engine::Component& owner, engine::RectTransform& fish, engine::Image* icon,
              float start, float end, std::function<void()> done) {
    fish.SetEulerAngles({0, 0, start});
    fish.localScale = {GameConsts::FISH_SCALE_SIZE, GameConsts::FISH_SCALE_SIZE, 1};
    if (icon)
        Tweens::Fade(*icon, 1, GameConsts::FISH_DURATION);
    Tweens::Scale(fish, 1, GameConsts::FISH_DURATION)->SetEase(engine::Ease::OutBounce);
    auto weak = owner.WeakThis();
    engine::Weak<engine::Image> weakIcon(icon);
    // The spin carries the chain, since the fish is required and the icon is not.
    Tweens::Rotate(fish, {0, 0, end}, GameConsts::FISH_DURATION)
        ->SetEase(engine::Ease::OutBounce)
        ->OnComplete([weak, weakIcon, done] {
            auto self = weak.Lock();
            if (!self)
                return;
            auto* i = weakIcon.Get();
            // With or without an icon, done comes equally late: a delay of 1 and a duration of 0.5
            // put it 1.5 after the spin. The owner was checked just before and isn't checked again
            // when done runs.
            engine::Tween::Ptr fade =
                i ? Tweens::Fade(*i, 0, GameConsts::FISH_DURATION)->SetDelay(GameConsts::SKIP_DELAY)
                  : Tweens::DelayedCall(GameConsts::SKIP_DELAY + GameConsts::FISH_DURATION, [] {});
            fade->OnComplete([done] { Run(done); });
        });
}
