#pragma once
// The view of the invite-friends list: the shared popup motion, nothing of its own.

#include "ui/CustomPopupView.h"

class InvitesListPopupView : public CustomPopupView {};
