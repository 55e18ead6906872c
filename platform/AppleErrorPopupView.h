#pragma once
// The view of the Apple error popup: the base popup's entry and exit, nothing more.

#include "ui/CustomPopupView.h"

class AppleErrorPopupView : public CustomPopupView {};
