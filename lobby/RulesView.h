#pragma once
// The view of the rules screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class RulesView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::RULES; }
};
