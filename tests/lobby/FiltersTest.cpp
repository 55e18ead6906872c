/*
 * Checks how stored lobby filter preferences become the filter object that goes out with the table
 * lookup. One test writes preferences through Settings, calls FiltersPopupController::GetData and
 * compares both its JSON and the error reports it caused. The other opens the popup from the games
 * screen, reads the stored state back from its labels and groups, changes a choice and applies it,
 * which sends a second "L" request. Preferences and error reports outlive a single case, so the
 * stored keys are reset and earlier reports cut off for each one.
 */
#include "lobby/tables/FiltersPopupController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/GroupController.h"

namespace lobbytest {
namespace {

using Stored = std::map<std::string, std::string>;

class FiltersTest : public LobbyTest {
protected:
    // Blanks the eight filter keys before writing the given ones, so a case sees nothing left by
    // the case before it. A key missing from the map therefore reads as an empty string.
    static void Store(const Stored& stored) {
        for (const char* key :
             {"bets", "filters_bets", "filters_players", "filters_types", "filters_private",
              "filters_blitz", "filters_full", "filters_speed"})
            Settings::Save(key, std::string());
        for (const auto& [key, value] : stored)
            Settings::Save(key, value);
    }
    // Names of the error reports so far, oldest first. The list grows through the whole test, so
    // callers have to skip what was there before their own step.
    std::vector<std::string> Reported() const {
        std::vector<std::string> out;
        for (auto& record : ui->ErrorReports())
            out.push_back(record.name);
        return out;
    }
};

// What GetData falls back to when the ladder or the range can't be used. It is not the result for
// empty preferences: here "bl" is [0], while with nothing stored it is [0,1].
const std::string DEFAULTS =
    R"([{"u":[2,3,4],"l":100,"h":1000,"p":[0,1],"s":[0,1],"f":[0],"bl":[0],"t":[0,1,2],"o":[0,1]}])";

TEST_F(FiltersTest, GetDataTurnsTheStoredPreferencesIntoTheFilterObject) {
    struct Case {
        std::string name;
        Stored stored;
        std::string data;
        std::vector<std::string> reports;
    };
    // Stored ranges are positions in the ladder, and stored players are positions counted from two
    // seats. With the ladder 10,20,50,100,200,500 the range [2,5] gives "l" 50 and "h" 500, and
    // players [2,0] give "u" [4,2].
    const std::vector<Case> cases = {
        {"nothing stored",
         {},
         R"([{"u":[2,3,4],"l":100,"h":1000,"p":[0,1],"s":[0,1],"f":[0],"bl":[0,1],"t":[0,1,2],"o":[0,1]}])",
         {}},
        {"a long ladder and no range: steps 0 to 3",
         {{"bets", "[10,20,50,100,200,500]"}},
         R"([{"u":[2,3,4],"l":10,"h":100,"p":[0,1],"s":[0,1],"f":[0],"bl":[0,1],"t":[0,1,2],"o":[0,1]}])",
         {}},
        {"stored choices keep the order they were made in",
         {{"bets", "[10,20,50,100,200,500]"},
          {"filters_bets", "[2,5]"},
          {"filters_players", "[2,0]"},
          {"filters_types", "[1]"},
          {"filters_private", "[0]"},
          {"filters_blitz", "[1]"},
          {"filters_full", "[0,1]"},
          {"filters_speed", "[1]"}},
         R"([{"u":[4,2],"l":50,"h":500,"p":[0],"s":[1],"f":[0,1],"bl":[1],"t":[1],"o":[0,1]}])",
         {}},
        {"a range for a longer ladder: the defaults",
         {{"bets", "[10,20]"}, {"filters_bets", "[0,3]"}},
         DEFAULTS,
         {"Filters GetData fail: {0}"}},
        {"an unreadable ladder: the defaults",
         {{"bets", "[10,"}},
         DEFAULTS,
         {"Filters parse temp bets crash: [10,", "Filters GetData fail: {0}"}},
        {"an unreadable list stays empty",
         {{"filters_types", "nope"}, {"filters_blitz", "{\"a\":1}"}},
         R"([{"u":[2,3,4],"l":100,"h":1000,"p":[0,1],"s":[0,1],"f":[0],"bl":[],"t":[],"o":[0,1]}])",
         {"Filters parse types crash: nope", "Filters parse blitz crash: {\"a\":1}"}},
        {"after a broken blitz list, the next load has nothing of the earlier one",
         {{"filters_blitz", "x"}},
         R"([{"u":[2,3,4],"l":100,"h":1000,"p":[0,1],"s":[0,1],"f":[0],"bl":[],"t":[0,1,2],"o":[0,1]}])",
         {"Filters parse blitz crash: x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the load, so that the reports of earlier cases can be dropped from the
        // comparison.
        std::size_t before = ui->ErrorReports().size();
        Store(c.stored);
        std::string data = FiltersPopupController::GetData().ToString();
        EXPECT_EQ(data, c.data);
        std::vector<std::string> reports = Reported();
        reports.erase(reports.begin(), reports.begin() + static_cast<long>(before));
        // The text after this prefix depends on the failure, so it is replaced by a fixed mark;
        // the parse reports are compared in full.
        for (std::string& r : reports)
            if (r.rfind("Filters GetData fail: ", 0) == 0)
                r = "Filters GetData fail: {0}";
        EXPECT_EQ(reports, c.reports);
    }
    // Loading twice never grows a list.
    Store({{"filters_blitz", "[1]"}});
    // The result is dropped on purpose: this call is the first of the two loads, and the next line
    // looks at the second.
    FiltersPopupController::GetData();
    EXPECT_EQ(FiltersPopupController::GetData()[0]["bl"].ToString(), "[1]");
}

TEST_F(FiltersTest, PopupShowsTheStoredStateAndClosingRestartsTheLookup) {
    Store({{"bets", "[10,20,50,100,200,500]"},
           {"filters_bets", "[1,4]"},
           {"filters_players", "[2,0]"}});
    // Opening the screen sends the first "L", which has to be counted before the one that applying
    // causes.
    lobby.Reply("L");
    OpenScreen("Games");
    ASSERT_TRUE(UntilSent(lobby, "L", 1));
    Click(testsupport::FindInTree(ui->Find("Games"), "FiltersButton"));
    StepSeconds(0.5f);
    auto* filters = dynamic_cast<FiltersPopupController*>(popup->CustomController());
    ASSERT_NE(filters, nullptr);
    engine::GameObject* root = popup->CustomObject();
    EXPECT_EQ(testsupport::LabelTextInTree(root, "min", "?"), "20");
    EXPECT_EQ(testsupport::LabelTextInTree(root, "max", "?"), "200");
    // The order matters as well as the members: 2 was chosen before 0, and the request below lists
    // the seats as [4,2].
    EXPECT_EQ(filters->PlayersGroup.Lock()->Selection(), (std::vector<int>{2, 0}));
    // Applying the stored state wrote every group again; the absent ones got their defaults.
    EXPECT_EQ(Settings::Load("filters_players", ""), "[2,0]");
    EXPECT_EQ(Settings::Load("filters_types", ""), "[0,1,2]");
    EXPECT_EQ(Settings::Load("filters_full", ""), "[0]");

    // All three types were on by default, so tapping the middle one switches it off, and the new
    // choice is stored before anything is applied.
    Click(testsupport::FindInTree(testsupport::FindInTree(root, "Types"), "Choice1"));
    EXPECT_EQ(Settings::Load("filters_types", ""), "[0,2]");
    Click(testsupport::FindInTree(root, "ApplyButton"));
    ASSERT_TRUE(UntilSent(lobby, "L", 2));
    // The field is the bare object, without the array that GetData wraps around it. Ladder steps 1
    // and 4 give 20 and 200, and the type switched off above is missing from "t".
    EXPECT_EQ(
        Sent(lobby, "L")[1].Fields[0],
        R"({"u":[4,2],"l":20,"h":200,"p":[0,1],"s":[0,1],"f":[0],"bl":[0,1],"t":[0,2],"o":[0,1]})");
}

}  // namespace
}  // namespace lobbytest
