/*
 * Checks the history screen from the "PL" request to the rows shown: dates in local time, signed
 * and shortened amounts, game labels, and the look of wins and losses. The fixture fixes the time
 * zone before the menu starts and puts it back afterwards, because the expected dates depend on
 * it. Each test scripts the lobby first, signs in, opens the screen and steps frames until the
 * list or a dialog has the expected state. Two tests cover answers that come too late, failures
 * and an empty history.
 */
#include "lobby/menu/HistoryScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/image/Sprite.h"
#include "engine/ui/Image.h"
#include "lobby/menu/HistoryItemController.h"
#include "tests/lobby/LeadersFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/ScreensNames.h"

namespace leaderstest {
namespace {

constexpr std::int64_t NEW_YEAR = 1767225600;  // 2026-01-01 00:00:00 UTC

// Adds a fixed time zone and shortcuts to the history list to the shared menu fixture. The zone
// belongs to the whole process, so it has to be restored after each test.
class HistoryScreenTest : public MenuListTest {
protected:
    void SetUp() override {
        // The device's time zone for this suite: five and a half hours east of UTC.
        if (const char* tz = std::getenv("TZ"))
            savedTz = tz;
        ::setenv("TZ", "XYZ-05:30", 1);
        ::tzset();
        // The zone is already in force when the menu is built, so nothing can format a date with
        // the machine's own.
        MenuListTest::SetUp();
    }
    void TearDown() override {
        MenuListTest::TearDown();
        // An unset TZ is not the same as an empty one, so a variable that did not exist before is
        // removed again instead of being written.
        if (savedTz)
            ::setenv("TZ", savedTz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    HistoryScreen* Screen() const { return engine::FindObjectOfType<HistoryScreen>(true); }
    Scroller* List() const { return MenuListTest::List(ScreensNames::HISTORY); }
    // The shown row of item index.
    engine::GameObject* Row(int index) const {
        // Rows are named after their index in the list. Null means that the item has no row on
        // show at the moment.
        for (auto* row : ShownRows(List()))
            if (row->name() == std::to_string(index))
                return row;
        return nullptr;
    }

    // Empty when TZ was not set before the test.
    std::optional<std::string> savedTz;
};

TEST_F(HistoryScreenTest, RowsShowWhenByHowMuchAndForWhichGameInTheServersOrder) {
    const engine::Color white{1, 1, 1, 1};
    // A loss keeps the text white at half opacity, while its icon turns grey at full opacity.
    const engine::Color dimmed{1, 1, 1, 0.5f};
    const engine::Color grey{0.623f, 0.623f, 0.623f, 1};
    struct Case {
        Json row;
        std::string date, count, id;
        bool loss;
    };
    // The zone adds 5:30 to UTC. NEW_YEAR + 86399 is 23:59:59 on 1 January, so it falls on the 2nd
    // at 05:29, with the seconds cut off; NEW_YEAR - 19800 is 18:30 the day before and lands
    // exactly on local midnight. A change of zero counts as a win and shows "+0". "r" is added in
    // brackets unless it is zero or absent, and 1234567 is shortened to "+1.23M".
    const std::vector<Case> cases = {
        {Json::Object({{"d", NEW_YEAR}, {"c", 0}, {"g", 12345}, {"r", 0}}), "01.01.2026 05:30",
         "+0", "#12345", false},
        {Json::Object({{"d", NEW_YEAR + 86399}, {"c", -250}, {"g", 12345}, {"r", 3}}),
         "02.01.2026 05:29", "-250", "#12345 (3)", true},
        {Json::Object({{"d", NEW_YEAR - 19800}, {"c", 250}, {"g", 7}}), "01.01.2026 00:00", "+250",
         "#7", false},
        {Json::Object({{"d", 1000000000}, {"c", 1234567}, {"g", 99}, {"r", 12}}),
         "09.09.2001 07:16", "+1.23M", "#99 (12)", false},
    };
    Json rows = Json::Array();
    for (const Case& c : cases)
        rows.Add(c.row);
    // The whole history travels as one field that holds a JSON array.
    lobby.Reply("PL", {rows.ToString()});
    SignInToMenu();
    Open(ScreensNames::HISTORY);
    ASSERT_TRUE(WaitForSent("PL", 1));
    EXPECT_EQ(Sent("PL")[0].ToString(), "[]");
    // The request being sent doesn't mean that the answer was handled, so the rows are awaited
    // separately.
    ASSERT_TRUE(StepUntil([&] { return List()->Count() == static_cast<int>(cases.size()); }));

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.row.ToString());
        // Case i must be found in row i: the dates are not sorted, so this also shows that the
        // server's order is kept.
        engine::GameObject* row = Row(static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Bound(row, "date"), c.date);
        EXPECT_EQ(Bound(row, "count"), c.count);
        EXPECT_EQ(Bound(row, "id"), c.id);
        EXPECT_EQ(BoundValue(row, "count-color").AsColour(), c.loss ? dimmed : white);
        // Held in a named variable because the sprite below is taken by reference from it.
        const DataValue iconValue = BoundValue(row, "icon");
        const auto& sprite = iconValue.AsSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name,
                  c.loss ? HistoryItemController::LOSE_ICON : HistoryItemController::WIN_ICON);
        // The values above come from the bindings; the image and the label are read as well to
        // show that they arrived in the components that draw them.
        auto* icon = testsupport::FindInTree(row, "Icon")->GetComponent<engine::Image>();
        EXPECT_EQ(icon->color, c.loss ? grey : white);
        EXPECT_EQ(icon->sprite, sprite);
        auto* count = testsupport::FindInTree(row, "Count")->GetComponent<engine::Label>();
        EXPECT_EQ(count->text(), c.count);
        EXPECT_EQ(count->color, c.loss ? dimmed : white);
    }
    bool screenLogged = false;
    for (const auto& record : analytics->Of("event"))
        screenLogged |= record.name == "Screen" && record.parameters.Find("Name").IsString() &&
                        record.parameters["Name"].AsString() == "History";
    EXPECT_TRUE(screenLogged);

    // Every show asks again; hiding empties the list.
    Back();
    // Checked right after leaving, before a new answer could fill the list again.
    EXPECT_EQ(List()->Count(), 0);
    Open(ScreensNames::HISTORY);
    ASSERT_TRUE(WaitForSent("PL", 2));
}

TEST_F(HistoryScreenTest, AnAnswerAfterTheScreenWasLeftFillsNothing) {
    lobby.Silence("PL");
    SignInToMenu();
    Open(ScreensNames::HISTORY);
    // The request is kept so that its answer can be sent by hand later, after the screen has gone.
    auto first = lobby.WaitForRequest("PL");
    ASSERT_TRUE(first.has_value());
    Back();
    Json rows = Json::Array({Json::Object({{"d", NEW_YEAR}, {"c", 10}, {"g", 1}, {"r", 0}})});
    // The line is tied to the first request, and the line break ends it for the reader on the
    // other side.
    lobby.SendRaw(LineServer::ReplyLine(*first, {rows.ToString()}) + "\n");
    StepSeconds(1.0f);
    EXPECT_EQ(List()->Count(), 0);
    // The data is checked besides the view, since records kept there could turn up at the next
    // show.
    EXPECT_TRUE(Screen()->ListData().Empty());

    // Nor does it fill the list of the next show, which waits for its own answer.
    Open(ScreensNames::HISTORY);
    // The 1 skips the first request and waits for the one sent by the second show.
    auto second = lobby.WaitForRequest("PL", 1);
    ASSERT_TRUE(second.has_value());
    // The old answer is sent once more, now with the screen open and waiting, so being visible is
    // not enough for it to be accepted.
    lobby.SendRaw(LineServer::ReplyLine(*first, {rows.ToString()}) + "\n");
    StepSeconds(0.5f);
    EXPECT_EQ(List()->Count(), 0);
    // The right answer has two rows and the old one had one, so a count of 2 can't come from the
    // old answer.
    rows.Add(Json::Object({{"d", NEW_YEAR}, {"c", 20}, {"g", 2}, {"r", 0}}));
    lobby.SendRaw(LineServer::ReplyLine(*second, {rows.ToString()}) + "\n");
    ASSERT_TRUE(StepUntil([&] { return List()->Count() == 2; }));
    EXPECT_EQ(engineErrors.size(), 0u);
}

TEST_F(HistoryScreenTest, AFailureShowsTheErrorTextAndAnEmptyHistoryLeavesTheListEmpty) {
    lobby.ReplyError("PL", "S");
    SignInToMenu();
    Open(ScreensNames::HISTORY);
    ASSERT_TRUE(StepUntil([] { return !DialogText().empty(); }));
    EXPECT_NE(DialogText().find("Server error. Please try again later."), std::string::npos)
        << DialogText();
    EXPECT_EQ(List()->Count(), 0);
    // The error dialog is closed and given time to go before the screen is left, so that it can't
    // be mistaken for a new one in the second half.
    engine::Services::Get<Popup>()->Hide(nullptr);
    StepSeconds(0.5f);
    Back();

    // Replaces the error scripted above, so the next show gets an empty array as a valid answer.
    lobby.Reply("PL", {"[]"});
    Open(ScreensNames::HISTORY);
    ASSERT_TRUE(WaitForSent("PL", 2));
    // Answered: nothing pending and nothing up (the loader may have come up meanwhile).
    ASSERT_TRUE(StepUntil([] {
        return !engine::Services::Get<Loader>()->IsPending() &&
               !engine::Services::Get<Navigator>()->IsBlocked();
    }));
    // Rows or a dialog would need some frames to appear, so the checks for their absence wait a
    // little longer.
    StepSeconds(0.5f);
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_TRUE(ShownRows(List()).empty());
    EXPECT_EQ(DialogText(), "");
}

}  // namespace
}  // namespace leaderstest
