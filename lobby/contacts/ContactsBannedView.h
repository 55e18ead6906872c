#pragma once
// The view of the blocked players screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class ContactsBannedView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::CONTACTS_BANNED; }
};
