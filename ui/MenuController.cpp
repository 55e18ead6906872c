/*
 * Subscribes to the navigator's screen events, opens the first screen, and from then on sets the
 * background's opacity from the name of each screen that starts to show.
 */
#include "ui/MenuController.h"

#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "ui/IScreen.h"
#include "ui/Navigator.h"
#include "ui/ScreensNames.h"

void MenuController::Start() {
    _navigator = engine::Services::Get<Navigator>();
    auto weak = WeakThis<MenuController>();
    _screenHandler = _navigator->OnScreenStartShow.AddListener([weak](const std::string& screen) {
        if (auto self = weak.Lock())
            self->OnScreenStartShow(screen);
    });
    // The listener is already in place here, so the first screen's start event reaches the
    // background too.
    if (!_navigator->ApplyScreens())
        _navigator->Screen(ScreensNames::MAIN, Json(), ScreenTransition::DEFAULT, true);
}

void MenuController::OnDestroy() {
    if (auto* navigator = engine::Services::Find<Navigator>())
        navigator->OnScreenStartShow.RemoveListener(_screenHandler);
}

void MenuController::OnScreenStartShow(const std::string& screen) {
    auto background = MainBackgroundImage.Lock();
    if (!background)
        return;
    // A fade still running from the previous screen would compete for the same opacity.
    engine::Tweens::Kill(background.get());
    engine::Tweens::Fade(*background, screen == ScreensNames::MAIN ? 1.0f : 0.0f, DURATION);
}
