/*
 * Runs a real engine window on SDL's dummy drivers and checks it from both ends: events pushed
 * into SDL's queue must reach the engine, and the drawn tree must come back as pixels. A test
 * opens the window, queues its events and then calls Step, since the queued events take effect in
 * that frame.
 */
#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Services.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/PointerEvents.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {
namespace {

class Clicked : public engine::Component, public engine::IPointerClickHandler {
public:
    int count = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++count; }
};

class SdlWindowTest : public SdlTest {
protected:
    // Both variables must be set before Open, because SDL reads them when its video and audio
    // subsystems start.
    void SetUp() override {
        SdlTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::unique_ptr<engine::SdlWindow> Open(int w, int h, bool sound = false) {
        engine::WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        o.sound = sound;
        return std::make_unique<engine::SdlWindow>(eng(), o);
    }
    // x and y are window pixels, bars included, not UI units. The event waits in SDL's queue until
    // the next Step.
    static void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlWindowTest, DrawsTheTreeLetterboxedAndRoutesClicksThroughTheBars) {
    auto window = Open(1000, 1000);
    // The button fills the top-left quarter of a 1920x1080 layout. Scaled by 1000/1920 the layout
    // is 562.5 pixels high, leaving bars of 218.75, cut to 218, so the button spans about x 0 to
    // 500 and y 218 to 500.
    auto* button = Box("button", {0, 0, 960, 540}, {1, 0, 0, 1});
    auto* clicked = button->gameObject()->AddComponent<Clicked>();
    EXPECT_EQ(window->letterbox().viewportY, 218);

    Push(SDL_MOUSEBUTTONDOWN, 100, 100);  // on the top bar
    Push(SDL_MOUSEBUTTONUP, 100, 100);
    eng().Step(1.0f / 60);
    EXPECT_EQ(clicked->count, 0);
    Push(SDL_MOUSEBUTTONDOWN, 250, 300);  // inside the button, below the bar
    Push(SDL_MOUSEBUTTONUP, 250, 300);
    eng().Step(1.0f / 60);
    EXPECT_EQ(clicked->count, 1);  // the same frame

    // What the Render hook drew: red inside the button, black on the bar.
    SDL_Renderer* renderer = SDL_GetRenderer(window->window());
    ASSERT_NE(renderer, nullptr);
    Uint32 pixels[1] = {};
    SDL_Rect at{250, 300, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA32, pixels, 4), 0);
    // RGBA32 puts red in the first byte on either endianness. The pointer views the same buffer,
    // so the second read below refreshes rgba too.
    auto* rgba = reinterpret_cast<std::uint8_t*>(pixels);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    at = {250, 100, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_RGBA32, pixels, 4), 0);
    EXPECT_EQ(rgba[0], 0);
}

TEST_F(SdlWindowTest, QuitEventAsksTheEngineToStopAndSoundFallsBackToSilence) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The unknown driver name has replaced SetUp's dummy one by now, so opening with sound fails
    // while the window still opens.
    auto window = Open(640, 360, true);
    EXPECT_FALSE(window->soundOpen());
    EXPECT_NE(engine::Services::Get<engine::AudioSystem>()->headless(), nullptr);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    eng().Step(1.0f / 60);
    EXPECT_TRUE(eng().QuitRequested());
}

}  // namespace
}  // namespace sdltest
