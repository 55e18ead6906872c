#pragma once
// The captcha prompt that the connector opens when a request is refused with "C": it shows the
// picture at data "link" and hands the code typed in its native text field back as its result
// (the connector sends the request again with it). Done before anything was typed hands "".
// Closed any other way (replaced by another popup) it hands nothing, and nothing is sent.

#include <optional>
#include <string>

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"

class CaptchaPopupView;
class ImageLoadController;
class MobileInputField;
class Stats;

class CaptchaPopupController : public CustomPopupController {
public:
    // The field's change event.
    void OnCaptchaChanged(const std::string& value);
    // The confirm control.
    void Done();

    const std::optional<std::string>& Code() const { return _code; }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    engine::Weak<ImageLoadController> _image;
    engine::Weak<CaptchaPopupView> _view;
    engine::Weak<MobileInputField> _input;
    Stats* _stats = nullptr;
    std::optional<std::string> _code;
    bool _isDone = false;
};
