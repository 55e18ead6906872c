#include "ui/PopupView.h"

#include "account/Client.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"

namespace {

std::vector<std::string> SplitButtons(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

}  // namespace

engine::RectTransform* PopupView::Rect() const {
    auto panel = Panel.Lock();
    return panel ? panel->TransformAs<engine::RectTransform>() : nullptr;
}

float PopupView::Width() const {
    return _client->Config().ReferenceScreenWidth();
}

float PopupView::Height() const {
    return _client->Config().ReferenceScreenHeight();
}

void PopupView::Awake() {
    _client = engine::Services::Get<Client>();
}

void PopupView::Init(engine::GameObject* popup) {
    if (!_isInited) {
        _isInited = true;
        _popup = popup ? popup->WeakThis() : engine::Weak<engine::GameObject>();
    }
    if (auto* rect = Rect())
        rect->SetAnchoredPosition({Width(), 0});
    if (auto root = _popup.Lock())
        root->SetActive(false);
}

void PopupView::Show(PopupTransition transition) {
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    engine::Tweens::Kill(rect);
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, FADE_VALUE, DURATION);
    auto weak = WeakThis<PopupView>();
    engine::Tweens::AnchorMoveX(*rect, Width(), 0)->OnComplete([weak, transition] {
        auto self = weak.Lock();
        if (!self)
            return;
        engine::RectTransform* panel = self->Rect();
        if (auto root = self->_popup.Lock())
            root->SetActive(true);
        if (!panel)
            return;
        switch (transition) {
            case PopupTransition::ERROR:
            case PopupTransition::WARNING: {
                auto sequence = engine::Tweens::CreateSequence();
                sequence->SetTarget(panel);
                sequence->Append(engine::Tweens::AnchorMoveX(*panel, 0, DURATION)
                                     ->SetEase(engine::Ease::OutQuart));
                sequence->Append(engine::Tweens::ShakeAnchorPos(*panel, SHAKE_DURATION,
                                                                SHAKE_STRENGTH, {10, 90, true}));
                break;
            }
            case PopupTransition::BOTTOM:
                panel->SetAnchoredPositionY(-self->Height() / 2.5f);
                engine::Tweens::AnchorMoveX(*panel, 0, DURATION)->SetEase(engine::Ease::OutQuart);
                break;
            case PopupTransition::DEFAULT:
                engine::Tweens::AnchorMoveX(*panel, 0, DURATION)->SetEase(engine::Ease::OutQuart);
                break;
        }
    });
}

void PopupView::Hide(PopupTransition /*transition*/, std::function<void()> callback) {
    if (auto shadow = ShadowImage.Lock())
        engine::Tweens::Fade(*shadow, 0, DURATION);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    // An entry still under way would fight the exit for the panel.
    engine::Tweens::Kill(rect);
    auto weak = WeakThis<PopupView>();
    engine::Tweens::AnchorMoveX(*rect, -Width(), DURATION)
        ->SetEase(engine::Ease::InQuart)
        ->OnComplete([weak, callback = std::move(callback)] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (callback)
                callback();
            if (auto root = self->_popup.Lock())
                root->SetActive(false);
            self->_buttonTextCache.clear();
        });
}

void PopupView::SetButtons(const std::string& text) {
    // New labels: a countdown label kept from a replaced dialog no longer applies.
    _buttonTextCache.clear();
    std::vector<std::string> parts = SplitButtons(text);
    for (int i = 0; i < BUTTONS_COUNT; ++i) {
        auto button = Buttons[static_cast<std::size_t>(i)].Lock();
        bool shown = !text.empty() && i < static_cast<int>(parts.size());
        if (shown)
            if (auto label = ButtonsTexts[static_cast<std::size_t>(i)].Lock())
                label->SetText(parts[static_cast<std::size_t>(i)]);
        if (button)
            button->SetActive(shown);
    }
}

void PopupView::SetButtonTimerText(int button, int timer) {
    if (button < 0 || button >= BUTTONS_COUNT)
        return;
    auto label = ButtonsTexts[static_cast<std::size_t>(button)].Lock();
    if (!label)
        return;
    if (_buttonTextCache.empty())
        _buttonTextCache = label->text();
    label->SetText(_buttonTextCache + " (" + std::to_string(timer) + ")");
}
