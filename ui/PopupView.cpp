/*
 * Plays the standard dialog's entry and exit and writes its button texts. Show parks the panel
 * first and activates the dialog in the parking callback, so the dialog appears with its panel off
 * screen and slides in from there. Hide slides the panel out, then runs the caller's callback,
 * deactivates the dialog and forgets the countdown label. Awake has to run before Init, Show or
 * Hide, since the screen sizes come from the client it fetches. The tween callbacks hold the view
 * weakly and do nothing once it is gone.
 */
#include "ui/PopupView.h"

#include "account/Client.h"
#include "engine/Services.h"

namespace {

// Keeps empty parts: "Yes|No" gives two parts, "Yes||No" three with an empty one in the middle,
// and "" a single empty part, which is why SetButtons tests for empty text itself.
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
    // The first call fixes which object is the dialog; later calls ignore popup but still park and
    // deactivate.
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
    PopupMotion::FadeShade(ShadowImage, FADE_VALUE);
    auto weak = WeakThis<PopupView>();
    PopupMotion::Park(*rect, Width(), [weak, transition] {
        auto self = weak.Lock();
        if (!self)
            return;
        engine::RectTransform* panel = self->Rect();
        if (auto root = self->_popup.Lock())
            root->SetActive(true);
        if (panel)
            PopupMotion::Enter(*panel, transition, self->Height());
    });
}

void PopupView::Hide(PopupTransition /*transition*/, std::function<void()> callback) {
    PopupMotion::FadeShade(ShadowImage, 0);
    engine::RectTransform* rect = Rect();
    if (!rect)
        return;
    auto weak = WeakThis<PopupView>();
    PopupMotion::Exit(*rect, Width(), [weak, callback = std::move(callback)] {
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
        // With "Yes|No" buttons 0 and 1 are shown and button 2 is hidden; parts beyond the third
        // are dropped.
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
    // Remembers the plain label on the first tick, so "OK" becomes "OK (4)" and then "OK (3)", not
    // "OK (4) (3)".
    if (_buttonTextCache.empty())
        _buttonTextCache = label->text();
    label->SetText(_buttonTextCache + " (" + std::to_string(timer) + ")");
}
