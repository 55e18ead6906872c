#pragma once
// The view of the leaders screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class LeadersView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::LEADERS; }
};
