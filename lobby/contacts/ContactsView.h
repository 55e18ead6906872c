#pragma once
// The view of the contacts screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class ContactsView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::CONTACTS; }
};
