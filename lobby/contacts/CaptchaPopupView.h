#pragma once
// The captcha popup's view: the standard custom popup motion.

#include "ui/CustomPopupView.h"

class CaptchaPopupView : public CustomPopupView {};
