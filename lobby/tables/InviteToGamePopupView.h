#pragma once
// The view of a received table invitation: the shared popup motion, nothing of its own.

#include "ui/CustomPopupView.h"

class InviteToGamePopupView : public CustomPopupView {};
