/*
 * Tests the navigator's screen history, scene changes, back key and blocking against a small test
 * menu. A screen request changes the history at once and then blocks navigation until its slide
 * ends, so tests call Slide before they navigate again. Back presses are read during an engine
 * step, hence each PressBack is followed by Step. Screen data and the path of screens to restore
 * travel through Settings, which the tests read directly to see when they are written and cleared.
 */
#include "ui/Navigator.h"

#include <gtest/gtest.h>

#include "NavigatorFixture.h"
#include "engine/Scene.h"
#include "engine/ui/ScreenFade.h"
#include "foundation/Settings.h"

namespace {

using uitest::NavigatorTest;
using Names = std::vector<std::string>;

TEST_F(NavigatorTest, TheMenuWithoutAStoredPathOpensMainAndBackOnTheRootAsksToQuit) {
    OpenMenu();
    EXPECT_EQ(nav->History(), (Names{"Main"}));
    EXPECT_EQ(nav->CurrentScreen(), "Main");
    ui.PressBack();
    ui.Step();
    // OpenMenu has emptied the log, so this single entry is all that the press caused; the root
    // screen stays in the history.
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:AppExit"}));
    EXPECT_EQ(nav->History(), (Names{"Main"}));
    EXPECT_FALSE(nav->IsBlocked());
}

TEST_F(NavigatorTest, ScreenThenBackKeepsTheHistory) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    Slide();
    EXPECT_EQ(nav->History(), (Names{"Main", "Games"}));
    EXPECT_EQ(nav->PreviousScreen(), "Main");
    ui.PressBack();
    ui.Step();
    EXPECT_EQ(nav->CurrentScreen(), "Main");
    // The history is already shortened when the slide back begins, not when it ends.
    EXPECT_EQ(nav->History(), (Names{"Main"}));
    Slide();
    EXPECT_FALSE(nav->IsBlocked());
}

TEST_F(NavigatorTest, RequestsAndBackPressesAreDroppedWhileBlocked) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    ui.StepSeconds(0.1f);  // sliding
    ASSERT_TRUE(nav->IsBlocked());
    // This request, the key press and the ScreenBack below all fall within the slide. They are
    // dropped and not queued: after the slide the screen is still "Games".
    nav->Screen("Chat", Json(), ScreenTransition::DEFAULT, true);
    ui.PressBack();
    ui.Step();
    nav->ScreenBack(Json(), ScreenTransition::BACK);
    Slide();
    EXPECT_EQ(nav->CurrentScreen(), "Games");
    EXPECT_EQ(nav->History(), (Names{"Main", "Games"}));

    // A dialog or the busy overlay holds the block through SwitchBlock.
    nav->SwitchBlock(true);
    ui.PressBack();
    ui.Step();
    nav->Screen("Chat", Json(), ScreenTransition::DEFAULT, true);
    ui.Step();
    EXPECT_EQ(nav->CurrentScreen(), "Games");
    EXPECT_EQ(nav->History(), (Names{"Main", "Games"}));
    nav->SwitchBlock(false);
    ui.PressBack();
    ui.Step();
    EXPECT_EQ(nav->CurrentScreen(), "Main");
}

TEST_F(NavigatorTest, UnknownNamesAndScenesWithoutScreensDropTheRequest) {
    OpenMenu();
    // Remembered to show that a refused request does not overwrite the stored data with its own.
    std::string dataBefore = Settings::Load(Navigator::SCREEN_DATA_KEY, "");
    nav->Screen("Nowhere", Json::Object({{"a", 1}}), ScreenTransition::DEFAULT, true);
    EXPECT_FALSE(nav->IsBlocked());
    EXPECT_EQ(nav->History(), (Names{"Main"}));
    EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, ""), dataBefore);

    nav->Scene("Game", false, false, "", false);
    ui.Step(3);
    EXPECT_EQ(nav->CurrentScene(), "Game");
    // The "Game" scene holds no screens, so even a name known to the menu leads nowhere.
    nav->Screen("Main", Json(), ScreenTransition::DEFAULT, true);
    EXPECT_TRUE(nav->History().empty());
    EXPECT_EQ(nav->CurrentScreen(), "");
    // Back with an empty history (the table scene) asks to leave the scene.
    ui.TakeLog();
    ui.PressBack();
    ui.Step();
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:SceneExit"}));
}

TEST_F(NavigatorTest, ScreenDataHoldsTheLatestRequestsData) {
    OpenMenu();
    Json data = Json::Object({{"id", 5}, {"name", "Ann"}});
    nav->Screen("Chat", data, ScreenTransition::DEFAULT, true);
    // Stored during the call, before the slide has ended.
    EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, ""), R"({"id":5,"name":"Ann"})");
    auto* chat = ui.FindComponent<uitest::TestScreenController>("Chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->lastData.Equals(data));
    EXPECT_FALSE(chat->lastData.SameNode(data));                   // read back from the preference
    nav->Screen("Main", Json(), ScreenTransition::DEFAULT, true);  // dropped: still sliding
    Slide();
    nav->Screen("Main", Json(), ScreenTransition::DEFAULT, true);
    // The fallback "x" tells an empty stored text from a missing key: a request without data
    // writes an empty text over the old one.
    EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, "x"), "");
    Slide();
    // Going forward to a screen already in the history adds it again and does not cut back to its
    // earlier place.
    EXPECT_EQ(nav->History(), (Names{"Main", "Chat", "Main"}));
}

TEST_F(NavigatorTest, BackCarriesTheTemporaryDataUntilAScreenStartsToShow) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    Slide();
    nav->SetTemporaryBackData(Json::Object({{"from", "games"}}));
    nav->ScreenBack(Json::Object({{"ignored", true}}), ScreenTransition::BACK);
    // The temporary data takes precedence over the data passed to ScreenBack.
    EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, ""), R"({"from":"games"})");
    Slide();
    nav->Screen("Chat", Json(), ScreenTransition::DEFAULT, true);
    Slide();
    // Cleared when "Main" started to show: the back request's own data is used now.
    nav->ScreenBack(Json::Object({{"own", 1}}), ScreenTransition::BACK);
    EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, ""), R"({"own":1})");
}

TEST_F(NavigatorTest, ScreensPathRoundTrips) {
    struct Case {
        std::string path;
        Names history;
        std::string shown;
    };
    const Case cases[] = {
        {"Main||Games", {"Main", "Games"}, "Games"},
        {"Main|Games|Chat", {"Main", "Games", "Chat"}, "Chat"},
        {"", {"Main"}, "Main"},
        {"|", {"Main"}, "Main"},
        // A name this menu does not hold is left out instead of leaving the menu empty.
        {"Main|Removed", {"Main"}, "Main"},
        {"Removed", {"Main"}, "Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Leaves the menu first, so that each case loads it anew and reads the path just stored.
        ui.LoadScene("Splash");
        nav->Scene("Menu", false, false, c.path, false);
        // The path is stored as given, unknown names included; sorting out happens when the menu
        // opens.
        EXPECT_EQ(Settings::Load(Navigator::SCREENS_PATH_KEY, "x"), c.path);
        ui.Step(3);
        ASSERT_EQ(nav->CurrentScene(), "Menu");
        Slide();
        EXPECT_EQ(nav->History(), c.history);
        EXPECT_EQ(nav->CurrentScreen(), c.shown);
        // The menu uses the path up. Left in place, it would be restored again at the next load.
        EXPECT_EQ(Settings::Load(Navigator::SCREENS_PATH_KEY, "x"), "");
    }
}

TEST_F(NavigatorTest, RestoredHistoryGoesBackThroughTheStoredNames) {
    nav->Scene("Menu", false, false, "Main|Games", false);
    ui.Step(3);
    Slide();
    ui.PressBack();
    ui.Step();
    Slide();
    // "Main" was only a name in the restored path and had not been shown in this scene, yet back
    // can open it.
    EXPECT_EQ(nav->CurrentScreen(), "Main");
    EXPECT_EQ(nav->History(), (Names{"Main"}));
}

TEST_F(NavigatorTest, ASceneWithoutFadeUnblocksWhenTheLoadStarts) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    Slide();
    std::vector<std::string> scenes;
    nav->OnSceneLoaded.AddListener([&](const std::string& n) { scenes.push_back("+" + n); });
    nav->OnSceneUnloaded.AddListener([&](const std::string& n) { scenes.push_back("-" + n); });
    // Drops the entries of the slide to "Games", so that only what the scene change causes is
    // left.
    ui.TakeLog();
    nav->Scene("Game", false, false, "Main|Games", false);
    // True as soon as the call returns: with no fade the load starts inside it, and the block does
    // not last until the load ends.
    EXPECT_FALSE(nav->IsBlocked());
    EXPECT_TRUE(nav->IsSceneLoading());
    EXPECT_TRUE(nav->History().empty());
    // Leaving the menu: the current screen hears OnHide without sliding out, nobody listens.
    EXPECT_EQ(ui.TakeLog(), (Names{"Games:OnHide"}));
    ui.Step(3);
    EXPECT_FALSE(nav->IsSceneLoading());
    EXPECT_EQ(scenes, (Names{"-Menu", "+Game"}));
    // The table scene has no screens to restore, so the path stays stored for the next menu.
    EXPECT_EQ(Settings::Load(Navigator::SCREENS_PATH_KEY, ""), "Main|Games");
}

TEST_F(NavigatorTest, AFadedSceneChangeCoversBlocksThenUncovers) {
    OpenMenu();
    auto* fade = engine::Services::Get<engine::ScreenFade>();
    nav->Scene("Game", true, false, "", true);
    EXPECT_TRUE(nav->IsBlocked());
    // Halfway through the cover: the old scene is still current and the load has not begun.
    ui.StepSeconds(0.2f);
    EXPECT_EQ(nav->CurrentScene(), "Menu");
    EXPECT_TRUE(nav->IsBlocked());
    EXPECT_GT(fade->color().a, 0.3f);
    ui.StepSeconds(0.2f);  // covered: the load starts and the block is released
    EXPECT_FALSE(nav->IsBlocked());
    ui.Step(3);
    EXPECT_EQ(nav->CurrentScene(), "Game");
    EXPECT_FALSE(nav->IsSceneLoading());
    ui.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(fade->color().a, 0);
    // The stack lists the scene entered through this call and not the menu that the harness
    // loaded.
    EXPECT_EQ(nav->SceneStack(), (Names{"Game"}));
}

TEST_F(NavigatorTest, ALaterSceneChangeWinsOverAnEarlierOneStillCovering) {
    ui.LoadScene("Splash");
    nav->Scene("Game", true, false, "", false);
    ui.StepSeconds(0.1f);
    nav->Scene("Menu", false, false, "", false);
    // Long enough for the first change to finish its cover. Its load must not start then and
    // replace the menu.
    ui.StepSeconds(0.6f);
    EXPECT_EQ(nav->CurrentScene(), "Menu");
    EXPECT_FALSE(nav->IsSceneLoading());
}

TEST_F(NavigatorTest, ASecondChangeBeforeTheFirstLoadEndedEndsInTheSecondScene) {
    OpenMenu();
    nav->Scene("Game", false, false, "", false);
    // Called with no step in between, so the first load has had no chance to end. The path of the
    // second call is the one that stays stored.
    nav->Scene("Splash", false, false, "Main", false);
    ui.Step(4);
    EXPECT_EQ(nav->CurrentScene(), "Splash");
    EXPECT_FALSE(nav->IsSceneLoading());
    EXPECT_FALSE(nav->IsBlocked());
    EXPECT_EQ(Settings::Load(Navigator::SCREENS_PATH_KEY, ""), "Main");
}

TEST_F(NavigatorTest, TheBackKeyIsHandledOncePerPressWhateverTheFixedSteps) {
    OpenMenu();
    auto& time = ui.Engine().time();
    // A long frame holds many fixed steps: one press is still one exit request.
    time.fixedDeltaTime = 0.02f;
    ui.PressBack();
    // 0.25 s holds twelve fixed steps of 0.02 s. Reading the key in each of them would log the
    // exit request twelve times.
    ui.Step(1, 0.25f);
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:AppExit"}));
    // A short frame may hold no fixed step: the press is not lost.
    time.fixedDeltaTime = 1.0f;
    // With a fixed step of one second, this frame and the next add up to about half a second, so
    // neither runs a fixed step and the press has to be picked up by the frame itself.
    ui.Step(1, 0.5f);
    ui.PressBack();
    ui.Step(1, 0.01f);
    EXPECT_EQ(ui.TakeLog(), (Names{"nav:AppExit"}));
}

// The block is one flag: a dialog opened while a screen slides in is left unguarded when the
// slide ends. Kept as the design has it; this shows the gap.
TEST_F(NavigatorTest, OneFlagLetsNavigationThroughUnderADialogOpenedDuringASlide) {
    OpenMenu();
    nav->Screen("Games", Json(), ScreenTransition::DEFAULT, true);
    ui.StepSeconds(0.1f);
    nav->SwitchBlock(true);  // a dialog opens over the sliding screen
    Slide();
    EXPECT_FALSE(nav->IsBlocked());
    ui.PressBack();
    ui.Step();
    EXPECT_EQ(nav->CurrentScreen(), "Main");
}

TEST_F(NavigatorTest, SceneBackWalksTheSceneStack) {
    ui.LoadScene("Splash");
    nav->Scene("Menu", false, false, "", true);
    ui.Step(3);
    nav->Scene("Game", false, false, "", true);
    ui.Step(3);
    // Scenes are listed in the order they were entered; the splash scene loaded by the harness is
    // not among them.
    EXPECT_EQ(nav->SceneStack(), (Names{"Menu", "Game"}));
    nav->SceneBack(false);
    ui.Step(3);
    EXPECT_EQ(nav->CurrentScene(), "Menu");
    nav->SceneBack(false);  // the stack is empty now: nothing to go back to
    nav->SceneBack(false);
    // With nowhere left to go back to, a scene back asks the engine to quit.
    EXPECT_TRUE(ui.Engine().QuitRequested());
}

TEST_F(NavigatorTest, AnAdditiveLoadBlocksUntilItEnds) {
    OpenMenu();
    std::string loaded;
    nav->OnAdditiveSceneLoaded.AddListener([&](const std::string& n) { loaded = n; });
    nav->Additive("Game");
    // Unlike a plain scene change without fade, the block here holds for the whole load.
    EXPECT_TRUE(nav->IsBlocked());
    ui.Step(3);
    EXPECT_EQ(loaded, "Game");
    EXPECT_FALSE(nav->IsBlocked());
    // The added scene does not become the current one; the menu stays.
    EXPECT_EQ(nav->CurrentScene(), "Menu");
}

}  // namespace
