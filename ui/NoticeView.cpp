/*
 * Animates one pooled card. Init binds it and parks it hidden above the top edge, Show slides it
 * into a slot taken from the pool's count, Move shifts it to another slot, and Hide slides it out
 * and only then recycles it. Tween callbacks hold the view weakly, as the card may be destroyed
 * while a tween runs.
 */
#include "ui/NoticeView.h"

#include "account/Client.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "foundation/Pool.h"

engine::RectTransform* NoticeView::Rect() const {
    auto notice = _notice.Lock();
    return notice ? notice->TransformAs<engine::RectTransform>() : nullptr;
}

// Each slot takes the card's height of 128 plus a gap of 8. With a start offset of 34, slot 0
// rests at -42 and slot 2 at -(8 + 34 + 272) = -314.
float NoticeView::SlotY(int position) const {
    return -(NOTICE_OFFSET + _startOffset + (NOTICE_HEIGHT + NOTICE_OFFSET) * position);
}

void NoticeView::Awake() {
    _client = engine::Services::Get<Client>();
}

// The card is bound on the first call only; a reused card keeps its binding, while the start
// offset, the parked position and the hidden state are set again for each showing.
void NoticeView::Init(engine::GameObject* notice) {
    if (!_isInited && notice) {
        _isInited = true;
        _notice = notice->WeakThis();
        _obj = notice->GetComponent<IPoolObject>();
    }
    // The bottom inset of the safe area, in screen pixels.
    _startOffset = engine::Engine::Current().device().safeArea.y;
    if (auto* rect = Rect())
        rect->SetAnchoredPosition({0, NOTICE_HEIGHT});
    if (auto root = _notice.Lock())
        root->SetActive(false);
}

int NoticeView::Show(NoticeTransition transition, std::function<void()> callback) {
    engine::RectTransform* rect = Rect();
    if (!rect)
        return -1;
    // Tweens left from the card's former use would pull it away from its parked place. The slot
    // below is zero-based: three cards in use give slot 2, and a card without a pool gets slot 0.
    engine::Tweens::Kill(rect);
    // Cards still sliding away are not back in the pool yet, so they count.
    const int position = (_obj && _obj->Pool() ? _obj->Pool()->Count() : 1) - 1;
    auto weak = WeakThis<NoticeView>();
    // The move of zero duration parks the card, and its completion makes it visible and starts the
    // slide. The caller's callback comes last, so a Move it causes starts after the slide has been
    // set up.
    engine::Tweens::AnchorMove(*rect, {0, NOTICE_HEIGHT}, 0)
        ->OnComplete([weak, transition, position, callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (auto root = self->_notice.Lock())
                root->SetActive(true);
            if (engine::RectTransform* card = self->Rect()) {
                auto slide = engine::Tweens::AnchorMoveY(*card, self->SlotY(position), DURATION)
                                 ->SetEase(engine::Ease::OutQuart);
                switch (transition) {
                    case NoticeTransition::ERROR:
                    case NoticeTransition::WARNING: {
                        auto sequence = engine::Tweens::CreateSequence();
                        // The sequence gets the same target that Show passes to Kill. Slide and
                        // shake run one after the other, 0.3 s and then 0.5 s.
                        sequence->SetTarget(card);
                        sequence->Append(slide);
                        sequence->Append(engine::Tweens::ShakeAnchorPos(
                            *card, SHAKE_DURATION, SHAKE_STRENGTH, {10, 90, true}));
                        break;
                    }
                    case NoticeTransition::SUCCESS: {
                        auto sequence = engine::Tweens::CreateSequence();
                        sequence->SetTarget(card);
                        sequence->Append(slide);
                        sequence->Append(engine::Tweens::Scale(*card, SCALE_SIZE, SCALE_DURATION)
                                             ->SetEase(engine::Ease::OutQuart));
                        // The return to scale 1 also prepares the card for its next use, as Init
                        // resets the position but not the scale.
                        sequence->Append(
                            engine::Tweens::Scale(*card, engine::Vector3{1, 1, 1}, SCALE_DURATION)
                                ->SetEase(engine::Ease::InQuart));
                        break;
                    }
                    case NoticeTransition::DEFAULT:
                        break;
                }
            }
            if (callback)
                callback();
        });
    return position;
}

void NoticeView::Hide(NoticeTransition /*transition*/) {
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    const float width = _client->Config().ReferenceScreenWidth();
    auto weak = WeakThis<NoticeView>();
    // The card moves to minus half the reference width, so a width of 1080 gives x = -540. It is
    // recycled only when the slide ends; until then it counts as in use when Show picks a slot.
    engine::Tweens::AnchorMoveX(*rect, -0.5f * width, DURATION)
        ->SetEase(engine::Ease::InQuart)
        ->OnComplete([weak] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (auto root = self->_notice.Lock())
                root->SetActive(false);
            if (self->_obj)
                self->_obj->Recycle();
        });
}

void NoticeView::Move(int position, NoticeTransition /*transition*/) {
    if (engine::RectTransform* rect = Rect())
        engine::Tweens::AnchorMoveY(*rect, SlotY(position), DURATION);
}
