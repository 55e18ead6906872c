/*
 * Drives the news, rules and other-games screens inside a MenuWorld and checks what comes out the
 * other end: calls recorded by the native host, requests reaching the lobby server, analytics
 * events and addresses handed to the device. A page command enters as a "browser" message and may
 * leave as an event, an opened address or a share, depending on the screen shown. The list tests
 * extend the same fixture and feed their records through the lobby's "CFG" reply. The helpers step
 * the UI after each navigation or message, so a test can check results right after calling them.
 */
#include "lobby/NewsScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Localization.h"
#include "lobby/ListGameItemController.h"
#include "lobby/ListGamesScreen.h"
#include "lobby/RulesScreen.h"
#include "tests/lobby/MenuWorld.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"

namespace {

using lobbytest::MenuWorld;

// The menu on the main screen, signed in, "user" connected to a lobby that accepts "NR".
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.user->SetData(Json::Object({{"id", 51}, {"pwd", "secret"}}));
        world.Connect();
        // An accepting reply is the default for each test; a test that needs a refusal replaces it
        // with ReplyError before it opens the news.
        world.server->Reply("NR");
        world.OpenMenu();
        // Host calls made while the menu opened are dropped, so the exact counts in the tests
        // start at zero.
        world.host->ClearCalls();
    }
    // Half a second is stepped so the transition is over before the screen name is compared. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void Open(const std::string& screen) {
        engine::Services::Get<Navigator>()->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
        world.ui.StepSeconds(0.5f);
        ASSERT_EQ(world.Screen(), screen);
    }
    void Back() {
        engine::Services::Get<Navigator>()->ScreenBack(Json(), ScreenTransition::BACK);
        world.ui.StepSeconds(0.5f);
    }
    // A page command as the web view hands it over: the special link's query string.
    void Command(const std::string& query) {
        // Two frames are enough for the message to reach a screen, so callers may check the
        // effects straight away.
        world.host->SendData("browser", Json::Object({{"action", "INAPP"}, {"data", query}}));
        world.ui.Step(2);
    }
    // Returns the device's own list by reference: tests clear it through this call and later see
    // what was opened since.
    std::vector<std::string>& Opened() { return world.ui.Engine().device().openedUrls; }
    std::string StaticUrl() { return world.config->StaticUrl(); }

    MenuWorld world;
};

TEST_F(PagesTest, NewsAndRulesLoadTheirPageInTheCurrentLanguageOverTheirContainer) {
    // The language has to be set before a screen opens, because the address is expected to carry
    // it: "de" gives news_de.html and rules_de.html.
    engine::Services::Get<Localization>()->SetLanguage("de");
    struct Case {
        const char* screen;
        std::string url;
    };
    for (const Case& c : {Case{"News", StaticUrl() + "/s/client/android/news_de.html"},
                          Case{"Rules", StaticUrl() + "/s/client/android/rules_de.html"}}) {
        SCOPED_TRACE(c.screen);
        // Clearing in each round lets the second screen be held to the same exact counts as the
        // first. It also means the single "hide" counted after Back proves that opening sent none.
        world.host->ClearCalls();
        Open(c.screen);
        // These two are ASSERTs because the last "show" and "loadUrl" calls are dereferenced
        // below.
        ASSERT_EQ(world.host->Count("browser", "show"), 1);
        ASSERT_EQ(world.host->Count("browser", "loadUrl"), 1);
        EXPECT_EQ(world.host->Last("browser", "loadUrl")->Arg(0), c.url);
        // The web view covers the screen below its top bar.
        Json place = Json::Parse(world.host->Last("browser", "show")->Arg(0));
        // The place arrives as JSON text whose values are strings. The horizontal values must
        // match exactly, while y is turned into a number and only has to leave more than 0.05 free
        // at the top.
        EXPECT_EQ(place["x"].AsString(), "0");
        EXPECT_EQ(place["width"].AsString(), "1");
        EXPECT_GT(std::stod(place["y"].AsString()), 0.05);
        Back();
        EXPECT_EQ(world.host->Count("browser", "hide"), 1) << "leaving hides the web view";
    }
}

TEST_F(PagesTest, EveryShowOfTheNewsTellsTheLobbyTheyWereRead) {
    Open("News");
    Back();
    Open("News");
    // Index 1 asks for the second request, so this holds only if both shows sent an "NR" and not
    // just the first.
    ASSERT_TRUE(world.server->WaitForRequest("NR", 1));
    auto first = world.server->WaitForRequest("NR");
    EXPECT_TRUE(first->Fields.empty());
    // A few more frames give an error dialog the chance to appear; the empty text shows that an
    // accepted read stays silent.
    world.ui.Step(5);
    EXPECT_EQ(world.DialogContent(), "");
}

TEST_F(PagesTest, ARefusedReadShowsTheErrorAndThePageStays) {
    // Takes the place of the accepting reply from SetUp. The code "DB" returns as the end of the
    // dialog text, "errors.user-DB".
    world.server->ReplyError("NR", "DB");
    Open("News");
    ASSERT_TRUE(world.StepUntil([&] { return world.DialogContent() == "errors.user-DB"; }));
    EXPECT_EQ(world.Screen(), "News");
    world.AnswerDialog(0);
    // Closing the error shows the page again.
    EXPECT_EQ(world.host->Count("browser", "loadUrl"), 2);
}

TEST_F(PagesTest, APopupHidesTheWebViewAndClosingItLoadsThePageAgain) {
    Open("News");
    // Drops the first load, so the counts below belong to the popup alone.
    world.host->ClearCalls();
    engine::Services::Get<Popup>()->Error("boom", nullptr);
    world.ui.StepSeconds(0.5f);
    EXPECT_EQ(world.host->Count("browser", "hide"), 1);
    // Nothing may be loaded while the popup is up; the one reload comes after it is answered.
    EXPECT_EQ(world.host->Count("browser", "loadUrl"), 0);
    world.AnswerDialog(0);
    EXPECT_EQ(world.host->Count("browser", "show"), 1);
    EXPECT_EQ(world.host->Count("browser", "loadUrl"), 1);
}

TEST_F(PagesTest, PageCommandsOfTheNewsAndTheRules) {
    struct Case {
        const char* name;
        const char* screen;
        std::string query;
        std::string event;   // "" for none
        std::string opened;  // the address handed to the system, "" for none
        int shares;
    };
    const std::vector<Case> cases = {
        {"news share", "News", "cmd=share", "News/Open share", "", 1},
        {"news external", "News", "cmd=external&link=https%3A%2F%2Fexample.org%2Fa%3Fb%3Dc",
         "News/Open external link/https://example.org/a?b=c", "https://example.org/a?b=c", 0},
        {"news external, not a web address", "News", "cmd=external&link=javascript%3Aalert(1)", "",
         "", 0},
        {"news external, another scheme", "News", "cmd=external&link=file%3A%2F%2F%2Fetc%2Fpasswd",
         "", "", 0},
        {"news update", "News", "cmd=update", "News/Open update", "", 0},
        {"news without cmd", "News", "link=https%3A%2F%2Fexample.org", "", "", 0},
        {"news unknown cmd", "News", "cmd=dance", "", "", 0},
        {"rules external", "Rules", "cmd=external&link=http%3A%2F%2Fexample.org%2Fr",
         "Rules/Open external link/http://example.org/r", "http://example.org/r", 0},
        {"rules share", "Rules", "cmd=share", "", "", 0},
        {"rules update", "Rules", "cmd=update", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.screen);
        // The three records are cleared after Open, so anything the opening itself recorded is not
        // taken for an effect of the command.
        world.ui.analytics->records.clear();
        world.host->ClearCalls();
        Opened().clear();
        Command(c.query);
        // Whole lists are compared, so a surplus event or address fails the case just as a missing
        // one does.
        EXPECT_EQ(world.Events(),
                  c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_EQ(Opened(), c.opened.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.opened});
        EXPECT_EQ(world.host->Count("share", "share"), c.shares);
        Back();
    }
}

TEST_F(PagesTest, CommandsReachOnlyTheScreenShown) {
    Open("News");
    Back();
    Opened().clear();
    // This link is of a kind the news would open while shown, so the empty list can only come from
    // the screen having been left.
    Command("cmd=external&link=https%3A%2F%2Fexample.org");
    EXPECT_TRUE(Opened().empty());
}

// ---- other games ----

class ListGamesTest : public PagesTest {
protected:
    // Opens the screen with the lobby answering "our_games" with records.
    void OpenWith(const Json& records) {
        // The reply must be in place before the screen opens and asks for it. The records travel
        // as one field holding their JSON text.
        world.server->Reply("CFG", {records.ToString()});
        Open("ListGames");
        // The list fills some frames later. A broken record counts as an item too, so the expected
        // size is that of the whole array.
        ASSERT_TRUE(
            world.StepUntil([&] { return List()->Count() == static_cast<int>(records.Size()); }));
        world.ui.Step(2);
    }
    Scroller* List() { return world.ui.FindComponent<Scroller>("List"); }
    // The row showing item index.
    ListGameItemController* Row(int index) {
        // A row's view is named after its item index, so item 2 is the active view called "2".
        // Inactive views are skipped, and an index without a row gives null.
        for (engine::GameObject* view : List()->GetAllViews())
            if (view->name() == std::to_string(index) && view->activeSelf())
                return view->GetComponent<ListGameItemController>();
        return nullptr;
    }
    std::string Name(int index) {
        // Reads the value bound to the row, not the label. The row must exist, since the result of
        // Row is used unchecked.
        return Row(index)->GetComponent<DataBindContext>()->Get("name").AsText();
    }
    static Json Record(const char* app, int sort, Json names) {
        return Json::Object({{"app", Json::Object({{"2", app}})},
                             {"icon", "http://127.0.0.1:1/icon.png"},
                             {"name", names},
                             {"sort", sort}});
    }
};

TEST_F(ListGamesTest, RecordsAreListedBySortAndEqualSortsKeepTheirOrder) {
    auto names = [](const char* en) { return Json::Object({{"en", en}}); };
    // Sorts 3, 1, 2, 2 must come out as a, b1, b2, c. b1 stays before b2 because it was sent
    // first, which requires a stable sort.
    OpenWith(Json::Array({Record("c", 3, names("C")), Record("a", 1, names("A")),
                          Record("b1", 2, names("B1")), Record("b2", 2, names("B2"))}));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Row(i), nullptr) << i;
        shown.push_back(Name(i) + ":" + Row(i)->App());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A:a", "B1:b1", "B2:b2", "C:c"}));
    auto request = world.server->WaitForRequest("CFG");
    // The field is JSON text, so the quotes around our_games are part of the expected value.
    EXPECT_EQ(request->Fields, (std::vector<std::string>{"\"our_games\""}));
}

TEST_F(ListGamesTest, TheNameFallsBackToEnglishAndTheButtonOpensTheStorePage) {
    engine::Services::Get<Localization>()->SetLanguage("de");
    // With "de" current, the first record has no German name and falls back to "One", passing over
    // its Russian one. The second has "Zwei" and uses it.
    OpenWith(Json::Array(
        {Record("com.quorvane.one", 1, Json::Object({{"en", "One"}, {"ru", "Odin"}})),
         Record("com.quorvane.two", 2, Json::Object({{"de", "Zwei"}, {"en", "Two"}}))}));
    EXPECT_EQ(Name(0), "One");
    EXPECT_EQ(Name(1), "Zwei");
    Opened().clear();
    Row(0)->Install();
    // Exactly one address must have been opened; of its text only the app id is checked.
    EXPECT_THAT(Opened(), testing::ElementsAre(testing::HasSubstr("com.quorvane.one")));
}

TEST_F(ListGamesTest, HidingEmptiesTheListAndABrokenRecordLeavesOnlyItsRow) {
    Json broken = Record("x", 2, Json::Object({{"ru", "Only Russian"}}));
    OpenWith(Json::Array({Record("a", 1, Json::Object({{"en", "A"}})), broken,
                          Record("c", 3, Json::Object({{"en", "C"}}))}));
    EXPECT_EQ(Name(0), "A");
    // A name in neither the current language nor English leaves "name" unbound. The row still
    // takes its place, so "C" stays at index 2.
    EXPECT_FALSE(Row(1)->GetComponent<DataBindContext>()->ContainsKey("name"));
    EXPECT_EQ(Name(2), "C");
    Back();
    EXPECT_EQ(List()->Count(), 0);
}

}  // namespace
