#pragma once
// The view of the other-games screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class ListGamesView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::LIST_GAMES; }
};
