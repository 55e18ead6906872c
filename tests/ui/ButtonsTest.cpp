/*
 * Checks the interactive widgets: tab bars, filter groups, toggles, tap and long-press buttons,
 * press feedback, the slider handle, the rotator and swipes. ButtonsTest supplies the event
 * system, two named sprites and helpers that place widgets at known points; TabBarTest and
 * FilterGroupTest add a controller with its buttons and record what it reports. Input arrives in
 * three ways: a direct tap on an object, pointer events at screen points, and pointers queued on
 * the input service, which are followed by a frame. Animations move only when a test steps time.
 */
#include "ui/SwitcherController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "tests/engine/UiFixture.h"
#include "ui/FooterJumpButton.h"
#include "ui/GroupController.h"
#include "ui/HighlightButton.h"
#include "ui/LongPress.h"
#include "ui/Rotator.h"
#include "ui/ScaleButton.h"
#include "ui/SliderHandleController.h"
#include "ui/SwipeDetector.h"
#include "ui/TapButton.h"
#include "ui/ToggleButton.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class ButtonsTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        events = engine::Services::Get<engine::EventSystem>();
        on = std::make_shared<engine::Sprite>();
        on->name = "on";
        off = std::make_shared<engine::Sprite>();
        off->name = "off";
    }

    // A UI object of 100x100 centred at `centre` with a component T on it.
    template <class T>
    T* Make(const std::string& name, Vector2 centre) {
        GameObject* o = engine::CreateUIObject(name, canvas);
        auto& rt = Rect(o);
        rt.SetSizeDelta({100, 100});
        engine::SetWorldPosition(rt, {centre.x, centre.y, 0});
        return o->AddComponent<T>();
    }
    engine::Image* Icon(const std::string& name) {
        return engine::CreateUIObject(name, canvas)->AddComponent<engine::Image>();
    }
    // A failed assertion leaves just this helper; the calling test goes on, marked as failed.
    void Tap(engine::Component* c) { ASSERT_TRUE(events->Tap(c->gameObject())); }
    // Whether the object leaves its place within a short while (a shake runs).
    bool Shakes(GameObject* o) {
        // Looks at up to five frames, 0.15 s in all, and stops at the first one off the rest
        // position. Calling it moves time forward for the whole scene.
        Vector2 rest = Rect(o).anchoredPosition();
        for (int i = 0; i < 5; ++i) {
            Step(1, 0.03f);
            Vector2 now = Rect(o).anchoredPosition();
            if (now.x != rest.x || now.y != rest.y)
                return true;
        }
        return false;
    }

    engine::EventSystem* events = nullptr;
    std::shared_ptr<engine::Sprite> on, off;
};

// A tab bar of three buttons, each with an icon target.
class TabBarTest : public ButtonsTest {
protected:
    void SetUp() override {
        ButtonsTest::SetUp();
        bar = engine::CreateUIObject("Bar", canvas)->AddComponent<SwitcherController>();
        // The buttons are 200 apart and 100 wide, so they do not overlap. They hang on the canvas
        // and not on the bar, which holds weak links to them.
        for (int i = 0; i < 3; ++i) {
            auto* b = Make<SwitcherButton>("Tab" + std::to_string(i), {200.0f + 200 * i, 500});
            icons.push_back(Icon("Icon" + std::to_string(i)));
            b->Targets.push_back(SwitcherTarget(icons.back(), on, off));
            buttons.push_back(b);
            bar->Buttons.push_back(engine::Weak<SwitcherButton>(b));
        }
        // Init comes after the buttons are listed, and the listener after Init, so reports hold
        // just what the test itself causes.
        bar->Init();
        bar->OnStateChange.AddListener([this](int i) { reports.push_back(i); });
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* b : buttons)
            s.push_back(b->State());
        return s;
    }

    SwitcherController* bar = nullptr;
    std::vector<SwitcherButton*> buttons;
    std::vector<engine::Image*> icons;
    std::vector<int> reports;
};

TEST_F(TabBarTest, TapsSelectOneTabAndTheSelectedTabStaysOn) {
    // Activate both selects and reports, unlike SetActivate further down.
    bar->Activate(1);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(icons[1]->sprite, on);
    EXPECT_EQ(icons[0]->sprite, off);

    // Tapping the selected tab keeps it on, shakes it and reports nothing.
    Tap(buttons[1]);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_TRUE(buttons[1]->State());
    EXPECT_EQ(icons[1]->sprite, on);
    // The refusal is visible as a shake; it is checked after the state because Shakes steps time.
    EXPECT_TRUE(Shakes(buttons[1]->gameObject()));

    Tap(buttons[2]);
    EXPECT_EQ(reports, (std::vector<int>{1, 2}));
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(icons[1]->sprite, off);
    EXPECT_EQ(icons[2]->sprite, on);

    // Activating the selected index again does nothing.
    bar->Activate(2);
    EXPECT_EQ(reports, (std::vector<int>{1, 2}));
}

TEST_F(TabBarTest, ShakeEndsWhereTheButtonRests) {
    bar->Activate(0);
    Vector2 rest = Rect(buttons[0]->gameObject()).anchoredPosition();
    Tap(buttons[0]);
    // Four steps of half a second give the shake two seconds to finish before the position is
    // compared.
    Step(4, 0.5f);
    Vector2 now = Rect(buttons[0]->gameObject()).anchoredPosition();
    EXPECT_NEAR(now.x, rest.x, 0.01);
    EXPECT_NEAR(now.y, rest.y, 0.01);
}

// A template may place a tab after creating it: the shake returns to where it was placed.
TEST_F(TabBarTest, ShakeEndsWhereTheButtonWasPlacedAfterCreation) {
    bar->Activate(0);
    // The button moves after its setup, so a rest position remembered from creation would bring it
    // back to the wrong place.
    Rect(buttons[0]->gameObject()).SetAnchoredPosition({40, 60});
    Tap(buttons[0]);
    Step(4, 0.5f);
    Vector2 now = Rect(buttons[0]->gameObject()).anchoredPosition();
    EXPECT_NEAR(now.x, 40, 0.01);
    EXPECT_NEAR(now.y, 60, 0.01);
}

TEST_F(TabBarTest, SilentSelectionAndABarDestroyedFirst) {
    // SetActivate changes the states without a report, which suits restoring a selection.
    bar->SetActivate(2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    engine::Destroy(bar->gameObject());
    Step();
    // The buttons outlive their bar: a tap must not reach the dead listener.
    Tap(buttons[0]);
    EXPECT_TRUE(reports.empty());
    // The button turns on by itself; the bar is needed for reporting and for switching the others
    // off.
    EXPECT_TRUE(buttons[0]->State());
}

class FilterGroupTest : public ButtonsTest {
protected:
    void SetUp() override {
        ButtonsTest::SetUp();
        group = engine::CreateUIObject("Group", canvas)->AddComponent<GroupController>();
        for (int i = 0; i < 4; ++i) {
            auto* b = Make<GroupButton>("Filter" + std::to_string(i), {200.0f + 200 * i, 300});
            b->Targets.push_back(GroupTarget(Icon("F" + std::to_string(i)), on, off));
            buttons.push_back(b);
            group->Buttons.push_back(engine::Weak<GroupButton>(b));
        }
        // As with the tab bar, Init needs the complete button list, and listening starts after it.
        group->Init();
        group->OnStateChange.AddListener(
            [this](const std::vector<int>& s) { reports.push_back(s); });
    }
    GroupController* group = nullptr;
    std::vector<GroupButton*> buttons;
    std::vector<std::vector<int>> reports;
};

TEST_F(FilterGroupTest, StoredSelectionIsRestoredOneByOne) {
    // -1 addresses the whole group: it clears the selection and reports an empty list, the first
    // entry expected below.
    group->Disable(-1);
    group->Activate(0);
    group->Activate(2);
    // A report carries the complete selection so far, not just the button that changed.
    EXPECT_EQ(reports, (std::vector<std::vector<int>>{{}, {0}, {0, 2}}));
    EXPECT_TRUE(buttons[0]->State());
    EXPECT_FALSE(buttons[1]->State());
    EXPECT_TRUE(buttons[2]->State());
}

TEST_F(FilterGroupTest, TappingTheLastSelectedButtonKeepsIt) {
    group->Disable(-1);
    group->Activate(3);
    reports.clear();
    Tap(buttons[3]);
    // The refused tap still reports the unchanged selection once, where a tab bar stays silent.
    EXPECT_EQ(reports, (std::vector<std::vector<int>>{{3}}));
    EXPECT_TRUE(buttons[3]->State());
    EXPECT_EQ(group->ActiveCount(), 1);
    EXPECT_TRUE(Shakes(buttons[3]->gameObject()));
}

TEST_F(FilterGroupTest, TapsAddAndRemoveInSelectionOrder) {
    group->Disable(-1);
    group->Activate(2);
    Tap(buttons[0]);
    Tap(buttons[3]);
    Tap(buttons[2]);
    // The selection goes 2, then 2 0, then 2 0 3; tapping 2 again takes it out and keeps the order
    // of the rest.
    EXPECT_EQ(reports.back(), (std::vector<int>{0, 3}));
    group->Activate(-1);
    // Activating -1 appends all indexes to the list without dropping those already in it, so 0 and
    // 3 appear twice. ActiveCount still gives 4, so the length of a report is not the number of
    // active buttons.
    EXPECT_EQ(reports.back(), (std::vector<int>{0, 3, 0, 1, 2, 3}));
    EXPECT_EQ(group->ActiveCount(), 4);
}

TEST_F(ButtonsTest, ToggleStepsThroughItsSpritesAndWraps) {
    auto* toggle = Make<ToggleButton>("Toggle", {500, 500});
    auto* icon = Icon("ToggleIcon");
    toggle->IconImage = engine::Weak<engine::Image>(icon);
    auto third = std::make_shared<engine::Sprite>();
    toggle->Targets = {off, on, third};
    std::vector<int> reports;
    toggle->OnStateChange.AddListener([&](int s) { reports.push_back(s); });

    // The second argument decides whether listeners hear of the change; the sprite changes either
    // way.
    toggle->SetState(2, false);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(icon->sprite, third);
    Tap(toggle);
    // State 2 is the last of three sprites, so the next tap wraps to 0.
    EXPECT_EQ(toggle->State(), 0);
    EXPECT_EQ(icon->sprite, off);
    EXPECT_EQ(reports, std::vector<int>{0});
    // An index beyond the sprites becomes 0; it is not wrapped, as 7 % 3 would be 1. It is
    // reported even though the state was 0 already.
    toggle->SetState(7, true);
    EXPECT_EQ(toggle->State(), 0);
    EXPECT_EQ(reports, (std::vector<int>{0, 0}));
}

TEST_F(ButtonsTest, TapButtonReportsClicksAndShowsPressedSprites) {
    auto* button = Make<TapButton>("Tap", {500, 500});
    auto* icon = Icon("TapIcon");
    // The first sprite is shown while pressed and the second after release.
    button->Targets.push_back(ImageTarget(icon, on, off));
    int taps = 0;
    button->OnTap().AddListener([&] { ++taps; });

    events->PointerDown(0, {500, 500});
    EXPECT_EQ(icon->sprite, on);
    events->PointerUp(0, {500, 500});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(icon->sprite, off);

    // Released elsewhere: no click.
    events->PointerDown(0, {500, 500});
    events->PointerMove(0, {900, 900});
    events->PointerUp(0, {900, 900});
    EXPECT_EQ(taps, 1);

    button->SetEnabled(false);
    // The click is sent straight to the object, so this shows that the button itself ignores
    // clicks while disabled.
    events->SendClick(button->gameObject());
    EXPECT_EQ(taps, 1);
}

TEST_F(ButtonsTest, LongPressNeedsTheFullDelay) {
    auto* press = Make<LongPress>("Press", {500, 500});
    int presses = 0;
    press->OnPress().AddListener([&] { ++presses; });
    Step(1, 0.1f);  // the component starts

    events->PointerDown(0, {500, 500});
    Step(4, 0.1f);
    events->PointerUp(0, {500, 500});
    // These steps carry the clock to 700 ms after the press, so a countdown that survived the
    // release would fire here.
    Step(3, 0.1f);
    EXPECT_EQ(presses, 0) << "released after 400 ms";

    events->PointerDown(0, {500, 500});
    Step(5, 0.1f);
    EXPECT_EQ(presses, 1) << "held for 500 ms";
    // Holding on for another second, twice the delay, must not repeat the event.
    Step(10, 0.1f);
    EXPECT_EQ(presses, 1) << "one event per press";
    events->PointerUp(0, {500, 500});
}

TEST_F(ButtonsTest, ScaleButtonShrinksWhilePressedAndSettlesAtOne) {
    auto* button = Make<ScaleButton>("Scale", {500, 500});
    // The object has no image of its own, so a hit area is added for the pointer to find it.
    button->gameObject()->AddComponent<engine::HitArea>();
    auto& t = button->gameObject()->transform();
    events->PointerDown(0, {500, 500});
    Step(1, 0.3f);
    EXPECT_NEAR(t.localScale.x, ScaleButton::DOWN_SCALE, 1e-4);
    events->PointerUp(0, {500, 500});
    Step(1, 0.1f);
    // The release runs in two stages: the scale first reaches UP_SCALE after 0.1 s and then
    // settles at 1 within the next 0.4 s.
    EXPECT_NEAR(t.localScale.x, ScaleButton::UP_SCALE, 1e-3);
    Step(2, 0.2f);
    EXPECT_NEAR(t.localScale.x, 1.0f, 1e-4);
}

TEST_F(ButtonsTest, PressFeedbackFadesAndLiftsAndComesBack) {
    auto* highlight = Make<HighlightButton>("Highlight", {300, 300});
    auto* target = highlight->gameObject()->AddComponent<engine::Image>();
    highlight->Target = engine::Weak<engine::Image>(target);
    auto* footer = Make<FooterJumpButton>("Footer", {900, 300});
    footer->gameObject()->AddComponent<engine::HitArea>();
    auto& footerT = footer->gameObject()->transform();
    footerT.localPosition.y = FooterJumpButton::NORMAL_POSITION;
    // The rectangle is read after the button was moved to its normal position, so the press lands
    // where the button now is and not at the point given to Make.
    engine::Rect area = Rect(footer->gameObject()).WorldRect();
    Vector2 at{area.x + area.width / 2, area.y + area.height / 2};

    events->PointerDown(0, {300, 300});
    // Two pointer ids keep both buttons held at the same time, so one wait covers both animations.
    events->PointerDown(1, at);
    Step(1, 0.25f);
    EXPECT_NEAR(target->alpha(), HighlightButton::FADE_VALUE, 1e-4);
    // Held, the footer button stands at -48, and released at -64: the lift is 16 units.
    EXPECT_NEAR(footerT.localPosition.y, -48, 1e-3);
    events->PointerUp(0, {300, 300});
    events->PointerUp(1, at);
    Step(1, 0.25f);
    EXPECT_NEAR(target->alpha(), 1, 1e-4);
    EXPECT_NEAR(footerT.localPosition.y, -64, 1e-3);
}

TEST_F(ButtonsTest, SliderHandleLiftsItsValueWhileDragged) {
    // On the slider's object: drags go to the object that is dragged.
    auto* slider = Make<engine::Slider>("Slider", {500, 500});
    slider->gameObject()->AddComponent<engine::HitArea>();
    GameObject* bet = engine::CreateUIObject("Bet", slider->gameObject());
    GameObject* box = engine::CreateUIObject("Container", slider->gameObject());
    auto* container = box->AddComponent<engine::Image>();
    // The container is drawn over the slider, so it must not catch the pointer meant for the
    // slider.
    container->raycastTarget = false;
    container->SetAlpha(0);
    GameObject* o = slider->gameObject();
    // The object is off while the handle is added, so both links are set before it is switched on.
    o->SetActive(false);
    auto* handle = o->AddComponent<SliderHandleController>();
    handle->Bet = bet->WeakThis();
    handle->Container = engine::Weak<engine::Image>(container);
    o->SetActive(true);

    events->PointerDown(0, {500, 500});
    // The move of 30 units turns the press into a drag; the handle lifts both the bet and its
    // container and fades the container in.
    events->PointerMove(0, {530, 500});
    Step(1, 0.2f);
    EXPECT_NEAR(Rect(bet).anchoredPosition().y, SliderHandleController::DRAG_POSITION, 1e-3);
    EXPECT_NEAR(Rect(box).anchoredPosition().y, SliderHandleController::DRAG_POSITION, 1e-3);
    EXPECT_NEAR(container->alpha(), 1, 1e-4);
    events->PointerUp(0, {530, 500});
    Step(1, 0.2f);
    EXPECT_NEAR(Rect(bet).anchoredPosition().y, SliderHandleController::ORIGINAL_POSITION, 1e-3);
    // Letting go undoes the lift and the fade within 0.2 s.
    EXPECT_NEAR(container->alpha(), 0, 1e-4);
}

TEST_F(ButtonsTest, RotatorSpinsFiftyDegreesASecondUntilDeactivated) {
    GameObject* spinner = engine::CreateUIObject("Spinner", canvas);
    GameObject* holder = engine::CreateUIObject("Holder", canvas);
    // The rotator sits on a holder apart from its target, so switching the holder off stops the
    // motion while the spinner stays active. The holder is off until the target is set.
    holder->SetActive(false);
    auto* rotator = holder->AddComponent<Rotator>();
    rotator->Target = spinner->WeakThis();
    holder->SetActive(true);
    Step(10, 0.1f);
    // Ten steps of 0.1 s make one second, so the angle is -50: the spin is negative about z, and
    // the angle is not wrapped to 310.
    EXPECT_NEAR(spinner->transform().localEulerAngles.z, -50, 0.5);
    holder->SetActive(false);
    float stopped = spinner->transform().localEulerAngles.z;
    Step(5, 0.1f);
    // The exact comparison demands that not even a small turn follows the switch-off.
    EXPECT_EQ(spinner->transform().localEulerAngles.z, stopped);
}

TEST_F(ButtonsTest, SwipesReportTheMainDirection) {
    auto* swipe = engine::CreateUIObject("Swipe", canvas)->AddComponent<SwipeDetector>();
    auto* input = engine::Services::Get<engine::Input>();
    std::vector<SwipeData> swipes;
    int begins = 0;
    swipe->OnBegin.AddListener([&] { ++begins; });
    swipe->OnSwipe.AddListener([&](const SwipeData& d) { swipes.push_back(d); });

    struct Case {
        Vector2 to;
        SwipeDirection direction;
        float distance;
    };
    // The axis with the larger change gives both direction and distance: {490, 430} is 10 across
    // and 70 down, so it is DOWN with 70, not the 70.7 of the straight line. A larger y is up.
    const Case cases[] = {{{500, 560}, SwipeDirection::UP, 60},
                          {{490, 430}, SwipeDirection::DOWN, 70},
                          {{540, 510}, SwipeDirection::RIGHT, 40},
                          {{450, 480}, SwipeDirection::LEFT, 50}};
    for (const Case& c : cases) {
        swipes.clear();
        // Queued pointers are taken up by the frame that follows, so a step separates press, move
        // and release.
        input->QueuePointer(engine::PointerAction::Down, 0, {500, 500});
        Step(1, 0.02f);
        input->QueuePointer(engine::PointerAction::Move, 0, c.to);
        Step(1, 0.02f);
        input->QueuePointer(engine::PointerAction::Up, 0, c.to);
        Step(1, 0.02f);
        // One gesture must yield one swipe, even though the release comes at the same point as the
        // move.
        ASSERT_EQ(swipes.size(), 1u);
        EXPECT_EQ(swipes[0].Direction, c.direction);
        EXPECT_FLOAT_EQ(swipes[0].Distance, c.distance);
        // Start holds the latest pointer position and End the point of the press, so a user of
        // SwipeData has to read the pair in that order.
        EXPECT_EQ(swipes[0].Start, c.to);
        EXPECT_EQ(swipes[0].End, (Vector2{500, 500}));
    }
    EXPECT_EQ(begins, 4);

    // A short move is no swipe; with swipes after release, only the release reports.
    swipes.clear();
    // Sets a minimum distance of 20 and reporting on release. The first move covers 10 and 5, too
    // little; the second covers 100 but must wait for the release.
    swipe->Init(20, true);
    input->QueuePointer(engine::PointerAction::Down, 0, {500, 500});
    Step(1, 0.02f);
    input->QueuePointer(engine::PointerAction::Move, 0, {510, 505});
    Step(1, 0.02f);
    input->QueuePointer(engine::PointerAction::Move, 0, {600, 505});
    Step(1, 0.02f);
    EXPECT_TRUE(swipes.empty());
    input->QueuePointer(engine::PointerAction::Up, 0, {600, 505});
    Step(1, 0.02f);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].Direction, SwipeDirection::RIGHT);
}

}  // namespace
