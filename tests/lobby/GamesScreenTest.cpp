/*
 * Drives the games screen through a scripted lobby: table and seat pushes fill its list, taps and
 * direct calls send join or watch requests, and replies lead to dialogs, list changes or the game
 * scene. SetUp opens the screen and waits for its first "L" lookup, so each test starts with a
 * running stream. Pushes are handled some frames after they are sent, so tests wait with Until or
 * Settle before they read the list. Checks read the list records, the views built from them, the
 * sent requests, and the stored server and event counts.
 */
#include "lobby/tables/GamesScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "lobby/tables/GameItemController.h"
#include "lobby/tables/PasswordPopupController.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/DataBindContext.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"

namespace lobbytest {
namespace {

// Id of the marker table that Settle pushes and removes. No test may use it for a table of its
// own, since Settle would take that table away.
constexpr std::int64_t SENTINEL = 77;
// Ids beyond 32 bits, as the lobby may hand them out.
constexpr std::int64_t BIG_TABLE = 5000000000LL;
constexpr std::int64_t BIG_USER = 6000000001LL;

// A table record as the lobby sends it, in JSON text. "mu" is the number of seats, and a non-empty
// "p" makes the screen ask for a code before joining.
std::string Record(int seats, const std::string& code = "", int bet = 100) {
    return Json::Object({{"b", bet}, {"mu", seats}, {"s", 0}, {"bl", 0}, {"t", 1}, {"p", code}})
        .ToString();
}

class GamesScreenTest : public LobbyTest {
protected:
    // The reply to "L" is set up before the screen opens, because opening it sends the lookup. The
    // pointers are looked up afterwards, once the screen exists.
    void SetUp() override {
        LobbyTest::SetUp();
        lobby.Reply("L");
        OpenScreen("Games");
        ASSERT_TRUE(UntilSent(lobby, "L", 1));
        screen = ui->FindComponent<GamesScreen>("Games");
        ASSERT_NE(screen, nullptr);
        list = ui->Find("Games")->GetComponentInChildren<Scroller>(true);
    }
    void Push(const std::string& code, std::vector<std::string> fields) {
        lobby.Push(code, std::move(fields));
    }
    // Pushes a last table and waits for it, so that every push before it has been handled;
    // then takes it away again.
    void Settle() {
        // The pushes travel in order, so once this table is listed, the earlier ones have been
        // dealt with. That also covers pushes with no visible effect, such as a removal of an
        // unknown table, which could not be waited for directly.
        Push("G", {std::to_string(SENTINEL), Record(2)});
        ASSERT_TRUE(Until([&] {
            return screen->ListData() && Utils::FindItem(screen->ListData(), "id", SENTINEL) >= 0;
        }));
        Push("GD", {std::to_string(SENTINEL)});
        // Waiting for the removal too keeps the marker out of Rows and out of the list that the
        // test goes on with.
        ASSERT_TRUE(Until([&] { return Utils::FindItem(screen->ListData(), "id", SENTINEL) < 0; }));
    }
    // "id: name, name (count/seats)" per listed table, in list order.
    std::vector<std::string> Rows() const {
        // A table without players gives an empty name part, so its row reads "2:  (0/2)" with two
        // spaces.
        std::vector<std::string> rows;
        for (const Json& record : screen->ListData().Elements()) {
            std::string names;
            for (const Json& player : record["players"].Elements())
                names += (names.empty() ? "" : ", ") + player["name"].AsString();
            rows.push_back(record["id"].AsString() + ": " + names + " (" +
                           std::to_string(record["players"].Size()) + "/" +
                           record["mu"].AsString() + ")");
        }
        return rows;
    }
    // Finds the view that shows a table now, or null when there is none. Views that are inactive
    // or have no record bound are passed over, so a match is a row in use.
    engine::GameObject* RowView(std::int64_t id) const {
        for (engine::GameObject* view : list->GetAllViews()) {
            auto* row = view->GetComponent<GameItemController>();
            if (view->activeSelf() && row->BoundData() && row->BoundData()["id"].AsInt64() == id)
                return view;
        }
        return nullptr;
    }
    // Reads the flag from the screen's bindings, not from the button object itself.
    bool Prompt() const {
        auto* context = ui->Find("Games")->GetComponent<DataBindContext>();
        return context->Get("empty-button").AsFlag();
    }

    GamesScreen* screen = nullptr;
    Scroller* list = nullptr;
};

TEST_F(GamesScreenTest, PushesBuildTheRowsInArrivalOrder) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::vector<std::string>>> pushes;
        std::vector<std::string> rows;
    };
    const std::string big = std::to_string(BIG_TABLE), bigUser = std::to_string(BIG_USER);
    // Each case lists its pushes in sending order and the rows left at the end. Unknown ids must
    // change nothing: table 9 is removed, joined and left without ever having been listed, and
    // player 99 leaves a table he is not at. In the repeated-player case the seats are Ann, Bob,
    // Ann; one "PD" for 11 takes the first Ann and leaves "Bob, Ann".
    const std::vector<Case> cases = {
        {"tables and seats",
         {{"G", {"1", Record(2)}},
          {"G", {"2", Record(3)}},
          {"P", {"2", "11", "\"Ann\""}},
          {"P", {"2", "12", "\"Bob\""}},
          {"P", {"1", "13", "\"Cy\""}}},
         {"1: Cy (1/2)", "2: Ann, Bob (2/3)"}},
        {"a second G empties the seats and keeps the place",
         {{"G", {"1", Record(2)}},
          {"G", {"2", Record(2)}},
          {"P", {"1", "11", "\"Ann\""}},
          {"G", {"1", Record(4)}},
          {"P", {"1", "12", "\"Bob\""}}},
         {"1: Bob (1/4)", "2:  (0/2)"}},
        {"removals",
         {{"G", {"1", Record(2)}},
          {"G", {"2", Record(2)}},
          {"G", {"3", Record(2)}},
          {"GD", {"2"}},
          {"GD", {"9"}},
          {"P", {"9", "11", "\"Ann\""}},
          {"PD", {"9", "11"}}},
         {"1:  (0/2)", "3:  (0/2)"}},
        {"a seat left takes the first entry of that player only",
         {{"G", {"1", Record(4)}},
          {"P", {"1", "11", "\"Ann\""}},
          {"P", {"1", "12", "\"Bob\""}},
          {"P", {"1", "11", "\"Ann\""}},
          {"PD", {"1", "11"}},
          {"PD", {"1", "99"}}},
         {"1: Bob, Ann (2/4)"}},
        {"a record that is no object changes nothing",
         {{"G", {"1", Record(2)}}, {"G", {"1", "[1]"}}, {"G", {"2", "\"x\""}}},
         {"1:  (0/2)"}},
        {"ids beyond 32 bits",
         {{"G", {big, Record(2)}}, {"P", {big, bigUser, "\"Big\""}}, {"PD", {big, "1"}}},
         {big + ": Big (1/2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the stream is what separates the cases, since the same screen and the same
        // table ids are used throughout.
        screen->AuthComplete();  // a fresh stream: the list starts empty
        for (const auto& [code, fields] : c.pushes)
            Push(code, fields);
        // Some cases end with a push that changes nothing, so the rows can't be compared until the
        // marker has passed.
        Settle();
        EXPECT_EQ(Rows(), c.rows);
    }
    // The rows on screen show the last records.
    StepSeconds(0.3f);
    // The last case left this table as the single entry. Finding its row by the full id, and then
    // reading the labels, shows that the wide id and the seat count reached the view as well.
    engine::GameObject* view = RowView(BIG_TABLE);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(testsupport::LabelTextInTree(view, "players", "?"), "1/2");
    EXPECT_EQ(testsupport::LabelTextInTree(view, "names", "?"), "Big");
}

TEST_F(GamesScreenTest, EmptyListPromptComesOneSecondLaterAndGoesWithTheFirstTable) {
    ASSERT_TRUE(Until([&] { return !loader->IsPending(); }));  // the reply to "L" came
    // The first reply may already have been handled while the screen opened, so only its
    // prompt's coming is checked here; the second round below times it from a known frame.
    StepSeconds(1.1f);
    EXPECT_TRUE(Prompt());

    Push("G", {"1", Record(2)});
    // The prompt is checked in the frame in which the table is first seen in the list, so hiding
    // it may not wait for a later step.
    ASSERT_TRUE(Until([&] { return screen->ListData().Size() == 1; }));
    EXPECT_FALSE(Prompt()) << "hidden as soon as a table arrives";
    Push("GD", {"1"});
    // The list becoming empty is the frame from which the second is counted: at 0.9 seconds the
    // prompt is still hidden, at 1.1 it is up.
    ASSERT_TRUE(Until([&] { return screen->ListData().Empty(); }));
    StepSeconds(0.9f);
    EXPECT_FALSE(Prompt());
    StepSeconds(0.2f);
    EXPECT_TRUE(Prompt());

    // A restarted stream that finds nothing again keeps the prompt up throughout.
    screen->AuthComplete();
    ASSERT_TRUE(UntilSent(lobby, "L", 2));
    // Looking at each frame, and not just at the end, catches a prompt that is hidden by the
    // restart and then shown again after its delay.
    for (int i = 0; i < 90; ++i) {
        ui->Step();
        ASSERT_TRUE(Prompt()) << "frame " << i;
    }
}

TEST_F(GamesScreenTest, FirstTablesAreLaidOutTogetherAfterTheFirstFillDelay) {
    Push("G", {"1", Record(2)});
    // The first table is awaited alone, so the delay may already be running when the other two
    // arrive.
    ASSERT_TRUE(Until([&] { return screen->ListData().Size() == 1; }));
    Push("G", {"2", Record(2)});
    Push("G", {"3", Record(2)});
    ASSERT_TRUE(Until([&] { return screen->ListData().Size() == 3; }));
    EXPECT_FALSE(list->IsInited()) << "nothing is laid out before the delay";
    // Counted from the arrival of the third table, so the wait is long enough whichever table
    // started the delay. The small extra keeps the check off the exact moment at which it ends.
    StepSeconds(GamesScreen::INIT_DELAY + 0.05f);
    EXPECT_EQ(list->Count(), 3);
    for (std::int64_t id : {1, 2, 3})
        EXPECT_NE(RowView(id), nullptr) << id;

    // With the list laid out, a further table is added to it without the first fill being
    // repeated.
    Push("G", {"4", Record(2)});
    ASSERT_TRUE(Until([&] { return list->Count() == 4; }));
}

TEST_F(GamesScreenTest, TapJoinsWatchesOrAsksForTheCode) {
    // Without an answer to a join or a watch, the menu stays where it is and the next case can tap
    // the same list.
    lobby.Silence("J");
    lobby.Silence("O");
    Push("G", {"1", Record(2)});
    Push("P", {"1", "11", "\"Ann\""});
    Push("G", {"2", Record(2)});
    Push("P", {"2", "11", "\"Ann\""});
    Push("P", {"2", "12", "\"Bob\""});
    // The third table is private and has free seats, so a correct path leads through the keypad to
    // "J".
    Push("G", {std::to_string(BIG_TABLE), Record(3, "x")});
    // The taps need rows that show the final seat counts, so all pushes must be through and the
    // list laid out before the first one.
    Settle();
    StepSeconds(0.3f);

    struct Case {
        std::string name;
        std::int64_t table;
        std::vector<std::string> keys;  // on the keypad, when it opens
        std::string code;               // "J" or "O", or "" for nothing sent
        std::vector<std::string> fields;
    };
    const std::string big = std::to_string(BIG_TABLE);
    // Table 1 has one of two seats taken and is joined; table 2 has both taken and is watched.
    // Four digits send the code without the done key, while a shorter code needs it. Erasing or
    // finishing with no digit sends nothing. The fields are JSON text, so a missing code still
    // travels as a quoted empty string.
    const std::vector<Case> cases = {
        {"a table with room", 1, {}, "J", {"1", "\"\""}},
        {"a full table", 2, {}, "O", {"2", "\"\""}},
        {"a private table", BIG_TABLE, {"Key4", "Key0", "Key0", "Key7"}, "J", {big, "\"4007\""}},
        {"a private table, a short code", BIG_TABLE, {"Key1", "DoneKey"}, "J", {big, "\"1\""}},
        {"a private table, erased empty", BIG_TABLE, {"EraseKey"}, "", {}},
        {"a private table, done empty", BIG_TABLE, {"DoneKey"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up over the cases, so each one compares against the counts from before its
        // own tap.
        std::size_t joins = Sent(lobby, "J").size(), watches = Sent(lobby, "O").size();
        engine::GameObject* row = RowView(c.table);
        ASSERT_NE(row, nullptr);
        Click(testsupport::FindInTree(row, "Band"));
        // Leaves time for the keypad to open for a private table; for the others the request may
        // go out meanwhile, which is why the counts were taken earlier.
        StepSeconds(0.4f);
        if (!c.keys.empty()) {
            auto* keypad = dynamic_cast<PasswordPopupController*>(popup->CustomController());
            ASSERT_NE(keypad, nullptr) << "the keypad is up";
            for (const std::string& key : c.keys)
                Click(testsupport::FindInTree(popup->CustomObject(), key));
            StepSeconds(0.4f);
        }
        // The extra time lets a request that should not exist reach the lobby before both counts
        // are compared.
        if (c.code.empty()) {
            StepSeconds(0.2f);
            EXPECT_EQ(Sent(lobby, "J").size(), joins);
            EXPECT_EQ(Sent(lobby, "O").size(), watches);
            continue;
        }
        std::size_t before = c.code == "J" ? joins : watches;
        ASSERT_TRUE(UntilSent(lobby, c.code, before + 1));
        EXPECT_EQ(Sent(lobby, c.code).back().Fields, c.fields);
        // A second request caused by the same tap would arrive a little later, so the count is
        // read again after a pause.
        StepSeconds(0.1f);
        EXPECT_EQ(Sent(lobby, c.code).size(), before + 1) << "sent once";
        // No answer will come to take the loader down, so the test does it before the next tap.
        loader->Hide(nullptr);
        StepSeconds(0.3f);
    }
}

TEST_F(GamesScreenTest, LookupRefusals) {
    const std::string address = R"({"host":"10.1.2.3","port":7811})";
    struct Case {
        std::string name;
        std::string code;
        int button;  // of the question; -1: an error dialog
        bool entered;
        bool back;
    };
    const std::vector<Case> cases = {
        {"already at a table, return", "GA", 1, true, false},
        {"already at a table, stay away", "GA", 0, false, true},
        {"another refusal", "S", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server that no reply names, so that an unchanged value can be told from an entered
        // one.
        config->SetGameServer(ServerData("old", 1, false, "old"));
        // Set beforehand because the refusal has to clear it; without this the later check would
        // not show that anything was cleared.
        Settings::Save("rejoin", true);
        if (c.code == "GA")
            lobby.ReplyError("L", "GA", {"\"table-cookie\"", address});
        else
            lobby.ReplyError("L", c.code);
        // Opening the screen has already sent one "L", so the new lookup is found by count.
        std::size_t sent = Sent(lobby, "L").size();
        screen->AuthComplete();
        ASSERT_TRUE(UntilSent(lobby, "L", sent + 1));
        ASSERT_TRUE(Until([&] { return popup->DialogObject()->activeInHierarchy(); }));
        StepSeconds(0.4f);
        std::string text = DialogText();
        if (c.button < 0) {
            EXPECT_EQ(text, ErrorText("user", c.code));
            PressDialog(0);
            EXPECT_EQ(config->GameServer().Host, "old");
            continue;
        }
        EXPECT_EQ(text, "You are already playing at a table. Return to it?");
        PressDialog(c.button);
        EXPECT_EQ(config->GameServer().Host, c.entered ? "10.1.2.3" : "old");
        // The cookie and the address come as two separate fields of the refusal and must both end
        // up in the stored server.
        EXPECT_EQ(config->GameServer().Cookie, c.entered ? "table-cookie" : "old");
        EXPECT_FALSE(Settings::Load("rejoin", true)) << "cleared either way";
        EXPECT_EQ(EventCount("Games", "Already in game confirm"), c.entered ? 1 : 0);
        if (c.entered) {
            StepSeconds(1.0f);
            EXPECT_EQ(navigator->CurrentScene(), "Game");
            return;  // the menu is gone
        }
        EXPECT_EQ(navigator->CurrentScreen(), "Main") << "one screen back";
        OpenScreen("Games");
        screen = ui->FindComponent<GamesScreen>("Games");
    }
}

TEST_F(GamesScreenTest, JoinAndWatchRefusals) {
    Push("G", {"1", Record(4)});
    Push("G", {"2", Record(4)});
    Settle();
    struct Case {
        std::string name;
        std::string code;
        std::string text;
        std::string event;
    };
    // The order matters: "GN" comes last because it removes table 2, which the cases before it
    // expect to find in the list.
    const std::vector<Case> cases = {
        {"not enough points", "GNA", "Not enough points. Get more points?", "Buy credits attempt"},
        {"seat taken", "ST", ErrorText("user", "ST"), "Slot already taken"},
        {"another refusal", "S", ErrorText("user", "S"), ""},
        {"table gone: the echoed table leaves the list", "GN", ErrorText("user", "GN"),
         "Game not found"},
    };
    // Watching gets the same answers; its "GN" names a table that has left the list already.
    for (const std::string request : {"J", "O"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(request + ": " + c.name);
            // A refusal may carry fields of its own before the echoed request.
            lobby.ReplyError(request, c.code, {"\"details\"", "3"});
            std::size_t sent = Sent(lobby, request).size();
            // The watch round raises the same events as the join round, so the check is on the
            // increase. A case without an event name skips it.
            int events = c.event.empty() ? 0 : EventCount("Games", c.event);
            if (request == "J")
                screen->JoinGame(2, "");
            else
                screen->ObserveGame(2, "");
            ASSERT_TRUE(UntilSent(lobby, request, sent + 1));
            ASSERT_TRUE(Until([&] { return popup->DialogObject()->activeInHierarchy(); }));
            StepSeconds(0.4f);
            EXPECT_EQ(DialogText(), c.text);
            // The list is noted before the dialog is closed, because the points store empties it
            // and the same tables have to be pushed again.
            std::vector<std::string> listed;
            for (const Json& record : screen->ListData().Elements())
                listed.push_back(record["id"].AsString());
            // Button 1 accepts the offer to get points; the plain error dialogs are closed with
            // button 0.
            PressDialog(c.code == "GNA" ? 1 : 0);
            if (c.code == "GNA") {
                // Buying points leads to the points store; back at the list it fills again.
                EXPECT_EQ(navigator->CurrentScreen(), ScreensNames::POINTS);
                OpenScreen("Games");
                for (const std::string& id : listed)
                    Push("G", {id, Record(4)});
                Settle();
            }
            // Table 2 goes with the "GN" of the join round and stays away through the watch round.
            // The removed id is that of the request, 2, and not the "3" among the refusal's own
            // fields.
            bool gone = request == "O" || c.code == "GN";
            const std::vector<std::string> both = {"1:  (0/4)", "2:  (0/4)"};
            const std::vector<std::string> one = {"1:  (0/4)"};
            EXPECT_EQ(Rows(), gone ? one : both);
            if (!c.event.empty()) {
                EXPECT_EQ(EventCount("Games", c.event), events + 1);
            }
        }
    }
    // Once for the join round and once for the watch round.
    EXPECT_EQ(EventCount("Games", "Buy credits confirm"), 2);
}

TEST_F(GamesScreenTest, JoinReplyEntersTheTableAndALateStopReplyKeepsTheNewLoader) {
    // A restarted stream: "LO" answers at once, the new "L" never.
    lobby.Silence("L");
    // Restarting stops the running stream with "LO" and asks again with "L". The answer to the
    // stop must not take down the loader that belongs to the new lookup.
    screen->AuthComplete();
    ASSERT_TRUE(UntilSent(lobby, "LO", 1));
    ASSERT_TRUE(UntilSent(lobby, "L", 2));
    // Half a second in, the loader may be either waiting to come up or already up, so both states
    // pass. A second later it has to be visible.
    StepSeconds(0.5f);
    EXPECT_TRUE(loader->IsPending() || loader->LoaderObject()->activeInHierarchy())
        << "the loader of the pending lookup is still coming";
    StepSeconds(1.0f);
    ASSERT_TRUE(loader->LoaderObject()->activeInHierarchy());
    // The silenced lookup would keep the loader up, so it is removed by hand before the watch
    // request starts.
    loader->Hide(nullptr);
    StepSeconds(0.3f);

    lobby.Reply("O", {"\"cookie-9\"", R"({"host":"10.9.9.9","port":7000,"secure":true})"});
    screen->ObserveGame(BIG_TABLE, "");
    ASSERT_TRUE(UntilSent(lobby, "O", 1));
    EXPECT_EQ(Sent(lobby, "O")[0].Fields,
              (std::vector<std::string>{std::to_string(BIG_TABLE), "\"\""}));
    ASSERT_TRUE(Until([&] { return config->GameServer().Host == "10.9.9.9"; }));
    // Host, port, the secure flag and the cookie are compared together, so a part left over from
    // an earlier server would show.
    EXPECT_EQ(config->GameServer(), ServerData("10.9.9.9", 7000, true, "cookie-9"));
    // The server is stored before the scene has changed, so the change gets time of its own.
    StepSeconds(1.0f);
    EXPECT_EQ(navigator->CurrentScene(), "Game");
}

}  // namespace
}  // namespace lobbytest
