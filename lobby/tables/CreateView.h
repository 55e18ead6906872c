#pragma once
// The view of table creation, the screen "Create".

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class CreateView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::CREATE_GAME; }
};
