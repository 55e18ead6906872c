/*
 * Sends table commands with numbers outside and at the edges of their ranges and checks that the
 * first are refused whole and the second pass. Look() copies the visible table state into a
 * TableView, which is compared before and after a refused command. Run puts a command through the
 * queue and tells how long it was held, and the harness's error reports give the reason for a
 * refusal. The table must be entered and seated first, because seat limits depend on its size.
 * Smileys bypass the queue and are pushed through the server instead.
 */
#include "table/CommandRanges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stack>
#include <string>
#include <vector>

#include "table/SlotController.h"
#include "tests/table/GameFixture.h"

namespace gametest {
namespace {

// Everything a table command may change that a test can read back: the chain, the seats with
// their players and hands, the user's seat and hand, the table parameters.
struct TableView {
    // Copies, not references, so a view taken before a command keeps the old state.
    std::vector<int> chain;
    std::vector<int> userHand;
    int userSlot = 0;
    int players = 0;
    int tiles = 0;
    int bet = 0;
    int score = 0;
    std::vector<std::string> seats;

    // Compares every field, so a field added here is covered at once; add it to PrintTo as well,
    // or a mismatch in it will not be visible in the failure text.
    bool operator==(const TableView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableView. Without it a failed comparison would not print readable fields.
void PrintTo(const TableView& view, std::ostream* out) {
    auto list = [out](const std::vector<int>& values) {
        for (int v : values)
            *out << v << ' ';
    };
    *out << "chain ";
    list(view.chain);
    *out << "| user seat " << view.userSlot << " hand ";
    list(view.userHand);
    *out << "| players " << view.players << " tiles " << view.tiles << " bet " << view.bet
         << " score " << view.score;
    for (const std::string& seat : view.seats)
        *out << " | " << seat;
}

// Another player's seat data, where "h" is a count and not a list of tiles. The count is written
// unchecked, so that -1 and 29 can be sent.
Json Seated(int id, int tiles) {
    return Json::Object({{"id", id}, {"s", 0}, {"o", true}, {"m", 0}, {"h", tiles}});
}

// Repeats a single value that is itself in range, so only the length of the list can be the cause
// of a refusal.
Json ManyTiles(int count) {
    Json tiles = Json::Array();
    for (int i = 0; i < count; ++i)
        tiles.Add(12);
    return tiles;
}

class OutOfRangeTest : public GameTest {
protected:
    // Goes through all seats the configuration allows, not just those of the current table, so a
    // command that touched a hidden seat would be noticed too.
    TableView Look() {
        TableView view;
        view.chain = Chain();
        view.userHand = manager->UserHandValues();
        view.userSlot = Slots()->UserSlot();
        const TableState& state = manager->State();
        view.players = state.PlayersCount;
        view.tiles = state.TilesCount;
        view.bet = state.Bet;
        view.score = state.GameScore;
        for (int i = 0; i < config->PlayersMaxCount; ++i) {
            auto* seat = Slots()->GetSlot(i);
            if (!seat) {
                // Keeps a slot's index equal to its place in the list even where there is no seat.
                view.seats.push_back("none");
                continue;
            }
            // The seat's data, the size of its hand and its visibility go into one string, so a
            // change in any of them makes the views differ.
            view.seats.push_back(seat->GetPlayerData().ToString() + " holding " +
                                 std::to_string(seat->GetHand().size()) +
                                 (seat->gameObject()->activeSelf() ? " shown" : " hidden"));
        }
        return view;
    }
};

// A table of three seats (the scene has a fourth, hidden), the user at seat 0 holding 1:4 and
// 2:4, each number below one step outside its range.
TEST_F(OutOfRangeTest, ACommandWithANumberOutsideItsRangeIsRefusedWholeAndReleased) {
    // The reason is a fragment to look for in the reported message, so shorter ones check only the
    // command and the number.
    struct Case {
        const char* name;
        Json param;
        const char* reason;
    };
    // Valid on its own, so the cases that use it can fail only by their seat.
    const Json user = Json::Object({{"m", 0}, {"s", 0}, {"h", Values({12, 20})}});
    // A start time that the "T" command accepts, as the test of the edges shows; here only the
    // turn length is wrong.
    const std::int64_t now = 1767000000000;
    const Case cases[] = {
        {"PS", Json::Array({3, user}), "\"PS\" seat 3 is outside the 3 seats"},
        {"PS", Json::Array({-1, user}), "\"PS\" seat -1 is outside"},
        {"PS", Json::Array({0, Json::Object({{"m", 0}, {"s", 0}, {"h", Values({12, 55})}})}),
         "\"PS\" tile value 55 is outside the tiles 0..54"},
        {"PS", Json::Array({0, Json::Object({{"m", 0}, {"s", 0}, {"h", ManyTiles(29)}})}),
         "\"PS\" hand of 29 is outside 0..28 tiles"},
        {"PO", Json::Array({3, Seated(103, 7)}), "\"PO\" seat 3 is outside the 3 seats"},
        {"PO", Json::Array({"3", Seated(103, 7)}), "\"PO\" seat 3 is outside"},
        {"PO", Json::Array({1, Seated(101, 29)}), "\"PO\" hand count 29 is outside 0..28"},
        {"PO", Json::Array({1, Seated(101, -1)}), "\"PO\" hand count -1 is outside 0..28"},
        {"PR", Json::Array({3}), "\"PR\" seat 3"},
        {"PC", Json::Array({-2}), "\"PC\" seat -2"},
        {"PD", Json::Array({4}), "\"PD\" seat 4"},
        {"M", Json::Array({3, 1}), "\"M\" seat 3"},
        {"S", Json::Array({7}), "\"S\" seat 7"},
        {"P", Json::Array({3}), "\"P\" seat 3"},
        {"PCP", Json::Array({0, 3}), "\"PCP\" seat 3"},
        {"PCP", Json::Array({-1, 1}), "\"PCP\" seat -1"},
        {"t", Json::Array({3, 20, 0}), "\"t\" seat 3"},
        {"t", Json::Array({1, 55, 0}), "\"t\" tile value 55 is outside"},
        {"t", Json::Array({1, 63, 1}), "\"t\" tile value 63 is outside"},
        {"t", Json::Array({1, -1, 1}), "\"t\" tile value -1 is outside"},
        {"t", Json::Array({1, 20, 2}), "\"t\" chain end 2 is outside 0..1"},
        {"ta", Json::Array({3}), "\"ta\" seat 3"},
        {"tt", Json::Array({-1}), "\"tt\" tile value -1 is outside"},
        {"tt", Json::Array({55}), "\"tt\" tile value 55 is outside"},
        {"p", Json::Array({3}), "\"p\" seat 3"},
        {"ps", Json::Array({5, 10}), "\"ps\" seat 5"},
        {"T", Json::Array({0, now}), "\"T\" turn length 0 is outside 1.."},
        {"T", Json::Array({-30000, now}), "\"T\" turn length -30000"},
        {"r",
         Json::Array({Json::Array({Json::Object({{"p", 0}, {"v", 3}, {"h", Values({12})}}),
                                   Json::Object({{"p", 3}, {"v", 0}, {"h", Values({4})}})})}),
         "\"r\" seat 3"},
        {"r", Json::Array({Json::Array({Json::Object({{"p", 1}, {"v", 3}, {"h", Values({99})}})})}),
         "\"r\" tile value 99"},
        {"Pd", Json::Array({Json::Object({{"p", 3}, {"c", 50}})}), "\"Pd\" seat 3"},
        {"GI", Json::Array({GameInfo(5, 0, 2)}), "\"GI\" table size 5 is outside 2..4"},
        {"GI", Json::Array({GameInfo(1, 0, 2)}), "\"GI\" table size 1 is outside 2..4"},
        {"GI", Json::Array({GameInfo(3, 0, 2).Set("tiles", 29)}), "\"GI\" tile count 29"},
        {"GI", Json::Array({GameInfo(3, 0, 2).Set("tiles", -1)}), "\"GI\" tile count -1"},
        {"GI", Json::Array({GameInfo(3, 0, 2).Set("bet", -100)}), "\"GI\" stake -100"},
        {"GI", Json::Array({GameInfo(3, 0, 2).Set("score", -1)}), "\"GI\" game score -1"},
        {"GI", Json::Array({GameInfo(3, 0, 3, Values({12, 99}), 12)}), "\"GI\" tile value 99"},
        {"GI", Json::Array({GameInfo(3, 0, 3, ManyTiles(29), 12)}), "\"GI\" chain of 29"},
    };
    Enter();
    SeatTable(3, 0, 2, 0, Values({12, 20}));
    // A negative result from Run means that the command was not released in time.
    ASSERT_GE(Run("G", Json::Array({3})), 0);
    // Make sure there is something to damage: on an empty table the views before and after could
    // be equal for the wrong reason. Three seats also mean that 3 is the first seat number out of
    // range.
    ASSERT_EQ(Look().players, 3);
    ASSERT_EQ(Look().userHand.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.param.ToString());
        // Taken anew for each case, because all of them run one after another on the same table.
        const TableView before = Look();
        const std::size_t reports = ui.ErrorReports().size();
        const float held = Run(c.name, c.param);
        // A refused command must still let go of the queue, or the commands behind it would wait.
        // The limit of 0.2 seconds shows that it does not sit out an animation first.
        EXPECT_GE(held, 0) << "the queue is held";
        EXPECT_LT(held, 0.2f);
        EXPECT_EQ(Queue().Previous(), c.name);
        const auto errors = ui.ErrorReports();
        EXPECT_EQ(errors.size(), reports + 1);
        // The check above does not stop the test, so this guards the index. The list only grows
        // here, and the new report is at the old size.
        if (errors.size() > reports) {
            EXPECT_EQ(errors[reports].name, std::string("GameManager command ") + c.name + " fail");
            const std::string message = errors[reports].parameters["message"].AsString();
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        // Gives delayed effects half a second to appear before the state is compared.
        ui.StepSeconds(0.5f);
        EXPECT_EQ(Look(), before);
    }
}

// Numbers at the very edge of their ranges, and the special values the server sends, pass.
TEST_F(OutOfRangeTest, NumbersAtTheEdgesOfTheirRangesStillPass) {
    struct Case {
        const char* name;
        Json param;
    };
    // The order matters, since the cases share one table: seat 2 is the last of three until the
    // first "GI" makes a table of two, where seat 1 is the last. The second "GI" then takes the
    // largest size, 4, with zero tiles, stake and score.
    const Case cases[] = {
        {"PC", Json::Array({2})},
        {"PD", Json::Array({0})},
        {"tt", Json::Array({0})},
        {"tt", Json::Array({54})},
        {"T", Json::Array({1, 1767000000000})},
        {"PO", Json::Array({2, Json::Null()})},  // the seat is free
        {"PO", Json::Array({2, Seated(102, 0)})},
        // A fresh table, so that one hand may hold the whole set.
        {"GI", Json::Array({GameInfo(2, 0, 0)})},
        {"PO", Json::Array({1, Seated(101, 28)})},
        {"GI", Json::Array({GameInfo(4, 0, 2).Set("tiles", 0).Set("bet", 0).Set("score", 0)})},
    };
    Enter();
    SeatTable(3, 0, 2, 0, Values({12, 20}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.param.ToString());
        const std::size_t reports = ui.ErrorReports().size();
        EXPECT_GE(Run(c.name, c.param), 0);
        EXPECT_EQ(Queue().Previous(), c.name);
        // The text after << is evaluated only on failure, so back() is not called on an empty list
        // when no report has come.
        EXPECT_EQ(ui.ErrorReports().size(), reports)
            << ui.ErrorReports().back().parameters.ToString();
    }
    // The size of the last "GI", which shows that it was carried out and not just released.
    EXPECT_EQ(manager->State().PlayersCount, 4);
}

// A smiley is no queued command: the connection's dispatcher reports the refusal.
TEST_F(OutOfRangeTest, ASmileyForASeatOutsideTheTableIsRefusedByTheDispatcher) {
    Enter();
    SeatTable(3, 0, 2, 0, Values({12}));
    const TableView before = Look();
    // The nearest numbers on either side of the seats 0 to 2, sent as strings like the other
    // fields of the push.
    for (const char* seat : {"3", "-1"}) {
        SCOPED_TRACE(seat);
        const std::size_t reports = ui.ErrorReports().size();
        server.Push("Sm", {seat, "1", "1"});
        Delivered();
        ui.Step(2);
        const auto errors = ui.ErrorReports();
        ASSERT_EQ(errors.size(), reports + 1);
        // Name and message are joined, so the refusal is found in whichever of them carries it.
        const std::string text =
            errors.back().name + " " + errors.back().parameters["message"].AsString();
        EXPECT_NE(text.find(std::string("\"Sm\" seat ") + seat + " is outside the 3 seats"),
                  std::string::npos)
            << text;
        // The loop goes on with the same table, so an unchanged state here also keeps the first
        // view valid for the second seat.
        EXPECT_EQ(Look(), before);
    }
}

}  // namespace
}  // namespace gametest
