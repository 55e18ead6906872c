#pragma once
// The view of the points history screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class HistoryView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::HISTORY; }
};
