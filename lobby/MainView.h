#pragma once
// The view of the main screen: its name and the player's avatar widget.

#include <string>

#include "engine/Weak.h"
#include "ui/AvatarController.h"
#include "ui/ScreenView.h"
#include "ui/ScreensNames.h"

class MainView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::MAIN; }

    // Set in the template.
    engine::Weak<AvatarController> Avatar;
};
