#include "ui/ScreensManager.h"

#include <gtest/gtest.h>

#include "NavigatorFixture.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Settings.h"
#include "ui/ScreenView.h"

namespace {

using Names = std::vector<std::string>;

class ScreensTest : public uitest::NavigatorTest {
protected:
    float X(const std::string& screen) {
        return ui.Find(screen)->TransformAs<engine::RectTransform>()->anchoredPosition().x;
    }
    bool Active(const std::string& screen) { return ui.Find(screen)->activeSelf(); }
    float W() { return nav->GetConfig().ReferenceScreenWidth(); }
};

TEST_F(ScreensTest, TheFirstScreenSlidesInFromTheRightWithoutAHide) {
    ui.LoadScene("Menu");
    ui.Step();  // the menu's starter opens "Main"
    EXPECT_EQ(ui.TakeLog(),
              (Names{"Main:listen", "nav:StartShow Main", "Main:OnStartShow absent"}));
    EXPECT_GT(X("Main"), W() * 0.5f);
    auto* manager = engine::FindObjectOfType<ScreensManager>(true);
    EXPECT_EQ(manager->PreviousScreen(), "");
    ui.StepSeconds(0.3f);
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:Showed Main unblocked", "Main:OnShowed"}));
    EXPECT_FLOAT_EQ(X("Main"), 0);
}

TEST_F(ScreensTest, ASwitchAndABackSwitchRunInTheDocumentedOrder) {
    OpenMenu();
    nav->Screen("Games", Json::Object({{"page", 2}}), ScreenTransition::DEFAULT, true);
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:StartHide Main", "Main:OnHide", "Games:listen",
                                   "nav:StartShow Games", R"(Games:OnStartShow {"page":2})"}));
    // Forward: the new screen enters from the right, the old one leaves to the left.
    ui.Step();
    EXPECT_GT(X("Games"), 0);
    EXPECT_LT(X("Main"), 0);
    ui.StepSeconds(0.2f);
    EXPECT_TRUE(ui.TakeLog().empty());
    ui.StepSeconds(0.06f);
    EXPECT_EQ(ui.TakeLog(), (Names{"Main:off", "nav:Showed Games unblocked", "Games:OnShowed"}));
    EXPECT_FLOAT_EQ(X("Main"), -W());
    EXPECT_FALSE(Active("Main"));

    // Back: the old screen leaves to the right, the previous one enters from the left with
    // the data of the back request (none for the key).
    ui.PressBack();
    ui.Step();
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:StartHide Games", "Games:OnHide", "Main:listen",
                                   "nav:StartShow Main", "Main:OnStartShow absent"}));
    EXPECT_LT(X("Main"), 0);
    EXPECT_GT(X("Games"), 0);
    Slide();
    EXPECT_EQ(ui.TakeLog(), (Names{"Games:off", "nav:Showed Main unblocked", "Main:OnShowed"}));
    EXPECT_FLOAT_EQ(X("Games"), W());
    EXPECT_FLOAT_EQ(X("Main"), 0);
}

TEST_F(ScreensTest, ScreenDataThatIsNotAnObjectIsReportedAndReadAsAbsent) {
    OpenMenu();
    // A request's data that is an array, and preference texts written by someone else (a stale
    // or hand-edited "screen_data"), replaced just before the showing screen reads it.
    std::string injected;
    nav->OnScreenStartShow.AddListener([&](const std::string&) {
        if (!injected.empty())
            Settings::Save(Navigator::SCREEN_DATA_KEY, injected);
    });
    struct Case {
        Json data;
        std::string injected;
    };
    const Case cases[] = {
        {Json::Array({1, 2}), ""},
        {Json::Object({{"ok", 1}}), "{broken"},
        {Json::Object({{"ok", 1}}), "7"},
        {Json::Object({{"ok", 1}}), "\"text\""},
    };
    std::string target = "Chat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.injected);
        ui.analytics->records.clear();
        injected = c.injected;
        auto* controller = ui.FindComponent<uitest::TestScreenController>(target);
        controller->lastData = Json(1);
        nav->Screen(target, c.data, ScreenTransition::DEFAULT, true);
        Slide();
        EXPECT_EQ(nav->CurrentScreen(), target);
        EXPECT_TRUE(controller->lastData.IsAbsent());
        auto errors = ui.ErrorReports();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].name.rfind("ScreenController parse crash: ", 0), 0u) << errors[0].name;
        target = target == "Chat" ? "Games" : "Chat";
    }
}

// A busy overlay that hides during a slide releases the block early, so a back press can return
// to the screen that is still sliding out and so still active.
TEST_F(ScreensTest, ReturningToAScreenStillSlidingOutRunsItsEvents) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    ui.StepSeconds(0.1f);
    ASSERT_TRUE(Active("Main"));
    nav->SwitchBlock(false);  // a loader's Hide
    ui.TakeLog();
    ui.PressBack();
    ui.Step();
    auto mainEvents = [](const Names& log) {
        Names out;
        for (const std::string& line : log)
            if (line.rfind("Main:", 0) == 0 && line != "Main:listen")
                out.push_back(line);
        return out;
    };
    EXPECT_EQ(mainEvents(ui.TakeLog()), (Names{"Main:OnStartShow absent"}));
    Slide();
    EXPECT_EQ(mainEvents(ui.TakeLog()), (Names{"Main:OnShowed"}));
    EXPECT_TRUE(Active("Main"));
    EXPECT_FLOAT_EQ(X("Main"), 0);
    EXPECT_EQ(nav->CurrentScreen(), "Main");

    nav->Screen("Chat", Json(), ScreenTransition::DEFAULT, true);
    EXPECT_EQ(mainEvents(ui.TakeLog()), (Names{"Main:OnHide"}));
}

TEST_F(ScreensTest, UnsubscribeBeforeAnyScreenCallsNoHide) {
    ui.RegisterMenuScene(false);
    ui.LoadScene("Menu");
    ui.TakeLog();
    auto* manager = engine::FindObjectOfType<ScreensManager>(true);
    manager->Unsubscribe();
    EXPECT_TRUE(ui.TakeLog().empty());
    EXPECT_EQ(manager->CurrentScreen(), "");
    // Names of the test menu are registered, inactive screens included.
    EXPECT_TRUE(manager->Has("Main") && manager->Has("Games") && manager->Has("Chat"));
    EXPECT_FALSE(manager->Has("Shop"));
}

TEST_F(ScreensTest, LeavingTheMenuSilencesEveryController) {
    OpenMenu();
    auto* main = ui.FindComponent<uitest::TestScreenController>("Main");
    ASSERT_TRUE(main->IsListening());
    nav->Scene("Game", false, false, "", false);
    EXPECT_EQ(ui.TakeLog(), (Names{"Main:OnHide"}));
    EXPECT_FALSE(main->IsListening());
}

TEST_F(ScreensTest, TheBaseViewHasNoName) {
    ScreenView* view = engine::GameObject::Create("Bare")->AddComponent<ScreenView>();
    EXPECT_THROW(view->Name(), std::logic_error);
}

}  // namespace
