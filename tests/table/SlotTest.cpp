/*
 * Tests one seat on its own, made from its template as seat 2, by calling SlotController and
 * reading bound texts, the timer ring, half and end signals, requests at the server and calls to
 * the frontend. SetUp gives the seat its context and table before Init, and a test then seats a
 * player or the user with data made by Seat. Server requests and profile popups pile up over a
 * test, so later checks see the earlier ones as well. Motions and timers advance when ui is
 * stepped.
 */
#include "table/SlotController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/Resources.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Frontend.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/HandController.h"
#include "table/TimerController.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/table/LinkFixture.h"

namespace {

// Counts the half and end signals that a seat's timer sends out. It hears them through Signals, so
// it has to be subscribed, as SetUp does.
class EndSignals : public engine::Component, public ITimerAction {
public:
    void HalfTimer() override { ++half; }
    void EndTimer() override { ++end; }
    int half = 0, end = 0;
};

// Leaves "h" out when there are no tiles, so the seat also meets data without that key.
Json Seat(std::int64_t id, int mode, int score = 0, int tiles = 0) {
    Json data = Json::Object();
    data.Set("id", id).Set("s", score).Set("o", true).Set("m", mode);
    if (tiles > 0)
        data.Set("h", tiles);
    return data;
}

// One seat from its template on a table, seat 2 at placeholder 2, with a recording frontend
// for the profile and popup calls.
class SlotTest : public tabletest::LinkedTableTest {
protected:
    void SetUp() override {
        LinkedTableTest::SetUp();
        RegisterLoaderTemplate(ui.Engine().resources());
        auto port = std::make_unique<accounttest::RecordingFrontend>();
        // The raw pointer is taken before the port moves into the Frontend service, which owns it
        // from then on; the pointer is good as long as the service keeps this port.
        frontend = port.get();
        engine::Services::Get<Frontend>()->SetPort(std::move(port));
        table = MakeTable(1400, 700);
        engine::GameObject* object = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(SlotController::TEMPLATE), canvas);
        slot = object->GetComponent<SlotController>();
        slot->SetContext(context);
        slot->SetTable(engine::Weak<TableController>(table));
        slot->Init(2);
        bind = object->GetComponent<DataBindContext>();
        ring = object->GetComponentInChildren<TimerController>(true);
        signals = canvas->AddComponent<EndSignals>();
        Signals::Subscribe(signals);
        context->state.GameScore = 365;
        context->state.SetState(GameState::STATE_PLAYING);
    }

    std::string Text(const std::string& key) const {
        return bind->ContainsKey(key) ? bind->Get(key).ToText() : "<none>";
    }

    // The seat requests the server received so far, as "T[2]".
    std::vector<std::string> SeatRequests() { return Received({"T", "S"}); }

    TableController* table = nullptr;
    SlotController* slot = nullptr;
    DataBindContext* bind = nullptr;
    TimerController* ring = nullptr;
    EndSignals* signals = nullptr;
    accounttest::RecordingFrontend* frontend = nullptr;
};

TEST_F(SlotTest, TimerRunsByModeAndOwner) {
    using M = PlayerModeState;
    struct Case {
        bool user;
        M mode;
        bool panelUp;
        bool runs;
        bool signalled;
    };
    // Another player's ring runs in the ready, step, take and skip modes without sending signals.
    // The user's ring runs while waiting for ready, unless the panel is up, and it alone sends the
    // half and end signals.
    const Case cases[] = {
        {false, M::WAIT_READY, false, true, false},   {false, M::STEP, false, true, false},
        {false, M::TAKE, false, true, false},         {false, M::SKIP, false, true, false},
        {false, M::WAIT_OTHERS, false, false, false}, {false, M::WAIT_STEP, false, false, false},
        {true, M::WAIT_READY, false, true, true},     {true, M::WAIT_READY, true, false, false},
        {true, M::STEP, false, false, false},         {true, M::TAKE, false, false, false},
        {true, M::WAIT_OTHERS, false, false, false},  {true, M::WAIT_STEP, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user ? "user" : "other") + " mode " +
                     std::to_string(static_cast<int>(c.mode)) + (c.panelUp ? " panel up" : ""));
        slot->RemovePlayer();
        if (c.user)
            slot->AddUser(Seat(1, static_cast<int>(c.mode)));
        else
            slot->AddPlayer(Seat(5, static_cast<int>(c.mode)));
        context->panelUp = c.panelUp;
        signals->half = signals->end = 0;
        // The time is in milliseconds, so the 1.1 s stepped below cover both the half and the end
        // of 1000.
        slot->SetTimer(1000, 0);
        EXPECT_EQ(ring->gameObject()->activeSelf(), c.runs);
        ui.StepSeconds(1.1f);
        EXPECT_EQ(signals->half, c.signalled ? 1 : 0);
        EXPECT_EQ(signals->end, c.signalled ? 1 : 0);
    }
}

TEST_F(SlotTest, ScoreAndLoserTexts) {
    struct Score {
        int blitz, score;
        const char* text;
    };
    for (const Score c : {Score{0, -30, "0(+30)/365"}, Score{0, 120, "120/365"},
                          Score{0, 0, "0/365"}, Score{1, 120, ""}, Score{1, -30, ""}}) {
        SCOPED_TRACE(c.text);
        context->state.Blitz = c.blitz;
        slot->SetScore(c.score, false);
        EXPECT_EQ(Text("score"), c.text);
        EXPECT_EQ(slot->Score(), c.score);
    }
    struct Loss {
        int value;
        const char* text;
    };
    // The sign of the value is dropped and a minus put in front, so 1500 and -1500 read the same.
    // Large amounts are cut, not rounded: 999999999 gives 999M.
    for (const Loss c :
         {Loss{-1500, "-1.5K"}, Loss{1500, "-1.5K"}, Loss{-30, "-30"}, Loss{-999999999, "-999M"}}) {
        SCOPED_TRACE(c.text);
        slot->ShowLoser(c.value);
        EXPECT_EQ(Text("loser-value"), c.text);
        EXPECT_EQ(Text("loser"), "true");
    }
    // The badge clears itself when its motion ends (0.5 + 2 + 0.25 s).
    ui.StepSeconds(2.6f);
    // The four ShowLoser calls ran with no time between them. 2.6 s is short of the motion's 2.75
    // s, and the 2.9 s reached next is past it.
    EXPECT_EQ(Text("loser"), "true");
    ui.StepSeconds(0.3f);
    EXPECT_EQ(Text("loser"), "false");
}

TEST_F(SlotTest, PlayerSeatedAtAnOpenTableShowsNoScoreAndGetsFaceDownTiles) {
    // Blitz is off, so the empty score below comes from the open state; the same 40 points show
    // once the state is playing.
    context->state.Blitz = 0;
    context->state.SetState(GameState::STATE_OPEN);
    slot->AddPlayer(Seat(5, 0, 40, 5));
    EXPECT_EQ(Text("score"), "");
    EXPECT_EQ(Text("take-text"), "false");
    auto* hand = slot->GetComponentInChildren<HandController>(true);
    EXPECT_EQ(hand->Keys(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(slot->GetHand().size(), 5u);

    context->state.SetState(GameState::STATE_PLAYING);
    slot->AddPlayer(Seat(5, 0, 40));
    EXPECT_EQ(Text("score"), "40/365");
    slot->RemovePlayer();
    EXPECT_EQ(Text("take-text"), "true");
    EXPECT_EQ(Text("name"), "");
}

TEST_F(SlotTest, InfoUnderAnotherIdIsAskedForOncePerChange) {
    auto* caches = engine::Services::Get<Caches>();
    Json info = Json::Object();
    info.Set("n", "Ann");
    caches->SetUserInfo(5, info);
    info.Set("id", 6);  // the cached entry is this very object
    slot->AddPlayer(Seat(5, 0));
    // The entry cached for player 5 now carries id 6, so its name is not used. Once the id is 5
    // again, the UserInfo signal brings the name in.
    EXPECT_EQ(Text("name"), "Unknown");

    info.Set("id", 5);
    Signals::Send<IUserInfo>([&](IUserInfo& s) { s.UserInfo(5, info); });
    EXPECT_EQ(Text("name"), "Ann");

    // A complaint hides the name from then on.
    slot->ComplaintSent(5);
    EXPECT_EQ(Text("name"), ".....");
    Signals::Send<IUserInfo>([&](IUserInfo& s) { s.UserInfo(5, info); });
    EXPECT_EQ(Text("name"), ".....");
}

TEST_F(SlotTest, TapRoutesByRoleAndTableState) {
    Connect();
    struct Case {
        const char* name;
        int userSlot;  // -1: observer
        GameState state;
        bool taken;
        std::vector<std::string> requests;  // all seat requests so far
        std::size_t profiles;               // profile popups opened so far
    };
    // Requests and profiles are running totals, so the order of the cases matters. The third and
    // fourth cases repeat the list of the second: a seated user who taps a free seat during a game
    // or at a ready table sends nothing.
    const Case cases[] = {
        {"observer takes a free seat", -1, GameState::STATE_PLAYING, false, {"T[2]"}, 0},
        {"seated user moves at an open table",
         0,
         GameState::STATE_OPEN,
         false,
         {"T[2]", "S[2]"},
         0},
        {"seated user during a game", 0, GameState::STATE_PLAYING, false, {"T[2]", "S[2]"}, 0},
        {"seated user at a ready table", 0, GameState::STATE_READY, false, {"T[2]", "S[2]"}, 0},
        {"observer opens a profile", -1, GameState::STATE_OPEN, true, {"T[2]", "S[2]"}, 1},
        {"seated user during a game opens a profile",
         0,
         GameState::STATE_PLAYING,
         true,
         {"T[2]", "S[2]"},
         2},
        {"nothing once the game is over", 0, GameState::STATE_OVER, true, {"T[2]", "S[2]"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's seat is 0, or -1 for an observer, and the tapped one is 2, so the tap is
        // never on the user's own seat.
        context->userSlot = c.userSlot;
        context->state.SetState(c.state);
        slot->RemovePlayer();
        if (c.taken)
            slot->AddPlayer(Seat(5, 0));
        ASSERT_TRUE(engine::Services::Get<engine::EventSystem>()->Tap(slot->gameObject()));
        EXPECT_EQ(SeatRequests(), c.requests);
        EXPECT_EQ(frontend->customs.size(), c.profiles);
    }
    ASSERT_FALSE(frontend->customs.empty());
    EXPECT_EQ(frontend->customs.back().data["id"].AsInt64(), 5);
}

TEST_F(SlotTest, CountUpEndsOnTheRoundsPoints) {
    slot->ShowResult(45);
    ui.Step(3);
    const int midway = std::stoi(Text("moving-score"));
    EXPECT_GE(midway, 0);
    EXPECT_LT(midway, 45);
    ui.StepSeconds(0.4f);
    EXPECT_EQ(Text("moving-score"), "45");
}

}  // namespace
