#pragma once
// The view of the open-table list, the screen "Games".

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class GamesView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::GAMES_LIST; }
};
