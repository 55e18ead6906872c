/*
 * Runs the leaderboard screen in the real menu scene against a server that works out its answers
 * from the requests, and checks what is asked, which rows are held and what the row views bind. A
 * test sets the script's fields and the saved preferences, signs in, opens the screen, then clicks
 * or raises the list's pull event. Answers take effect while the engine is stepped, so checks wait
 * on a condition. Where an answer must be ignored, a later request serves as the marker that it
 * has been handled.
 */
#include "lobby/menu/LeadersScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"
#include "lobby/menu/LeaderItemController.h"
#include "tests/lobby/LeadersFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/ScreensNames.h"

namespace leaderstest {
namespace {

constexpr int BOARD_SIZE = 100;  // places 1..100
// The literal 40..59 in Answer is one page of this size too, so the two must change together.
constexpr int PAGE = 20;

// The own player takes the place of the scripted one: with ownPlace 45 the board holds id 7 there,
// and id 1045 is nowhere on it. Place 42 is id 1042.
std::int64_t PlayerAt(int place, int ownPlace) {
    return place == ownPlace ? OWN_ID : 1000 + place;
}
// Ratings differ from player to player, so a row showing someone else's info is caught. Id 1001
// gives 3000000 - 7007 = 2992993.
std::int64_t RatingOf(std::int64_t id) {
    return 3000000 - id * 7;
}

// A scripted board of 100 places and pages of 20 rows: "Lr" gives places 40..59, "Ld" the
// page after a place, "Lu" the page before one. The player holds ownPlace on both boards;
// the points board also tells the points won.
class LeadersScreenTest : public MenuListTest {
protected:
    // The responder calls back into the fixture, so ownPlace, silentBoard and emptyBoard are read
    // when a request is answered and may be changed in the middle of a test.
    void SetUp() override {
        MenuListTest::SetUp();
        for (const char* code : {"Lr", "Ld", "Lu"})
            lobby.Respond(code, [this](const LineServer::Request& r) { return Answer(r); });
    }
    // The public info of every scripted player but unknownPlace's, then the menu.
    void SignIn() {
        // The routes are fixed here, so unknownPlace has to be set before this call. OWN_ID gets
        // no route at all, which leaves the own row without public info.
        for (int place = 1; place <= BOARD_SIZE; ++place) {
            std::int64_t id = 1000 + place;
            if (place == unknownPlace)
                continue;  // no public info for this one
            http.Route("/info/" + std::to_string(id) + ".json",
                       Json::Object({{"n", "Player " + std::to_string(place)},
                                     {"a", ""},
                                     {"r", RatingOf(id)},
                                     {"f", -1}})
                           .ToString(),
                       "application/json");
        }
        SignInToMenu();
    }

    // Fields arrive as raw JSON pieces, so joining them with commas inside brackets makes one
    // array: "rating" and 40 become ["rating",40].
    std::vector<std::string> Answer(const LineServer::Request& request) {
        Json params = Json::Parse("[" + Join(request.Fields) + "]");
        std::string board = params[0].AsString();
        // Returning no line leaves the request pending, which is different from an empty page;
        // requests for the other board are still answered.
        if (silentBoard == board)
            return {};
        // The range for "Lr" is fixed and does not follow ownPlace, so a test that moves the own
        // player to place 3 must ask for the top page to see that row.
        int from = 40, to = 59;
        // After place 0 the page is 1..20, after 59 it is 60..79. After 100 the range is 101..100,
        // which gives no rows.
        if (request.Code == "Ld") {
            from = static_cast<int>(params[1].AsInt64()) + 1;
            to = std::min(BOARD_SIZE, from + PAGE - 1);
        } else if (request.Code == "Lu") {
            // Before place 40 the page is 20..39. Before place 20 it would start at 0, so it is
            // clamped to 1..19 and has 19 rows.
            to = static_cast<int>(params[1].AsInt64()) - 1;
            from = std::max(1, to - PAGE + 1);
        }
        // Starting one past the end makes Rows return an empty array, so the client still gets a
        // proper answer with nothing in it.
        if (emptyBoard)
            from = to + 1;
        return {LineServer::ReplyLine(request, {Rows(board, from, to).ToString()})};
    }
    // Both ends are included. The "c" field exists on the "win" board alone, and tests use it to
    // tell which board the held rows came from.
    Json Rows(const std::string& board, int from, int to) const {
        Json rows = Json::Array();
        for (int place = from; place <= to; ++place) {
            Json row = Json::Object({{"id", PlayerAt(place, ownPlace)}, {"p", place}});
            if (board == "win")
                row.Set("c", 5000 - place);
            rows.Add(row);
        }
        return rows;
    }
    static std::string Join(const std::vector<std::string>& fields) {
        std::string text;
        for (std::size_t i = 0; i < fields.size(); ++i)
            text += (i ? "," : "") + fields[i];
        return text;
    }

    // Looked up on each call and used without a null check by the helpers below, so the menu scene
    // must be loaded first.
    LeadersScreen* Screen() const { return engine::FindObjectOfType<LeadersScreen>(true); }
    engine::GameObject* ScreenObject() const { return Screen()->gameObject(); }
    // Declaring List here hides the base's List(screen), which is why the call is qualified.
    Scroller* List() const { return MenuListTest::List(ScreensNames::LEADERS); }
    // The places of the rows the screen holds, in order.
    std::vector<std::int64_t> Places() const {
        std::vector<std::int64_t> places;
        for (const Json& row : Screen()->ListData().Elements())
            places.push_back(row["p"].AsInt64());
        return places;
    }
    // Both ends are included: Range(40, 59) has 20 entries, one page.
    static std::vector<std::int64_t> Range(std::int64_t from, std::int64_t to) {
        std::vector<std::int64_t> places;
        for (std::int64_t p = from; p <= to; ++p)
            places.push_back(p);
        return places;
    }
    // The shown row of that place; null when none shows it.
    engine::GameObject* RowOf(int place) const {
        // Rows are matched by their bound text, such as "#40", among the active views. A place the
        // list holds but has scrolled away has no such view and gives null.
        for (auto* row : ShownRows(List()))
            if (Bound(row, "place") == "#" + std::to_string(place))
                return row;
        return nullptr;
    }
    // Counts the items the list holds, not the visible views, so it can wait for 40 or 60 rows
    // although far fewer fit on screen.
    bool Shows(int rows) {
        return StepUntil([&] { return List()->Count() == rows; });
    }
    void Click(engine::GameObject* object) {
        // A failed assertion leaves this helper alone; the calling test is marked failed but runs
        // on.
        ASSERT_NE(object, nullptr);
        engine::Services::Get<engine::EventSystem>()->SendClick(object);
        StepSeconds(0.1f);
    }
    void ClickNamed(const std::string& name) {
        Click(testsupport::FindInTree(ScreenObject(), name));
    }

    // The default lies inside the 40..59 page that "Lr" returns, so the own row is part of the
    // first page.
    int ownPlace = 45;
    int unknownPlace = -1;
    std::string silentBoard;
    bool emptyBoard = false;
};

TEST_F(LeadersScreenTest, AFirstShowWithoutPreferencesAsksAroundTheOwnPlaceOfTheRatingBoard) {
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(WaitForSent("Lr", 1));
    EXPECT_EQ(Sent("Lr")[0].ToString(), R"(["rating"])");
    ASSERT_TRUE(Shows(PAGE));
    EXPECT_EQ(Places(), Range(40, 59));
    EXPECT_EQ(Events("Leaders"), std::vector<std::string>{"User"});
    EXPECT_EQ(Screen()->CurrentType(), LeadersType::RATING);
    // Showing the first page must not set off paging by itself.
    EXPECT_EQ(Count("Ld") + Count("Lu"), 0);

    // The rating tab is the bright one; the list is not empty.
    engine::GameObject* screen = ScreenObject();
    EXPECT_EQ(BoundValue(screen, "rating-color").AsColour(), LeadersScreen::ENABLE_COLOR);
    EXPECT_EQ(BoundValue(screen, "points-color").AsColour(), LeadersScreen::DISABLE_COLOR);
    EXPECT_EQ(BoundValue(screen, "rating-switch").AsColour(), LeadersScreen::ENABLE_COLOR);
    EXPECT_EQ(BoundValue(screen, "points-switch").AsColour(), LeadersScreen::DISABLE_FONT);
    EXPECT_FALSE(BoundValue(screen, "no-rating").AsFlag());
    // The fallback is -1, so reading 0 proves that the screen stored its default on the first
    // show.
    EXPECT_EQ(Settings::Load(LeadersScreen::TOP_STATE, -1), 0);

    // A login again (a reconnect) reloads what is shown.
    Signals::Send<IAuthAction>([](IAuthAction& s) { s.AuthComplete(); });
    ASSERT_TRUE(WaitForSent("Lr", 2));
    EXPECT_EQ(Sent("Lr")[1].ToString(), R"(["rating"])");
}

TEST_F(LeadersScreenTest, EachBoardAndToggleStateAsksForItsFirstPage) {
    struct Case {
        int type, top;
        std::string code, params;
    };
    // The type picks the board, 0 for "rating" and 1 for "win". With the toggle on, the first page
    // is requested as the page after place 0, otherwise as the page around the own place.
    const std::vector<Case> cases = {{0, 0, "Lr", R"(["rating"])"},
                                     {0, 1, "Ld", R"(["rating",0])"},
                                     {1, 0, "Lr", R"(["win"])"},
                                     {1, 1, "Ld", R"(["win",0])"}};
    SignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        // The preferences are written while the screen is closed, because it picks them up on
        // being shown.
        Settings::Save(LeadersScreen::LEADERS_TYPE, c.type);
        Settings::Save(LeadersScreen::TOP_STATE, c.top);
        // Two cases share each code, so the wait is relative to the count before this show.
        int before = Count(c.code);
        Open(ScreensNames::LEADERS);
        ASSERT_TRUE(WaitForSent(c.code, before + 1));
        EXPECT_EQ(Sent(c.code).back().ToString(), c.params);
        ASSERT_TRUE(Shows(PAGE));
        // "Ld" after 0 starts at place 1, while the scripted "Lr" page starts at 40.
        EXPECT_EQ(Places().front(), c.top == 1 ? 1 : 40);
        Back();
        // Hiding empties the list.
        EXPECT_EQ(List()->Count(), 0);
    }
    // Four shows add up to four requests, so none is doubled and going back asks for nothing.
    EXPECT_EQ(Count("Lr") + Count("Ld"), 4);
}

TEST_F(LeadersScreenTest, TheTabsAndTheToggleReloadAndAreKept) {
    Settings::Save(LeadersScreen::TOP_STATE, 1);
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(WaitForSent("Ld", 1));
    ASSERT_TRUE(Shows(PAGE));
    // Opening the screen logs events of its own; the comparison below starts after them.
    const std::size_t logged = Events("Leaders").size();

    // The points tab with the toggle on: its first page, "Top" logged before "Change type".
    ClickNamed("PointsTab");
    ASSERT_TRUE(WaitForSent("Ld", 2));
    EXPECT_EQ(Sent("Ld")[1].ToString(), R"(["win",0])");
    std::vector<std::string> events = Events("Leaders");
    EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(logged), events.end()),
              (std::vector<std::string>{"Top", "Change type"}));
    // The -1 fallback tells a stored choice from a missing one.
    EXPECT_EQ(Settings::Load(LeadersScreen::LEADERS_TYPE, -1), 1);
    EXPECT_EQ(BoundValue(ScreenObject(), "points-color").AsColour(), LeadersScreen::ENABLE_COLOR);
    EXPECT_EQ(BoundValue(ScreenObject(), "rating-color").AsColour(), LeadersScreen::DISABLE_COLOR);

    // The toggle off: the page around the own place of the same board.
    ClickNamed("TopToggle");
    ASSERT_TRUE(WaitForSent("Lr", 1));
    EXPECT_EQ(Sent("Lr")[0].ToString(), R"(["win"])");
    EXPECT_EQ(Settings::Load(LeadersScreen::TOP_STATE, -1), 0);
    // The page being replaced has 20 rows as well, so waiting for the count would pass on the old
    // rows. The first place moving from 1 to 40 shows the new page.
    ASSERT_TRUE(StepUntil([&] { return !Places().empty() && Places().front() == 40; }));

    // The tab already shown asks for nothing.
    int sent = Count("Lr") + Count("Ld");
    ClickNamed("PointsTab");
    StepSeconds(0.3f);
    // The sum covers both codes, so a reload by either route would be noticed.
    EXPECT_EQ(Count("Lr") + Count("Ld"), sent);
}

TEST_F(LeadersScreenTest, PullsPageBothWaysAndKeepTheRowsOnScreenInPlace) {
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(Shows(PAGE));
    // The rows need some frames to settle before a position is read from them.
    StepSeconds(0.2f);
    engine::GameObject* first = RowOf(40);
    ASSERT_NE(first, nullptr);
    const float top = first->TransformAs<engine::RectTransform>()->ScreenRect().y;

    // At the top: the page before place 40 goes in front, and place 40 stays where it was.
    List()->OnPull.Invoke(Direction::Top);
    // The request names the first place held, here 40, and the server answers with 20..39.
    ASSERT_TRUE(WaitForSent("Lu", 1));
    EXPECT_EQ(Sent("Lu")[0].ToString(), R"(["rating",40])");
    ASSERT_TRUE(Shows(2 * PAGE));
    EXPECT_EQ(Places(), Range(20, 59));
    StepSeconds(0.2f);
    engine::GameObject* again = RowOf(40);
    ASSERT_NE(again, nullptr);
    // Twenty rows were put above this one. Unless the scroll position is moved along with them,
    // place 40 would slide down by their height or leave the view.
    EXPECT_NEAR(again->TransformAs<engine::RectTransform>()->ScreenRect().y, top, 1);
    ASSERT_NE(RowOf(41), nullptr);

    // At the bottom: the page after the last place shown is appended.
    List()->OnPull.Invoke(Direction::Bottom);
    ASSERT_TRUE(WaitForSent("Ld", 1));
    // Pulling at the bottom names the last place held, which is still 59 after the rows added in
    // front.
    EXPECT_EQ(Sent("Ld")[0].ToString(), R"(["rating",59])");
    ASSERT_TRUE(Shows(3 * PAGE));
    EXPECT_EQ(Places(), Range(20, 79));
    EXPECT_EQ(Events("Leaders"),
              (std::vector<std::string>{"User", "Pull from top", "Pull from bottom"}));

    // A page from the start of the board has fewer rows before it.
    List()->OnPull.Invoke(Direction::Top);
    ASSERT_TRUE(WaitForSent("Lu", 2));
    EXPECT_EQ(Sent("Lu")[1].ToString(), R"(["rating",20])");
    // The page before place 20 holds 1..19, so 60 rows grow by 19 and not by a full page.
    ASSERT_TRUE(Shows(79));
    EXPECT_EQ(Places(), Range(1, 79));
}

TEST_F(LeadersScreenTest, AnEmptyBoardShowsTheHintAndAPullSendsNothing) {
    emptyBoard = true;
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(WaitForSent("Lr", 1));
    // A key that was not bound yet reads as a default value, so the test waits for a flag to exist
    // before checking that it is true.
    ASSERT_TRUE(StepUntil(
        [&] { return BoundValue(ScreenObject(), "no-rating").kind() == DataValue::Kind::Flag; }));
    EXPECT_TRUE(BoundValue(ScreenObject(), "no-rating").AsFlag());
    EXPECT_TRUE(testsupport::FindInTree(ScreenObject(), "NoRating")->activeSelf());
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_TRUE(ShownRows(List()).empty());

    // With no rows there is no first or last place to page from, so neither direction may send a
    // request.
    for (Direction direction : {Direction::Top, Direction::Bottom})
        List()->OnPull.Invoke(direction);
    StepSeconds(1.5f);  // past the loader's delay
    EXPECT_EQ(Count("Ld") + Count("Lu"), 0);
    // A pull that gives up must not leave the loader waiting or the navigator blocked, or the
    // player could not leave the screen.
    EXPECT_FALSE(engine::Services::Get<Loader>()->IsPending());
    EXPECT_FALSE(engine::Services::Get<Navigator>()->IsBlocked());
}

TEST_F(LeadersScreenTest, RowsMarkTheOwnRowTheFirstPlaceAndShowTheirBoardsNumber) {
    // With the toggle on, the first page is 1..20, which brings the own row, the first place and
    // the unknown player into view together.
    ownPlace = 3;
    unknownPlace = 2;  // whose public info cannot be fetched
    Settings::Save(LeadersScreen::TOP_STATE, 1);
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(Shows(PAGE));

    struct Case {
        int place;
        bool highlight, topRating;
        std::string name, rating;
    };
    // "Unknown" and "..." are expected where no public info can be had, for place 2 and for the
    // own row. Place 1 shows the grouped form of 2992993.
    const std::vector<Case> rating = {
        {1, false, true, "Player 1", Utils::FormatWithSpaces(RatingOf(1001))},
        {4, false, false, "Player 4", Utils::FormatWithSpaces(RatingOf(1004))},
        {2, false, false, "Unknown", "..."},
        {3, true, false, "Unknown", "..."},  // the own info is not served either
    };
    for (const Case& c : rating) {
        SCOPED_TRACE("rating board, place " + std::to_string(c.place));
        engine::GameObject* row = RowOf(c.place);
        ASSERT_NE(row, nullptr);
        // The rating comes from a web request made for the row, so it is awaited; the name is read
        // after it.
        ASSERT_TRUE(StepUntil([&] { return Bound(row, "rating") == c.rating; }))
            << Bound(row, "rating");
        EXPECT_EQ(Bound(row, "name"), c.name);
        EXPECT_EQ(BoundValue(row, "highlight").AsFlag(), c.highlight);
        EXPECT_EQ(BoundValue(row, "top-rating").AsFlag(), c.topRating);
        // The first place has a separate mark on each board, and the points mark must stay off
        // here.
        EXPECT_FALSE(BoundValue(row, "top-points").AsFlag());
        EXPECT_EQ(testsupport::FindInTree(row, "Highlight")->activeSelf(), c.highlight);
        EXPECT_EQ(testsupport::FindInTree(row, "TopRating")->activeSelf(), c.topRating);
    }

    // The points board shows the points won at once, whatever the info says.
    ClickNamed("PointsTab");
    ASSERT_TRUE(WaitForSent("Ld", 2));
    // Both boards fill exactly one page, so the size alone would accept the old rating rows; the
    // "c" field shows that the points rows are in.
    ASSERT_TRUE(StepUntil(
        [&] { return Screen()->ListData().Size() == PAGE && Screen()->ListData()[0].Has("c"); }));
    StepSeconds(0.2f);
    for (int place : {1, 2, 3, 4}) {
        SCOPED_TRACE("points board, place " + std::to_string(place));
        engine::GameObject* row = RowOf(place);
        ASSERT_NE(row, nullptr);
        // Points come with the row itself: place 1 shows 4999, and place 2 shows 4998 although its
        // public info is missing.
        EXPECT_EQ(Bound(row, "rating"), Utils::FormatWithSpaces(5000 - place));
        EXPECT_EQ(BoundValue(row, "top-points").AsFlag(), place == 1);
        EXPECT_FALSE(BoundValue(row, "top-rating").AsFlag());
        EXPECT_EQ(BoundValue(row, "highlight").AsFlag(), place == 3);
        EXPECT_EQ(testsupport::FindInTree(row, "TopPoints")->activeSelf(), place == 1);
    }
    StepSeconds(0.5f);
    // Public info that arrives later carries a rating, 2992972 for place 4, and must not replace
    // the 4996 points.
    EXPECT_EQ(Bound(RowOf(4), "rating"), Utils::FormatWithSpaces(4996));
}

TEST_F(LeadersScreenTest, APageOfTheBoardLeftBehindIsDropped) {
    // The first request stays pending, so the test can answer it by hand after the tab has
    // changed.
    silentBoard = "rating";
    SignIn();
    Open(ScreensNames::LEADERS);
    // The request is kept because the reply line is built from it later.
    auto stale = lobby.WaitForRequest("Lr");
    ASSERT_TRUE(stale.has_value());

    ClickNamed("PointsTab");
    ASSERT_TRUE(WaitForSent("Lr", 2));
    ASSERT_TRUE(Shows(PAGE));
    // The rows must be the points board's before the late answer goes out, or the check below
    // would prove little.
    ASSERT_TRUE(Screen()->ListData()[0].Has("c"));

    // The rating board's answer comes last: it changes nothing.
    Json late = Rows("rating", 1, 5);
    lobby.SendRaw(LineServer::ReplyLine(*stale, {late.ToString()}) + "\n");
    // Answers come in order: once the next page is in, the late one was handled.
    List()->OnPull.Invoke(Direction::Top);
    // Twenty rows held plus the page 20..39 make 40. Had the late five been added or put in their
    // place, the count would differ.
    ASSERT_TRUE(StepUntil([&] { return List()->Count() == 2 * PAGE; }));
    EXPECT_EQ(Places(), Range(20, 59));
    for (const Json& row : Screen()->ListData().Elements())
        EXPECT_TRUE(row.Has("c")) << row.ToString();
    // The outdated answer is dropped silently, without an error dialog.
    EXPECT_EQ(DialogText(), "");
}

TEST_F(LeadersScreenTest, AFailedPageShowsTheErrorTextAndKeepsTheRows) {
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(Shows(PAGE));
    // The error is set for "Ld" after the first page, which came through "Lr", so just the pull
    // fails.
    lobby.ReplyError("Ld", "S");
    List()->OnPull.Invoke(Direction::Bottom);
    ASSERT_TRUE(StepUntil([] { return !DialogText().empty(); }));
    // The message is searched for inside the dialog text, so other text around it does not matter.
    EXPECT_NE(DialogText().find("Server error. Please try again later."), std::string::npos)
        << DialogText();
    EXPECT_EQ(Places(), Range(40, 59));
    EXPECT_EQ(List()->Count(), PAGE);
}

TEST_F(LeadersScreenTest, TheCancelButtonForgetsThePageAndKeepsTheRows) {
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(Shows(PAGE));
    // With no answer coming, the load stays pending long enough for the loader and its button to
    // appear.
    lobby.Silence("Ld");
    List()->OnPull.Invoke(Direction::Bottom);
    auto pending = lobby.WaitForRequest("Ld");
    ASSERT_TRUE(pending.has_value());
    StepSeconds(1.3f);  // the loader is up with its button
    engine::GameObject* loader = engine::Services::Get<Loader>()->LoaderObject();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->activeInHierarchy());
    Click(testsupport::FindInTree(loader, "Button"));
    StepSeconds(0.5f);
    // Cancelling must release the navigator at once, without waiting for the server.
    EXPECT_FALSE(engine::Services::Get<Navigator>()->IsBlocked());

    // Rows 60..79 would fit right after place 59, so nothing in the page itself shows that it is
    // unwanted; it is kept out because the request was forgotten.
    lobby.SendRaw(LineServer::ReplyLine(*pending, {Rows("rating", 60, 79).ToString()}) + "\n");
    // Answers come in order: once the next page is in, the forgotten one was handled.
    List()->OnPull.Invoke(Direction::Top);
    // Forty rows mean that just the top page was added; with the forgotten one there would be 60.
    ASSERT_TRUE(StepUntil([&] { return List()->Count() == 2 * PAGE; }));
    EXPECT_EQ(Places(), Range(20, 59));
}

TEST_F(LeadersScreenTest, ATappedRowOpensThatPlayersProfile) {
    SignIn();
    Open(ScreensNames::LEADERS);
    ASSERT_TRUE(Shows(PAGE));
    StepSeconds(0.2f);
    // Place 42 is not the own place 45, so the profile must open for id 1042 and not for the
    // signed-in player.
    Click(RowOf(42));
    ASSERT_EQ(frontend->customs.size(), 1u);
    EXPECT_EQ(frontend->customs[0].path, client->Config().ProfilePopup());
    EXPECT_EQ(frontend->customs[0].data["id"].AsInt64(), 1042);
}

}  // namespace
}  // namespace leaderstest
