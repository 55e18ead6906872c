/*
 * Runs custom popups through their whole life, from opening over showing to the end of the exit,
 * and checks who holds the input block at each stage. The fixture registers templates that build a
 * logging controller and a view; Open asks the Popup service for one of them and collects its
 * results as JSON text. Hook calls land in log, results in results, and show and hide signals in
 * the base fixture's signals. Time moves only through Step, which runs frames, and StepSeconds,
 * which lets tweens and exits finish, so the checks between them depend on that order.
 */
#include "ui/CustomPopupController.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/Client.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/PopupTestsFixture.h"
#include "ui/CustomPopupView.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"

namespace {

// A popup that logs the base's calls into it.
class LoggingPopupController : public CustomPopupController {
public:
    // Points at the fixture's vector and is not owned. The template sets it while building the
    // object, before OnInit runs, which is why the first entry can be "A:OnInit".
    std::vector<std::string>* log = nullptr;
    std::string name;
    using CustomPopupController::OnButtonClick;

protected:
    void OnInit() override { Add("OnInit"); }
    void OnShowed() override { Add("OnShowed"); }
    void OnHided() override { Add("OnHided"); }

private:
    void Add(const std::string& what) {
        if (log)
            log->push_back(name + ":" + what);
    }
};

class CustomPopupTest : public uitest::UiServicesTest {
protected:
    void SetUp() override {
        UiServicesTest::SetUp();
        // Captures path by value: the builder runs later, when a popup is opened, and the pointer
        // stays valid because it refers to a string literal.
        for (const char* path : {"Prefabs/TestPopupA", "Prefabs/TestPopupB"})
            eng().resources().RegisterTemplate(path, [this, path](engine::GameObject& root) {
                root.SetTransform(std::make_unique<engine::RectTransform>());
                auto* controller = root.AddComponent<LoggingPopupController>();
                controller->log = &log;
                // Keeps the last character of the path, so "Prefabs/TestPopupA" logs as "A" and
                // "Prefabs/TestPopupB" as "B".
                controller->name = std::string(path).substr(std::string(path).size() - 1);
                auto* view = root.AddComponent<CustomPopupView>();
                engine::GameObject* shade = engine::CreateUIObject("Shade", &root);
                view->ShadowImage =
                    engine::Weak<engine::Image>(shade->AddComponent<engine::Image>());
                engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
                view->Panel = panel->WeakThis();
            });
        // Has a view but no controller, so the template exists and can be built, yet Custom has
        // nothing to return and must throw.
        eng().resources().RegisterTemplate("Prefabs/NoController", [](engine::GameObject& root) {
            root.AddComponent<CustomPopupView>();
        });
        popup = engine::Services::Get<Popup>();
    }
    CustomPopupController* Open(const std::string& path,
                                PopupTransition transition = PopupTransition::DEFAULT) {
        // Results are kept as JSON text, so the number 2 is recorded as 2 without quotes, while
        // the string first is recorded with its quotes.
        return popup->Custom(path, Json::Object({{"id", 7}}), transition, true,
                             [this](Json result) { results.push_back(result.ToString()); });
    }
    static engine::RectTransform& PanelOf(CustomPopupController* controller) {
        return *uitest::UiServicesTest::FindIn(controller->gameObject(), "Panel")
                    ->TransformAs<engine::RectTransform>();
    }

    Popup* popup = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> results;
};

TEST_F(CustomPopupTest, OneLifeFromOpeningToTheEndOfItsExit) {
    // The cast holds because the builder for this path adds a LoggingPopupController; it is needed
    // to reach OnButtonClick, which that class makes public.
    auto* controller = static_cast<LoggingPopupController*>(Open("Prefabs/TestPopupA"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Data["id"].AsInt(), 7);
    EXPECT_EQ(log, std::vector<std::string>{"A:OnInit"});
    EXPECT_EQ(signals->shows, 1);
    EXPECT_TRUE(Blocked());
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"A:OnInit", "A:OnShowed"}));
    EXPECT_TRUE(controller->gameObject()->activeSelf());

    // The controller is destroyed when its exit ends, so from there on only a weak handle may be
    // asked about it; the raw pointer dangles.
    auto weak = engine::Weak<CustomPopupController>(controller);
    controller->OnButtonClick(2);
    controller->OnButtonClick(1);  // a double tap
    EXPECT_EQ(results, std::vector<std::string>{"2"});
    EXPECT_EQ(signals->hides, 1);
    EXPECT_TRUE(Blocked()) << "the result arrives while the block is still set";

    StepSeconds(0.5f);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(log.back(), "A:OnHided");
    EXPECT_FALSE(weak.Alive());
    EXPECT_EQ(popup->CustomController(), nullptr);
}

TEST_F(CustomPopupTest, EveryResultDuringTheExitIsPassedOn) {
    auto* controller = Open("Prefabs/TestPopupA");
    Step(2);
    controller->OnPopupResult(Json("first"));
    StepSeconds(0.1f);
    // Unlike a second button click, a second direct result during the exit still reaches the
    // callback, but it must not start another exit: OnHided is counted once below.
    controller->OnPopupResult(Json("second"));
    EXPECT_EQ(results, (std::vector<std::string>{"\"first\"", "\"second\""}));
    StepSeconds(0.5f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:OnHided"), 1);
    EXPECT_FALSE(Blocked());
}

TEST_F(CustomPopupTest, ATapOnTheShadeClosesWithoutAResult) {
    auto* controller = Open("Prefabs/TestPopupA");
    controller->SetLazyClose();
    controller->SetLazyClose();
    engine::GameObject* shade = FindIn(controller->gameObject(), "Shade");
    ASSERT_NE(shade->GetComponent<PointerClickTrigger>(), nullptr);
    // SetLazyClose was called twice, yet the shade holds one handler, so one tap asks for one
    // close.
    EXPECT_EQ(shade->GetComponent<PointerClickTrigger>()->Count(), 1u);
    Step(2);
    Click(shade);
    EXPECT_EQ(signals->hides, 1);
    EXPECT_TRUE(Blocked());
    StepSeconds(0.5f);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(Blocked());
}

TEST_F(CustomPopupTest, ASecondPopupDestroysTheFirstAtOnce) {
    auto* first = Open("Prefabs/TestPopupA");
    Step(2);
    first->OnPopupResult(Json(1));  // the first is closing when the second comes
    auto weakFirst = engine::Weak<CustomPopupController>(first);
    auto* second = Open("Prefabs/TestPopupB");
    // The first popup is switched off at once but its object can still be read here, since no
    // frame has run since it was replaced. After the steps below only the weak handle is used.
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(popup->CustomController(), second);
    EXPECT_EQ(signals->shows, 2);
    StepSeconds(0.5f);
    EXPECT_FALSE(weakFirst.Alive());
    // A replaced popup skips the rest of its exit, so its OnHided never comes, even though it was
    // already closing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:OnHided"), 0);
    EXPECT_TRUE(Blocked()) << "the replaced popup's end must not release the block";
    EXPECT_EQ(popup->CustomController(), second);

    second->OnPopupResult(Json());
    StepSeconds(0.5f);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(log.back(), "B:OnHided");
}

TEST_F(CustomPopupTest, ATemplateThatCannotBeMadeLeavesTheOpenPopupAndTheBlock) {
    auto* open = Open("Prefabs/TestPopupA");
    Step(2);
    // One path was never registered and the other lacks a controller. Both must fail before the
    // open popup or the block is touched.
    for (const char* path : {"Prefabs/Missing", "Prefabs/NoController"}) {
        EXPECT_THROW(Open(path), std::runtime_error) << path;
        EXPECT_EQ(popup->CustomController(), open) << path;
        EXPECT_TRUE(open->gameObject()->activeSelf()) << path;
        EXPECT_TRUE(Blocked()) << path;
    }
    Step();
    EXPECT_EQ(signals->shows, 1);

    // HideCustom releases the block right away, while the popup itself stays until its exit has
    // played, hence the wait before the null check.
    popup->HideCustom();
    EXPECT_FALSE(Blocked());
    StepSeconds(0.5f);
    EXPECT_EQ(popup->CustomController(), nullptr);
    // With nothing open, a failed template does not block either.
    EXPECT_THROW(Open("Prefabs/Missing"), std::runtime_error);
    EXPECT_FALSE(Blocked());
}

TEST_F(CustomPopupTest, EntriesPlaceThePanel) {
    const float height = engine::Services::Get<Client>()->Config().ReferenceScreenHeight();
    auto* bottom = Open("Prefabs/TestPopupA", PopupTransition::BOTTOM);
    Step(2);
    // The panel rests below the centre by the reference height divided by 2.5: a height of 1080
    // gives 1080 / 2.5 = 432, so y is -432.
    EXPECT_FLOAT_EQ(PanelOf(bottom).anchoredPosition().y, -height / 2.5f);
    EXPECT_FLOAT_EQ(height / 2.5f, 432);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(PanelOf(bottom).anchoredPosition().x, 0);

    auto* error = Open("Prefabs/TestPopupB", PopupTransition::ERROR);
    Step(2);
    EXPECT_EQ(log.back(), "B:OnShowed") << "OnShowed comes as the slide starts";
    StepSeconds(0.35f);
    EXPECT_TRUE(engine::Tweens::IsTweening(&PanelOf(error))) << "the shake follows the slide";
    // By now about 0.95 seconds have passed since the slide began, enough for slide and shake to
    // end with the panel back near x = 0.
    StepSeconds(0.6f);
    EXPECT_FALSE(engine::Tweens::IsTweening(&PanelOf(error)));
    EXPECT_NEAR(PanelOf(error).anchoredPosition().x, 0, 0.01);
}

TEST_F(CustomPopupTest, HideCustomWithoutAPopupOnlyReleasesTheBlock) {
    // An info popup sets the block without being a custom popup, so HideCustom finds none to close
    // and sends no hide signal.
    popup->Info("t", "c", nullptr);
    EXPECT_TRUE(Blocked());
    popup->HideCustom();
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(signals->hides, 0);
}

}  // namespace
