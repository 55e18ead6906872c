/*
 * Drives the shade and the panel of a popup through PopupMotion. Show parks the panel first and
 * starts the entry from Park's callback; Hide runs the exit and deactivates the popup when it
 * ends. The popup, panel and shade are held weakly and looked up again in each callback, because
 * any of them may be destroyed while a motion runs.
 */
#include "ui/CustomPopupView.h"

#include "account/Client.h"
#include "engine/Services.h"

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
    // The popup stays inactive until Park's callback, which activates it just before the entry
    // begins.
    if (popup)
        popup->SetActive(false);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    PopupMotion::FadeShade(ShadowImage, FADE_VALUE);
    const float width = PopupConfig().ReferenceScreenWidth();
    const float height = PopupConfig().ReferenceScreenHeight();
    auto weak = WeakThis<CustomPopupView>();
    PopupMotion::Park(*rect, width, [weak, transition, height, callback = std::move(callback)] {
        auto self = weak.Lock();
        if (!self)
            return;
        if (auto root = self->_popup.Lock())
            root->SetActive(true);
        // Looked up again instead of captured: the rectangle found in Show may no longer exist
        // here.
        if (engine::RectTransform* panel = self->Rect())
            PopupMotion::Enter(*panel, transition, height);
        if (callback)
            callback();
    });
}

void CustomPopupView::Hide(PopupTransition /*transition*/, std::function<void()> callback) {
    PopupMotion::FadeShade(ShadowImage, 0);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    const float width = PopupConfig().ReferenceScreenWidth();
    auto weak = WeakThis<CustomPopupView>();
    PopupMotion::Exit(*rect, width, [weak, callback = std::move(callback)] {
        auto self = weak.Lock();
        if (!self)
            return;
        // This must come before the deactivation below. The controller's callback returns early
        // when its object is inactive, and then neither the owner's callback nor OnHided would
        // run.
        if (callback)
            callback();
        // Locked only after the callback, which may have destroyed the popup.
        if (auto root = self->_popup.Lock())
            root->SetActive(false);
    });
}
