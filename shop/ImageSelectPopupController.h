#pragma once
// The image-source popup: the camera or the gallery for a new picture. Its buttons close it with
// CAMERA or GALLERY as the result; a tap outside its panel closes it without a result.

#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

class Stats;

enum class ImageSelectType { CAMERA = 0, GALLERY = 1 };

class ImageSelectPopupView : public CustomPopupView {};

class ImageSelectPopupController : public CustomPopupController {
public:
    // The buttons.
    void Camera() { OnButtonClick(static_cast<int>(ImageSelectType::CAMERA)); }
    void Gallery() { OnButtonClick(static_cast<int>(ImageSelectType::GALLERY)); }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    Stats* _stats = nullptr;
};
