/*
 * Feeds hand-built SDL events to engine::SdlInput and checks what reaches the engine's Input, the
 * EventSystem's click handlers and the engine's window state. The fixture sets a letterboxed
 * geometry and two click targets that append to one shared log; its helpers fill in an event and
 * hand it to Handle. Pointer, key and text results are read after an engine Step, whereas focus,
 * pause and quit are read straight after Handle.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "tests/sdl/SdlFixture.h"

namespace sdltest {
namespace {

using engine::Vector2;

// Records the clicks its object receives.
class ClickLog : public engine::Component, public engine::IPointerClickHandler {
public:
    explicit ClickLog(std::vector<std::string>* log) : _log(log) {}
    // The entry reads name@pointerId, so a test sees both which target was hit and by which
    // pointer: -1 for the mouse, the touch's small id for a finger.
    void OnPointerClick(engine::PointerEventData& e) override {
        _log->push_back(gameObject()->name() + "@" + std::to_string(e.pointerId));
    }

private:
    // Borrowed from the fixture, whose log must outlive this component.
    std::vector<std::string>* _log;
};

class SdlInputTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        engine::Services::Get<engine::Input>();
        engine::Services::Get<engine::EventSystem>();
        // A 1000x300 point window drawn at 2000x600 pixels: pillarboxed, picture 1067x600 at
        // x 466 (pixels), scale 0.5556.
        input = std::make_unique<engine::SdlInput>(eng());
        // The first two numbers are window points, the letterbox is in output pixels, so a point
        // counts as two pixels here.
        input->SetGeometry(1000, 300, engine::Letterbox::Fit(1920, 1080, 2000, 600));
        // Two targets: the top-left and the bottom-right quarter of the logical screen.
        Box("topLeft", {0, 0, 960, 540}, {1, 1, 1, 1})
            ->gameObject()
            ->AddComponent<ClickLog>(&clicks);
        Box("bottomRight", {960, 540, 960, 540}, {1, 1, 1, 1})
            ->gameObject()
            ->AddComponent<ClickLog>(&clicks);
    }
    // SDL_Event is a union, so the position goes into the member that matches the type. Any type
    // but motion is filled in as a left button event.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        input->Handle(e);
    }
    // Press and release are both handled before the one Step, which is enough to deliver the
    // click.
    void Click(int x, int y) {
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        eng().Step(1.0f / 60);
    }
    // x and y are fractions of the window, 0 to 1 with y from the top, as SDL reports touches;
    // they are not points like the mouse's.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input->Handle(e);
    }
    void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        input->Handle(e);
    }
    engine::Input& in() { return *engine::Services::Get<engine::Input>(); }

    std::unique_ptr<engine::SdlInput> input;
    // Destroyed with the fixture, after TearDown has reset the engine and with it the components
    // that point here.
    std::vector<std::string> clicks;
};

TEST_F(SdlInputTest, WindowPointsMapThroughTheLetterboxToScreenPixelsYUp) {
    // Point (233, 0) is pixel (466, 0): the picture's top-left corner, logical (0, 1080 up).
    Vector2 corner = input->ToScreen(233, 0);
    EXPECT_NEAR(corner.x, 0, 2);  // one output pixel is 1.8 logical ones
    EXPECT_NEAR(corner.y, 1080, 2);
    // The middle reads 540 whichever way y runs; only the corner above proves the flip.
    Vector2 centre = input->ToScreen(500, 150);
    EXPECT_NEAR(centre.x, 960, 2);
    EXPECT_NEAR(centre.y, 540, 2);
}

TEST_F(SdlInputTest, MouseClicksReachTheTargetUnderThemThroughTheLetterbox) {
    // Point (350, 75) is pixel (700, 150), which is logical (420, 270) from the top-left and so
    // inside topLeft.
    Click(350, 75);   // a quarter in from the top-left of the picture
    Click(650, 225);  // a quarter in from the bottom-right
    Click(100, 75);   // on the left bar: nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"topLeft@-1", "bottomRight@-1"}));
    Mouse(SDL_MOUSEMOTION, 500, 150);
    eng().Step(1.0f / 60);
    EXPECT_NEAR(in().mousePosition().x, 960, 2);
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithSmallIdsAndTap) {
    // 0.35 of 2000 pixels is 700 and 0.25 of 600 is 150, the same spot as the first mouse click.
    Finger(SDL_FINGERDOWN, 7001, 0.35f, 0.25f);
    Finger(SDL_FINGERDOWN, 9002, 0.65f, 0.75f);
    eng().Step(1.0f / 60);
    ASSERT_EQ(in().touchCount(), 2);
    EXPECT_EQ(in().GetTouch(0).fingerId, 0);
    EXPECT_EQ(in().GetTouch(1).fingerId, 1);
    // 0.75 of the height is pixel 450, logical 810 from the top, hence 270 with y up.
    EXPECT_NEAR(in().GetTouch(1).position.y, 270, 2);
    Finger(SDL_FINGERUP, 7001, 0.35f, 0.25f);
    Finger(SDL_FINGERUP, 9002, 0.65f, 0.75f);
    eng().Step(1.0f / 60);
    EXPECT_EQ(clicks, (std::vector<std::string>{"topLeft@0", "bottomRight@1"}));
    // Ids are handed out again from the lowest free one.
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    eng().Step(1.0f / 60);
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).fingerId, 0);
}

TEST_F(SdlInputTest, KeysAndTextGoToTheBackKeyAndTheTextInput) {
    Key(SDLK_ESCAPE);
    eng().Step(1.0f / 60);
    EXPECT_TRUE(in().backPressed());
    // A press lasts for one step: with no new event, the next Step clears it.
    eng().Step(1.0f / 60);
    EXPECT_FALSE(in().backPressed());
    Key(SDLK_AC_BACK);
    eng().Step(1.0f / 60);
    EXPECT_TRUE(in().backPressed());
    Key(SDLK_ESCAPE, true);  // a held key's repeats are no new presses
    eng().Step(1.0f / 60);
    EXPECT_FALSE(in().backPressed());

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One ASCII letter and one two-byte UTF-8 character, which must arrive with its bytes
    // unchanged.
    std::strcpy(text.text.text, "h\xc3\xa9");
    input->Handle(text);
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    eng().Step(1.0f / 60);
    EXPECT_EQ(in().inputString(), "h\xc3\xa9");
    EXPECT_TRUE(in().backspacePressed());
    EXPECT_TRUE(in().returnPressed());
}

TEST_F(SdlInputTest, WindowStateBecomesQuitFocusAndPause) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->Handle(e);
    EXPECT_FALSE(eng().HasFocus());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    input->Handle(e);
    EXPECT_TRUE(eng().HasFocus());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    input->Handle(e);
    EXPECT_TRUE(eng().IsPaused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    input->Handle(e);
    EXPECT_FALSE(eng().IsPaused());
    // With reportFocus off, a lost focus leaves the engine's state as it was, here focused since
    // the earlier gain.
    input->reportFocus = false;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->Handle(e);
    EXPECT_TRUE(eng().HasFocus());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input->Handle(quit);
    EXPECT_TRUE(eng().QuitRequested());
}

}  // namespace
}  // namespace sdltest
