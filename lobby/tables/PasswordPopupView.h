#pragma once
// The view of the table code keypad: the shared popup motion, nothing of its own.

#include "ui/CustomPopupView.h"

class PasswordPopupView : public CustomPopupView {};
