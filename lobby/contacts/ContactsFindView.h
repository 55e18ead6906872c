#pragma once
// The view of the player search screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class ContactsFindView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::CONTACTS_FIND; }
};
