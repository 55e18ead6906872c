#pragma once
// Fixture of the render tests that draw the application's templates on the SDL engine: labels
// lay out with the package fonts they are drawn with, as in the app's headless runs, the texts
// are English, the UI's timers are the test's own, and the 1920x1080 screen is drawn offscreen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/templates/Templates.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Localization.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/sdl/SdlFixture.h"
#include "ui/UiTimers.h"

namespace sdltest {

class RenderTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        fonts = engine::InstallTextMeasurer(*engine_);
        RegisterUiTemplates(engine_->resources());
        engine::Services::Get<Localization>()->SetLanguage("en");
        engine::Services::Get<UiTimers>()->Use(&uiTimers);
    }

    void StepSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            engine_->Step(1.0f / 60);
    }

    std::shared_ptr<engine::Texture> Render() {
        return engine::OffscreenRenderer(*engine_, 1920, 1080).Render();
    }
    // Renders and keeps the picture when RUVEVE_PICTURES_DIR names a folder.
    std::shared_ptr<engine::Texture> Shot(const std::string& name) {
        auto picture = Render();
        KeepPicture(*picture, name);
        return picture;
    }

    engine::ManualTimers uiTimers;  // outlives the engine, which TearDown resets first
    std::shared_ptr<engine::FontCache> fonts;
};

}  // namespace sdltest
