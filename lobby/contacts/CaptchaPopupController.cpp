/*
 * Shows the captcha picture named in the popup's data and returns the typed text as the popup's
 * result. OnInit finds the widgets and listens to the input, each change replaces the stored text,
 * and Done hands over the last one.
 */
#include "lobby/contacts/CaptchaPopupController.h"

#include "engine/Services.h"
#include "engine/ui/TextInput.h"
#include "foundation/Stats.h"
#include "lobby/contacts/CaptchaPopupView.h"
#include "platform/MobileInputField.h"
#include "ui/ImageLoadController.h"

void CaptchaPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _view = engine::Weak<CaptchaPopupView>(GetComponent<CaptchaPopupView>());
    _image = engine::Weak<ImageLoadController>(GetComponentInChildren<ImageLoadController>(true));
    _input = engine::Weak<MobileInputField>(GetComponentInChildren<MobileInputField>(true));
    if (auto field = _input.Lock()) {
        if (auto* input = field->InputField()) {
            // A weak reference, so a change reported after the popup is gone does nothing.
            auto weak = WeakThis<CaptchaPopupController>();
            input->onValueChanged.AddListener([weak](const std::string& value) {
                if (auto self = weak.Lock())
                    self->OnCaptchaChanged(value);
            });
        }
    }
}

void CaptchaPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Captcha");
    // Data that is no object, or a link that is not text, leaves the picture unset while the popup
    // still opens.
    Json link = Data.IsObject() ? Data.Find("link") : Json();
    if (auto image = _image.Lock(); image && link.IsString())
        image->Set(link.AsString(), false);
    if (auto field = _input.Lock())
        field->SetFocus(true);
}

void CaptchaPopupController::OnCaptchaChanged(const std::string& value) {
    _code = value;
}

void CaptchaPopupController::Done() {
    // One answer per picture: a second tap during the exit would send the request twice.
    if (_isDone)
        return;
    _isDone = true;
    // With no change reported yet there is no stored text, and the answer is an empty string.
    OnPopupResult(Json(_code.value_or("")));
}
