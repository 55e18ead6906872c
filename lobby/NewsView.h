#pragma once
// The view of the news screen.

#include <string>

#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class NewsView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::NEWS; }
};
