#include "ui/CustomPopupView.h"

#include "account/Client.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"

namespace {

const Config& PopupConfig() {
    return engine::Services::Get<Client>()->Config();
}

}  // namespace

void PointerClickTrigger::OnPointerClick(engine::PointerEventData& /*e*/) {
    auto clicks = _clicks;  // an entry may add entries or destroy this object
    for (auto& click : clicks)
        if (click)
            click();
}

engine::RectTransform* CustomPopupView::Rect() const {
    if (auto panel = Panel.Lock())
        return panel->TransformAs<engine::RectTransform>();
    return gameObject() ? gameObject()->TransformAs<engine::RectTransform>() : nullptr;
}

engine::GameObject* CustomPopupView::GetShadowObject() const {
    auto shadow = ShadowImage.Lock();
    return shadow ? shadow->gameObject() : nullptr;
}

void CustomPopupView::Show(engine::GameObject* popup, PopupTransition transition,
                           std::function<void()> callback) {
    _popup = popup ? popup->WeakThis() : engine::Weak<engine::GameObject>();
    if (popup)
        popup->SetActive(false);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    engine::Tweens::Kill(rect);
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, FADE_VALUE, DURATION);
    const float width = PopupConfig().ReferenceScreenWidth();
    const float height = PopupConfig().ReferenceScreenHeight();
    auto weak = WeakThis<CustomPopupView>();
    engine::Tweens::AnchorMoveX(*rect, width, 0)
        ->OnComplete([weak, transition, height, callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (auto root = self->_popup.Lock())
                root->SetActive(true);
            if (engine::RectTransform* panel = self->Rect()) {
                switch (transition) {
                    case PopupTransition::ERROR:
                    case PopupTransition::WARNING: {
                        auto sequence = engine::Tweens::CreateSequence();
                        sequence->SetTarget(panel);
                        sequence->Append(engine::Tweens::AnchorMoveX(*panel, 0, DURATION)
                                             ->SetEase(engine::Ease::OutQuart));
                        sequence->Append(engine::Tweens::ShakeAnchorPos(
                            *panel, SHAKE_DURATION, SHAKE_STRENGTH, {10, 90, true}));
                        break;
                    }
                    case PopupTransition::BOTTOM:
                        panel->SetAnchoredPositionY(-height / 2.5f);
                        engine::Tweens::AnchorMoveX(*panel, 0, DURATION)
                            ->SetEase(engine::Ease::OutQuart);
                        break;
                    case PopupTransition::DEFAULT:
                        engine::Tweens::AnchorMoveX(*panel, 0, DURATION)
                            ->SetEase(engine::Ease::OutQuart);
                        break;
                }
            }
            if (callback)
                callback();
        });
}

void CustomPopupView::Hide(PopupTransition /*transition*/, std::function<void()> callback) {
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, 0, DURATION);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    // One exit at a time, so its end (and the popup's end) runs once.
    engine::Tweens::Kill(rect);
    const float width = PopupConfig().ReferenceScreenWidth();
    auto weak = WeakThis<CustomPopupView>();
    engine::Tweens::AnchorMoveX(*rect, -width, DURATION)
        ->SetEase(engine::Ease::InQuart)
        ->OnComplete([weak, callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (callback)
                callback();
            if (auto root = self->_popup.Lock())
                root->SetActive(false);
        });
}
