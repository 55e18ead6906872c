/*
 * Shows the pot's picture and plays the winner's cup as a chain: it grows while flying to the
 * seat, rests for the delay, then shrinks and is switched off. _stay holds the pending rest, and
 * the other tweens are found by their transforms. Both must be stopped before a new show, which is
 * why ShowWinner begins with StopCup.
 */
#include "table/BankView.h"

#include <algorithm>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "foundation/Utils.h"

void BankView::ShowBank(int part, int total) {
    // The part is capped at the total, so a fifth stake at a table of 4 still asks for
    // "bank-4-icon".
    _iconName = Utils::Format(BANK_ICON_MASK, {std::to_string(std::min(part, total))});
    auto* image = BankImage.Get();
    if (!image)
        return;
    const auto& atlas = engine::Services::Get<Client>()->Config().GameAtlas;
    // A sprite that is not found leaves the previous picture in place.
    if (auto sprite = engine::Services::Get<Caches>()->GetSprite(_iconName, atlas))
        image->sprite = sprite;
}

void BankView::StopCup() {
    if (_stay)
        _stay->Kill(false);
    _stay.reset();
    // The glows turn with a loop count of -1, so they are ended here rather than by running out.
    for (auto* part : {Winner.Get(), GlowRect.Get(), GlowReverseRect.Get()})
        if (part)
            engine::Tweens::Kill(&part->transform());
}

void BankView::ShowWinner(engine::Vector3 position, float duration, float delay) {
    auto* cup = Winner.Get();
    if (!cup)
        return;
    StopCup();
    auto& t = cup->transform();
    // Starts flat at the pot, whatever size and place an earlier show left behind.
    t.localScale = {0, 0, 1};
    t.SetPosition(gameObject()->transform().position());
    for (auto* glow : {GlowRect.Get(), GlowReverseRect.Get()})
        if (glow)
            glow->transform().SetEulerAngles({0, 0, 0});
    cup->SetActive(true);

    if (auto* glow = GlowRect.Get())
        engine::Tweens::Rotate(glow->transform(), GLOW_ROTATION_STEP, GLOW_DURATION,
                               engine::RotateMode::Add)
            ->SetLoops(-1, engine::LoopType::Incremental);
    if (auto* glow = GlowReverseRect.Get())
        engine::Tweens::Rotate(glow->transform(), GLOW_REVERSE_ROTATION_STEP, GLOW_DURATION,
                               engine::RotateMode::Add)
            ->SetLoops(-1, engine::LoopType::Incremental);

    engine::Tweens::Scale(t, 1, CUP_SCALE_TIME);
    auto weak = WeakThis<BankView>();
    // The rest begins on arrival, not at the start, so duration and delay add up before the cup
    // begins to shrink.
    engine::Tweens::Move(t, position, duration)->OnComplete([weak, delay] {
        auto self = weak.Lock();
        if (!self)
            return;
        self->_stay = engine::Tweens::DelayedCall(delay, [weak] {
            if (auto view = weak.Lock())
                view->HideWinner();
        });
    });
}

void BankView::HideWinner() {
    // Cancels the pending rest, so hiding the cup early is not followed by a second hide.
    if (_stay)
        _stay->Kill(false);
    _stay.reset();
    auto* cup = Winner.Get();
    if (!cup)
        return;
    auto weak = WeakThis<BankView>();
    engine::Tweens::Scale(cup->transform(), 0, CUP_SCALE_TIME)->OnComplete([weak] {
        auto self = weak.Lock();
        if (!self)
            return;
        // The glows keep spinning while the cup shrinks; they are stopped and straightened once it
        // has vanished, ready for the next show.
        self->StopCup();
        for (auto* glow : {self->GlowRect.Get(), self->GlowReverseRect.Get()})
            if (glow)
                glow->transform().SetEulerAngles({0, 0, 0});
        if (auto* winner = self->Winner.Get())
            winner->SetActive(false);
    });
}
