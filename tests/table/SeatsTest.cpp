/*
 * Checks how SlotsManager seats players, turns the table so that the user sits at place 0, adds
 * tiles to hands, shows round results and reports finished commands. The tests call it directly,
 * step the ui clock, and then read seat positions, bound texts and the recorder's list of finished
 * command names. A command's name lands in that list when the command is released, which is how
 * the tests measure its length. SwapTest adds a localized question and server traffic, and
 * SkinsTest adds a resource file with skin levels. A table must be started, with StartTable or
 * SeatEveryone, before its seats are used.
 */
#include "table/SlotsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stack>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/StringTable.h"
#include "table/BankController.h"
#include "table/DeckController.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/TileController.h"
#include "tests/table/HudFixture.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"

namespace {

using tabletest::SeatData;
using tabletest::UserData;

constexpr float FRAME = uitest::UiHarness::FRAME;

// The places a table of that size uses, in seat order before the user sits down.
std::vector<int> UsedPlaces(int players) {
    // The index is the seat's distance from the user once the user sits, the value is the place.
    // Two players use 0 and 2, three skip place 2, and another number gets the full list.
    if (players == 2)
        return {0, 2};
    if (players == 3)
        return {0, 1, 3};
    return {0, 1, 2, 3};
}

class SeatsTest : public tabletest::HudTest {
protected:
    engine::Vector3 SeatPosition(int slot) const {
        return slots->GetSlot(slot)->gameObject()->transform().localPosition;
    }
    engine::Vector3 PlacePosition(int place) const {
        return slots->Placeholders[static_cast<std::size_t>(place)]
            .Get()
            ->transform()
            .localPosition;
    }
    engine::Vector3 StartPosition(int place) const {
        return slots->InitPlaceholders[static_cast<std::size_t>(place)]
            .Get()
            ->transform()
            .localPosition;
    }
    DataBindContext* SeatBind(int slot) const {
        return slots->GetSlot(slot)->GetComponent<DataBindContext>();
    }
    std::vector<int> HandKeys(int slot) const {
        std::vector<int> keys;
        // A std::stack can be read only by popping, so the loop empties its own copy and the
        // seat's hand stays as it was. The top key comes first.
        for (std::stack<int> hand = slots->GetSlot(slot)->GetHand(); !hand.empty(); hand.pop())
            keys.push_back(hand.top());
        return keys;
    }
};

TEST_F(SeatsTest, SeatsStandAtTheirPlacesAndTurnTheUserToTheBottom) {
    for (int players = 2; players <= 4; ++players) {
        const std::vector<int> used = UsedPlaces(players);
        for (int user = 0; user < players; ++user) {
            SCOPED_TRACE("players " + std::to_string(players) + ", user " + std::to_string(user));
            StartTable(players);
            for (int i = 0; i < players; ++i) {
                const int place = used[static_cast<std::size_t>(i)];
                EXPECT_EQ(slots->GetSlotPosition(i), place);
                // Each seat slides in from its place's start, wherever it stood before.
                EXPECT_EQ(SeatPosition(i), StartPosition(place)) << "seat " << i;
            }
            for (int i = 0; i < players; ++i)
                if (i != user)
                    slots->AddPlayer(i, SeatData(100 + i));
            slots->AddUser(user, UserData());
            ui.StepSeconds(SlotsManager::SLOT_MOVE_DURATION + 0.1f);

            // Every seat moves as many places along the table as the user's seat, order kept.
            for (int i = 0; i < players; ++i) {
                // C++ gives a negative remainder for a negative number, so players is added and
                // the remainder taken again. With 3 players and the user at seat 2, seat 0 gives
                // (-2 + 3) % 3 = 1 and goes to used[1], place 1; the user's own seat gives 0 and
                // goes to place 0.
                const int shift = ((i - user) % players + players) % players;
                const int place = used[static_cast<std::size_t>(shift)];
                EXPECT_EQ(slots->GetSlotPosition(i), place) << "seat " << i;
                EXPECT_EQ(SeatPosition(i), PlacePosition(place)) << "seat " << i;
                EXPECT_TRUE(slots->GetSlot(i)->gameObject()->activeSelf());
            }
            for (int i = players; i < 4; ++i)
                EXPECT_FALSE(slots->GetSlot(i)->gameObject()->activeSelf());
            EXPECT_EQ(slots->UserSlot(), user);
            EXPECT_TRUE(Finished("PS"));
        }
    }
}

TEST_F(SeatsTest, AUserSeatThatCannotBeTurnedIsRefusedInsteadOfLooping) {
    StartTable(2);
    // A two-seat table has seats 0 and 1, so 2 and -1 are refused, and a refused call leaves the
    // user an observer.
    EXPECT_THROW(slots->AddUser(2, UserData()), std::out_of_range);
    EXPECT_THROW(slots->AddUser(-1, UserData()), std::out_of_range);
    EXPECT_TRUE(slots->IsUserObserver());

    // Place 1 is not used at a two-seat table: no pass brings the user's seat there.
    slots->UserPlaceholder = 1;
    EXPECT_THROW(slots->AddUser(1, UserData()), std::logic_error);
    // -1 is no place either. Turning until the user's seat reached it would go on forever, so the
    // call has to throw.
    slots->UserPlaceholder = -1;
    EXPECT_THROW(slots->AddUser(1, UserData()), std::logic_error);

    slots->UserPlaceholder = 0;
    StartTable(3);
    slots->AddUser(0, UserData());
    EXPECT_THROW(slots->ChangePlayersPlaces(0, 3), std::out_of_range);
    EXPECT_EQ(slots->UserSlot(), 0);
}

TEST_F(SeatsTest, SwappedPlacesMoveTheUserAndLogEqualSeats) {
    SeatEveryone(4, 0);
    // The players change seats and the table turns again: player 102 goes from seat 2 to seat 0,
    // the user to seat 2. Seat 2 then stands at place 0, and seat 0 at place (0 - 2 + 4) % 4 = 2.
    slots->ChangePlayersPlaces(0, 2);
    EXPECT_EQ(slots->UserSlot(), 2);
    EXPECT_TRUE(slots->GetSlot(2)->IsUserSlot());
    EXPECT_EQ(slots->GetSlot(0)->GetPlayerID(), 102);
    EXPECT_EQ(slots->GetSlotPosition(2), 0);
    EXPECT_EQ(slots->GetSlotPosition(0), 2);
    EXPECT_TRUE(Finished("PCP"));

    // Without this the PCP of the first swap would still be in the list and satisfy the next
    // check. A swap of a seat with itself is logged as an error, yet the command must still
    // finish.
    recorder->finished.clear();
    slots->ChangePlayersPlaces(1, 1);
    EXPECT_TRUE(Finished("PCP"));
    bool logged = false;
    for (const auto& report : ui.ErrorReports())
        logged = logged || report.name.find(
                               "Change players place error: slot1 = 1, "
                               "slot2 = 1") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SeatsTest, OpponentDrawsGetFreshKeysBetweenTenAndFiftyNine) {
    StartTable(4);
    slots->AddPlayer(2, SeatData(102, 0, 0, 7));
    for (int i = 0; i < 20; ++i)
        slots->AddTileToHand(2, -1);
    // The 7 tiles the player came with have keys below 7, and 20 drawn ones make 27. Drawn keys
    // come from the 50 numbers 10 to 59; a repeated key would make the set smaller than the list.
    std::vector<int> keys = HandKeys(2);
    ASSERT_EQ(keys.size(), 27u);
    std::set<int> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size());
    for (int key : keys)
        EXPECT_TRUE(key < 7 || (key >= 10 && key <= 59)) << key;
}

TEST_F(SeatsTest, EveryCommandIsReleasedByItsNameAtItsTime) {
    struct Case {
        std::string name;
        // Factor on the animation times: 0.5 turns the 2.5 s of a won round into 1.25 s.
        float animation;
        GameState state;
        std::function<void(SlotsManager&)> run;
        std::string released;
        float seconds;
    };
    // Gives entry i the seat i and the value 10 * i, so three entries carry 0, 10 and 20. An empty
    // list is allowed and takes the same 0.55 s as a longer one.
    auto results = [](int entries) {
        Json data = Json::Array();
        for (int i = 0; i < entries; ++i) {
            Json entry = Json::Object();
            entry.Set("p", i).Set("v", 10 * i).Set("h", Json::Array({Json(3), Json(12)}));
            data.Add(entry);
        }
        return data;
    };
    auto played = [](int slot, int points) {
        Json data = Json::Object();
        data.Set("p", slot).Set("c", points);
        return data;
    };
    const GameState open = GameState::STATE_OPEN;
    const GameState playing = GameState::STATE_PLAYING;
    const std::vector<Case> cases = {
        {"PO", 1, open, [](SlotsManager& s) { s.AddPlayer(1, SeatData(7)); }, "PO", 0},
        {"PS while open", 1, open, [](SlotsManager& s) { s.AddUser(0, UserData()); }, "PS", 0},
        {"PS while playing", 1, playing, [](SlotsManager& s) { s.AddUser(0, UserData(1)); }, "PS",
         0.3f},
        {"PS fast", 0.5f, playing, [](SlotsManager& s) { s.AddUser(0, UserData(1)); }, "PS", 0.15f},
        {"M", 1, playing, [](SlotsManager& s) { s.SetPlayerMode(1, 1); }, "M", 0},
        {"MA", 1, playing, [](SlotsManager& s) { s.SetModeAll(0); }, "MA", 0},
        {"T", 1, playing, [](SlotsManager& s) { s.SetTimer(10000, 0); }, "T", 0},
        {"p", 1, playing, [](SlotsManager& s) { s.SkipStep(1); }, "p", 0},
        {"ta", 1, playing, [](SlotsManager& s) { s.AddTileToHand(1, -1); }, "ta", 0.25f},
        {"ta fast", 0.5f, playing, [](SlotsManager& s) { s.AddTileToHand(1, -1); }, "ta", 0.125f},
        {"ta for the user", 1, playing, [](SlotsManager& s) { s.AddTileToHand(0, -1); }, "ta",
         0.25f},
        {"tt", 1, playing, [](SlotsManager& s) { s.AddTileToHand(s.UserSlot(), 20); }, "tt", 0.25f},
        {"r", 1, playing, [&](SlotsManager& s) { s.ShowResults(results(3)); }, "r", 0.55f},
        {"r fast", 0.5f, playing, [&](SlotsManager& s) { s.ShowResults(results(3)); }, "r", 0.275f},
        {"r with one entry", 1, playing, [&](SlotsManager& s) { s.ShowResults(results(1)); }, "r",
         0.55f},
        {"r without entries", 1, playing, [](SlotsManager& s) { s.ShowResults(Json::Array()); },
         "r", 0.55f},
        {"Pd lost", 1, playing, [&](SlotsManager& s) { s.ShowPlayed(played(1, -40)); }, "Pd", 1},
        {"Pd won", 1, playing, [&](SlotsManager& s) { s.ShowPlayed(played(1, 40)); }, "Pd", 2.5f},
        {"Pd won fast", 0.5f, playing, [&](SlotsManager& s) { s.ShowPlayed(played(0, 40)); }, "Pd",
         1.25f},
        {"PCP", 1, playing, [](SlotsManager& s) { s.ChangePlayersPlaces(1, 2); }, "PCP", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The PS cases call AddUser themselves, so the user must not be seated in advance; -1
        // leaves the table without one.
        const bool seatsUser = c.released != "PS";
        SeatEveryone(3, seatsUser ? 0 : -1, c.state);
        context->state.Animation = c.animation;
        c.run(*slots);
        const float at = ReleaseTime(c.released);
        EXPECT_NEAR(at, c.seconds, 2 * FRAME);
        // Comparing the full list also catches a command released twice or another name released
        // beside it.
        EXPECT_EQ(recorder->finished, std::vector<std::string>{c.released});
    }
}

TEST_F(SeatsTest, TheBoneyardTilePickedByTheUserGoesToTheHandOnce) {
    SeatEveryone(2, 0, GameState::STATE_PLAYING);
    DeckController* deck = table->GetDeckController();
    TileController* picked = table->GetTile();
    // TileToGet is a weak reference to the tile the user picked. The first draw has to take that
    // very object and clear the reference, so that the second draw gets a tile of its own instead
    // of using the same one again.
    deck->TileToGet = picked->gameObject()->WeakThis();

    slots->AddTileToHand(0, 12);
    ui.StepSeconds(0.3f);
    EXPECT_FALSE(deck->TileToGet.Get());
    slots->AddTileToHand(0, 20);
    ui.StepSeconds(0.3f);

    std::vector<TileController*> hand = panel->Controllers();
    ASSERT_EQ(hand.size(), 2u);
    EXPECT_EQ(hand[0], picked);
    EXPECT_NE(hand[1], picked);
    EXPECT_EQ(hand[0]->Value(), 12);
    EXPECT_EQ(hand[1]->Value(), 20);
}

TEST_F(SeatsTest, PlayedResultsShowWinnersWithTheBetAndLosersWithTheirBadges) {
    struct Case {
        std::string name;
        int slot;
        int points;
        int type;
        int score;
        std::string cup;
        bool loser;
        bool goat;
    };
    const int classic = static_cast<int>(GameType::CLASSIC);
    const int goat = static_cast<int>(GameType::GOAT);
    // The winner's cup shows bet plus points, 100 + 150 = 250. The goat appears for a loser in a
    // goat game whose score has reached the game's 365: 365 and 400 show it, 364 does not.
    const std::vector<Case> cases = {
        {"seat wins", 1, 150, classic, 0, "250", false, false},
        {"user wins", 0, 150, classic, 0, "250", false, false},
        {"seat loses", 1, -40, classic, 0, "", true, false},
        {"user loses", 0, -40, classic, 0, "", true, false},
        {"goat at the game's score", 1, -40, goat, 365, "", true, true},
        {"goat below the game's score", 1, -40, goat, 364, "", true, false},
        {"user's goat", 0, 0, goat, 400, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeatEveryone(2, 0, GameState::STATE_PLAYING);
        context->state.Bet = 100;
        context->state.TypeOfGame = c.type;
        // Seat 0 is the user's, and the user's score and badges are read from the panel. The score
        // is set before ShowPlayed because the goat depends on it.
        if (c.slot == 0)
            panel->SetScore(c.score, false);
        else
            slots->GetSlot(c.slot)->SetScore(c.score, false);
        Json data = Json::Object();
        data.Set("p", c.slot).Set("c", c.points);
        slots->ShowPlayed(data);

        auto* cup = hud->Bank()->CupContext.Get();
        EXPECT_EQ(cup->ContainsKey("win-points") ? cup->Get("win-points").ToText() : "", c.cup);
        DataBindContext* bind =
            c.slot == 0 ? panel->GetComponent<DataBindContext>() : SeatBind(c.slot);
        EXPECT_EQ(bind->ContainsKey("loser") && bind->Get("loser").AsFlag(), c.loser);
        if (c.loser) {
            // The minus is put before the positive amount: -40 points give "-40", and the user's
            // goat with 0 points gives "-0".
            EXPECT_EQ(Text(bind, "loser-value"), "-" + std::to_string(-c.points));
        }
        EXPECT_EQ(bind->ContainsKey("goat") && bind->Get("goat").AsFlag(), c.goat);
        // Lets the command finish, takes the cup away and waits, so that the next case does not
        // read what this one showed.
        ReleaseTime("Pd");
        hud->Bank()->HideWinner();
        ui.StepSeconds(4);
    }
}

// With the swap question's text in the string table.
class SwapTest : public SeatsTest {
protected:
    void SetUp() override {
        SeatsTest::SetUp();
        auto* localization = engine::Services::Get<Localization>();
        // Only the en column has a text, so the language must be en for the question to appear;
        // {0} is the place for the asking player's name.
        localization->SetTable(
            StringTable::Parse("KEY,ru,en,es,pt,de,fr,tr\n"
                               "game.swap-request-mask,,{0} asks to swap seats with you.,,,,,\n"));
        localization->SetLanguage("en");
    }

    // The one-way commands of that code the server received so far, as "S\t3".
    std::vector<std::string> Commands(const std::string& code) {
        Received({});
        std::vector<std::string> out;
        // The tab belongs to the match: code S must not pick up a longer code that begins with S.
        // With position 0, rfind tests the start of the line alone.
        for (const auto& line : server.Lines())
            if (line.Text.rfind(code + "\t", 0) == 0)
                out.push_back(line.Text);
        return out;
    }
};

TEST_F(SwapTest, ASwapQuestionHoldsTheQueueUntilTheUserAnswers) {
    Connect();
    for (int answer : {0, 1}) {
        SCOPED_TRACE("answer " + std::to_string(answer));
        SeatEveryone(4, 0);
        Json info = Json::Object();
        info.Set("id", 103).Set("n", "<b>Bo</b>");
        engine::Services::Get<Caches>()->SetUserInfo(103, info);
        slots->RequestChangeSlot(3);
        ui.StepSeconds(2);
        EXPECT_FALSE(Finished("S"));
        auto* content = ui.Find("content")->GetComponent<engine::Label>();
        EXPECT_NE(content->text().find(engine::EscapeMarkup("<b>Bo</b>")), std::string::npos)
            << content->text();

        engine::Services::Get<Popup>()->Controller()->OnButtonClick(answer);
        EXPECT_TRUE(Finished("S"));
        ui.StepSeconds(0.5f);
    }
    // Both passes share one server log, so a single line means that one of the two answers sends
    // the swap and the other sends nothing.
    EXPECT_EQ(Commands("S"), std::vector<std::string>{"S\t3"});
}

// Skin levels 0, 5, 5, 2 for the table skins 611 to 614 and the tile skins 311 to 314; every
// other skin is level 0.
class SkinsTest : public SeatsTest {
protected:
    void SetUp() override {
        // Written before the base set-up, so that whatever it builds finds these levels already in
        // place.
        ui.WriteResource("Assets.json", R"({"611": {"level": 0}, "612": {"level": 5},
            "613": {"level": 5}, "614": {"level": 2}, "311": {"level": 0},
            "312": {"level": 5}, "313": {"level": 5}, "314": {"level": 2}})");
        SeatsTest::SetUp();
    }
};

TEST_F(SkinsTest, TableSkinsComeFromTheFirstSeatWithTheHighestLevel) {
    struct Case {
        std::string name;
        int first;                 // the seats' skins are first + seat, table and tile alike
        bool firstHasInfo = true;  // seat 0's player info exists
        Json firstSkin;            // seat 0's "t" and "b" when set
        int table;
        int bone;
    };
    // With first = 11 the seats have skins 611 to 614 and levels 0, 5, 5, 2, so 612 wins over 613.
    // When seat 0 has no usable skin, 600 and 300 stand for it, and the level 0 skins 621 to 623
    // of the other seats do not replace them.
    const std::vector<Case> cases = {
        {"highest wins, first on a tie", 11, true, Json(), 612, 312},
        {"every level 0", 20, true, Json(), 620, 320},
        {"seat 0 without info", 20, false, Json(), 600, 300},
        {"seat 0 with a skin that is no number", 20, true, Json("../../x"), 600, 300},
        {"seat 0 with a skin written as text", 20, true, Json("620"), 600, 300},
    };
    auto* caches = engine::Services::Get<Caches>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartTable(4);
        for (int i = 0; i < 4; ++i) {
            const int id = 100 + i;
            Json info = Json::Object();
            info.Set("id", id);
            if (i == 0 && !c.firstSkin.IsAbsent())
                info.Set("t", c.firstSkin).Set("b", c.firstSkin);
            else
                info.Set("t", 600 + c.first + i).Set("b", 300 + c.first + i);
            caches->SetUserInfo(id, info);
            // Overwrites seat 0's entry with one whose id, 999, is not the player's; such an entry
            // counts as no info.
            if (i == 0 && !c.firstHasInfo)
                caches->SetUserInfo(id, Json::Object().Set("id", 999));
            slots->AddPlayer(i, SeatData(id));
        }
        EXPECT_EQ(slots->GetMaxLevelTable(), c.table);
        EXPECT_EQ(slots->GetMaxLevelBone(), c.bone);
    }
}

}  // namespace
