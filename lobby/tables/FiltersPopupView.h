#pragma once
// The view of the table filters popup: the shared popup motion, nothing of its own.

#include "ui/CustomPopupView.h"

class FiltersPopupView : public CustomPopupView {};
